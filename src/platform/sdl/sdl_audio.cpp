#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstring>

#include "platform/sdl/quiet_stderr.h"
#include "platform/sound_output.h"

namespace pc {

namespace {

constexpr int kRequestedRate = 44100;
constexpr Uint16 kBufferFrames = 1024;
constexpr int kBytesPerFrame = SoundOutput::kChannels * static_cast<int>(sizeof(int16_t));

}  // namespace

SdlAudio::~SdlAudio() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open(Use use) {
  if (device_ != 0) return true;
  if (use == Use::kAlone) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  QuietStderr quiet;
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kRequestedRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = static_cast<Uint8>(SoundOutput::kChannels);
  wanted.samples = kBufferFrames;
  wanted.callback = [](void* self, Uint8* stream, int length) { Fill(self, stream, length); };
  wanted.userdata = this;
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) return false;
  sampleRate_ = got.freq;
  return true;
}

void SdlAudio::Attach(SoundOutput* sound) {
  if (device_ == 0) {
    if (sound != nullptr) sound->Configure(false, kRequestedRate);
    return;
  }
  if (sound != nullptr) sound->Configure(true, sampleRate_);
  SDL_LockAudioDevice(device_);
  target_ = sound;
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, sound == nullptr ? 1 : 0);
}

void SdlAudio::Fill(void* self, uint8_t* stream, int length) {
  SoundOutput* target = static_cast<SdlAudio*>(self)->target_;
  if (target == nullptr) {
    std::memset(stream, 0, static_cast<size_t>(length));
    return;
  }
  // The device was opened as 16-bit stereo; SDL converts if the hardware differs.
  target->Pull(reinterpret_cast<int16_t*>(stream), length / kBytesPerFrame);
}

}  // namespace pc
