// The sound output of the emulated PC: the sink a module player renders into. A window or a
// terminal feeds it to the host's audio device; the headless machine records it against the
// virtual clock, or drops it.
#pragma once

#include <cstdint>
#include <mutex>

namespace pc {

// Renders interleaved signed 16-bit stereo frames. Called on the audio thread of a real host, or on
// the program's thread in the headless machine.
class SoundSource {
 public:
  virtual ~SoundSource() = default;
  virtual void Render(int16_t* frames, int frameCount) = 0;
};

class SoundOutput {
 public:
  static constexpr int kChannels = 2;

  // Set by the host before the program starts: whether a device exists and its frame rate.
  void Configure(bool available, int sampleRate);
  bool Available() const { return available_; }
  int SampleRate() const { return sampleRate_; }

  // The source played from now on, or nullptr when nothing plays. Safe against the audio thread.
  void SetSource(SoundSource* source);
  // Whether a source plays: a host keeps its device stopped while none does.
  bool Playing() const;
  // Told on the thread that sets the source whenever `Playing` changes; the host's device follows
  // it. The hook must not pull or set the source.
  void SetPlayingHook(void (*hook)(void*, bool playing), void* context);

  // Called by the host's audio side: fills `frameCount` frames from the source, or silence.
  void Pull(int16_t* frames, int frameCount);

  // A source about to change what it plays asks the headless machine to record up to now first,
  // so that a change lands at the right sample. A real host ignores it.
  void Sync();
  void SetSyncHook(void (*hook)(void*), void* context);

 private:
  mutable std::mutex mutex_;
  SoundSource* source_ = nullptr;
  bool available_ = false;
  int sampleRate_ = 44100;
  void (*syncHook_)(void*) = nullptr;
  void* syncContext_ = nullptr;
  void (*playingHook_)(void*, bool) = nullptr;
  void* playingContext_ = nullptr;
};

}  // namespace pc
