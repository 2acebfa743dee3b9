/*
 * Hands sound frames from at most one current source to whoever pulls them, and silence when there
 * is none. One mutex guards the source pointer and both hooks. Hooks are copied under it and
 * called after its release, whereas Render runs with it held, so a source must not call Pull, Sync
 * or SetSource from there.
 */
#include "platform/sound_output.h"

#include <algorithm>

namespace pc {

void SoundOutput::Configure(bool available, int sampleRate) {
  std::lock_guard<std::mutex> lock(mutex_);
  available_ = available;
  sampleRate_ = sampleRate;
}

void SoundOutput::SetSource(SoundSource* source) {
  void (*hook)(void*, bool) = nullptr;
  void* context = nullptr;
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping one source for another leaves this false; only going from none to some or back
    // reaches the hook.
    changed = (source_ != nullptr) != (source != nullptr);
    source_ = source;
    hook = playingHook_;
    context = playingContext_;
  }
  // Outside the lock: the host may wait for its audio thread, which pulls and so takes the lock.
  if (changed && hook != nullptr) hook(context, source != nullptr);
}

bool SoundOutput::Playing() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return source_ != nullptr;
}

void SoundOutput::SetPlayingHook(void (*hook)(void*, bool playing), void* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  playingHook_ = hook;
  playingContext_ = context;
}

void SoundOutput::Pull(int16_t* frames, int frameCount) {
  if (frames == nullptr || frameCount <= 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (source_ != nullptr) {
    // Holding the lock here makes SetSource wait for a running Render, so a replaced source is no
    // longer in use once SetSource returns.
    source_->Render(frames, frameCount);
  } else {
    std::fill_n(frames, static_cast<size_t>(frameCount) * kChannels, int16_t{0});
  }
}

void SoundOutput::Sync() {
  void (*hook)(void*) = nullptr;
  void* context = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    hook = syncHook_;
    context = syncContext_;
  }
  // The hook records sound, which pulls and so takes the lock itself.
  if (hook != nullptr) hook(context);
}

void SoundOutput::SetSyncHook(void (*hook)(void*), void* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  syncHook_ = hook;
  syncContext_ = context;
}

}  // namespace pc
