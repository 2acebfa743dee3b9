// The host's audio output through SDL, fed from the machine's sound output on SDL's audio thread.
// A device that cannot be opened (a machine without sound, or an output SDL picked that does not
// work) is no error: the machine then has no sound device.
//
// The device runs only while the machine's sound output has something to play, so that the sound
// server can suspend and the audio thread costs nothing while no module plays or the reader chose
// no sound. When playing stops, the device is paused at once and closed after a short linger, so
// that a module restarted straight away (a new rate, the other module) finds it still open. The
// device is opened, paused and closed on a thread of its own: closing waits for the server to drain
// its buffer, which can take a good part of a second.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace pc {

class SoundOutput;

class SdlAudio {
 public:
  // How the audio subsystem is brought up: beside the window, or on its own for the terminal,
  // where the process's signals stay with the terminal backend.
  enum class Use { kWithWindow, kAlone };
  // What the device does at the moment.
  enum class Stream { kClosed, kPaused, kPlaying };

  static constexpr std::chrono::milliseconds kDefaultLinger{3000};

  explicit SdlAudio(std::chrono::milliseconds linger = kDefaultLinger) : linger_(linger) {}
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Tries the default output (44.1 kHz, 16-bit stereo; another rate if the device insists) and
  // keeps it, paused, until the linger after `Attach` has passed with nothing to play. False when
  // there is none.
  bool Open(Use use);

  // Plays `sound` whenever it has a source (configured with the device's rate), or detaches and
  // closes the device with nullptr. Call with nullptr before `sound` goes away.
  void Attach(SoundOutput* sound);

  Stream State() const;

 private:
  static void Fill(void* self, uint8_t* stream, int length);
  static void OnPlaying(void* self, bool playing);
  void Follow();
  bool OpenDevice(bool allowRateChange);
  void StopFollowing();

  const std::chrono::milliseconds linger_;
  int sampleRate_ = 0;
  bool subsystem_ = false;
  // Owned by the thread that follows the output while it runs, otherwise by the caller.
  uint32_t device_ = 0;
  std::atomic<SoundOutput*> target_{nullptr};
  SoundOutput* attached_ = nullptr;
  std::thread follower_;

  mutable std::mutex mutex_;  // guards the fields below
  std::condition_variable changed_;
  Stream state_ = Stream::kClosed;
  bool wanted_ = false;
  bool openFailed_ = false;  // no retry until playing stops and starts again
  bool quit_ = false;
};

}  // namespace pc
