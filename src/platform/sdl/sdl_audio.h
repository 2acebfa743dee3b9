// The host's audio output through SDL, fed from the machine's sound output on SDL's audio thread.
// A device that cannot be opened (a machine without sound, or an output SDL picked that does not
// work) is no error: the machine then has no sound device.
#pragma once

#include <cstdint>

namespace pc {

class SoundOutput;

class SdlAudio {
 public:
  // How the audio subsystem is brought up: beside the window, or on its own for the terminal,
  // where the process's signals stay with the terminal backend.
  enum class Use { kWithWindow, kAlone };

  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the default output (44.1 kHz, 16-bit stereo; another rate if the device insists).
  // False when there is none.
  bool Open(Use use);
  bool IsOpen() const { return device_ != 0; }

  // Plays `sound` from now on (configured with the device's rate), or stops with nullptr. Call
  // with nullptr before `sound` goes away.
  void Attach(SoundOutput* sound);

 private:
  static void Fill(void* self, uint8_t* stream, int length);

  uint32_t device_ = 0;
  int sampleRate_ = 44100;
  bool subsystem_ = false;
  SoundOutput* target_ = nullptr;  // read on the audio thread under the device lock
};

}  // namespace pc
