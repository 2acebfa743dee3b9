#include "platform/sound_output.h"

#include <algorithm>

namespace pc {

void SoundOutput::Configure(bool available, int sampleRate) {
  std::lock_guard<std::mutex> lock(mutex_);
  available_ = available;
  sampleRate_ = sampleRate;
}

void SoundOutput::SetSource(SoundSource* source) {
  std::lock_guard<std::mutex> lock(mutex_);
  source_ = source;
}

void SoundOutput::Pull(int16_t* frames, int frameCount) {
  if (frames == nullptr || frameCount <= 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (source_ != nullptr) {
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
