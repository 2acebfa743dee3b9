#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstring>

#include "platform/sdl/quiet_stderr.h"
#include "platform/sound_output.h"

namespace pc {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRequestedRate = 44100;
// About 93 ms at 44.1 kHz: a sound server wakes the audio thread once a buffer, and below this
// size those wake-ups cost more than the mixing. A volume change is heard within one buffer.
constexpr Uint16 kBufferFrames = 4096;
constexpr int kBytesPerFrame = SoundOutput::kChannels * static_cast<int>(sizeof(int16_t));

}  // namespace

SdlAudio::~SdlAudio() {
  Attach(nullptr);
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open(Use use) {
  if (sampleRate_ != 0) return true;
  if (use == Use::kAlone) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  QuietStderr quiet;
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
  }
  if (!OpenDevice(true)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = Stream::kPaused;  // SDL opens a device paused
  return true;
}

bool SdlAudio::OpenDevice(bool allowRateChange) {
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRate_ != 0 ? sampleRate_ : kRequestedRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = static_cast<Uint8>(SoundOutput::kChannels);
  wanted.samples = kBufferFrames;
  wanted.callback = [](void* self, Uint8* stream, int length) { Fill(self, stream, length); };
  wanted.userdata = this;
  SDL_AudioSpec got{};
  // A reopened device keeps the first rate, which the player already mixes for; SDL converts.
  const int changes = allowRateChange ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, changes);
  if (device_ == 0) return false;
  if (allowRateChange) sampleRate_ = got.freq;
  return true;
}

void SdlAudio::Attach(SoundOutput* sound) {
  StopFollowing();
  if (sound == nullptr) return;
  if (sampleRate_ == 0) {
    sound->Configure(false, kRequestedRate);
    return;
  }
  sound->Configure(true, sampleRate_);
  target_.store(sound, std::memory_order_release);
  attached_ = sound;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = false;
    openFailed_ = false;
    wanted_ = sound->Playing();
  }
  sound->SetPlayingHook(&SdlAudio::OnPlaying, this);
  follower_ = std::thread([this] { Follow(); });
}

void SdlAudio::StopFollowing() {
  if (attached_ != nullptr) attached_->SetPlayingHook(nullptr, nullptr);
  attached_ = nullptr;
  if (follower_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    follower_.join();  // the device is closed when it returns
  }
  target_.store(nullptr, std::memory_order_release);
}

SdlAudio::Stream SdlAudio::State() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

void SdlAudio::OnPlaying(void* self, bool playing) {
  SdlAudio& audio = *static_cast<SdlAudio*>(self);
  {
    std::lock_guard<std::mutex> lock(audio.mutex_);
    audio.wanted_ = playing;
    if (!playing) audio.openFailed_ = false;
  }
  audio.changed_.notify_all();
}

// Brings the device to what the output wants, one step at a time, until told to quit; the SDL
// calls are made without the lock, as closing waits for the audio thread.
void SdlAudio::Follow() {
  Clock::time_point pausedAt = Clock::now();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const bool play = wanted_ && !quit_ && !openFailed_;
    if (play && state_ != Stream::kPlaying) {
      lock.unlock();
      const bool opened = device_ != 0 || OpenDevice(false);
      if (opened) SDL_PauseAudioDevice(device_, 0);
      lock.lock();
      if (opened) {
        state_ = Stream::kPlaying;
      } else {
        openFailed_ = true;
      }
    } else if (!play && state_ == Stream::kPlaying) {
      lock.unlock();
      SDL_PauseAudioDevice(device_, 1);
      lock.lock();
      state_ = Stream::kPaused;
      pausedAt = Clock::now();
    } else if (!play && state_ == Stream::kPaused &&
               (quit_ || Clock::now() - pausedAt >= linger_)) {
      lock.unlock();
      SDL_CloseAudioDevice(device_);
      device_ = 0;
      lock.lock();
      state_ = Stream::kClosed;
    } else if (quit_) {
      return;
    } else if (state_ == Stream::kPaused) {
      changed_.wait_until(lock, pausedAt + linger_);
    } else {
      changed_.wait(lock);
    }
  }
}

void SdlAudio::Fill(void* self, uint8_t* stream, int length) {
  SoundOutput* target = static_cast<SdlAudio*>(self)->target_.load(std::memory_order_acquire);
  if (target == nullptr) {
    std::memset(stream, 0, static_cast<size_t>(length));
    return;
  }
  // The device was opened as 16-bit stereo; SDL converts if the hardware differs.
  target->Pull(reinterpret_cast<int16_t*>(stream), length / kBytesPerFrame);
}

}  // namespace pc
