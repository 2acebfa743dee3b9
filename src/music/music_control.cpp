#include "music/music_control.h"

#include "archive/content_archive.h"
#include "music/module_player.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/records.h"
#include "toolkit/button_bar.h"
#include "toolkit/palette_timing.h"

namespace tl2 {
namespace {

constexpr uint16_t kOffStepMs = 3;
constexpr uint16_t kOnStepMs = 10;
constexpr uint16_t kFadeStepMs = 4;  // the sample's ramps and the fade at the end
constexpr int kOffLevel = 1;         // "off" keeps the module running this quietly

void SetAllChannels(int v) {
  SetChannelVolumes(v, v, v, v);
}

// Restarts the current module only when none plays (a failed start): while one plays, the
// player answers "already playing" and nothing changes.
void StartCurrentModule(int rate) {
  const SystemRecords& records = Records();
  StartModule(records.config.soundDevice, rate, records.state.moduleName, kEffectsAll, kEndLoop);
}

void StartCurrentModule() {
  StartCurrentModule(Records().config.mixRate);
}

// Every ramp step is a channel-volume change followed by a start attempt of the current module.
void RampStep(int v, uint16_t delayMs) {
  pc::Delay(delayMs);
  SetAllChannels(v);
  StartCurrentModule();
}

void RampDown(uint16_t delayMs) {
  for (int v = Records().config.volume; v >= 1; --v) RampStep(v, delayMs);
}

void RampUp(uint16_t delayMs) {
  for (int v = 1; v <= Records().config.volume; ++v) RampStep(v, delayMs);
}

bool SoundControlsActive() {
  const ProgramState& state = Records().state;
  return state.soundAvailable && state.musicFadedOut == 0;
}

// The PC speaker plays the sample at the configured rate; every other device at a fixed low rate.
int SampleRate() {
  const Config& config = Records().config;
  return config.soundDevice == kDeviceSpeaker ? config.mixRate : kSampleCardRate;
}

// What the channels are at while the music is switched off: the off ramp ends at 1, and from
// volume 0 there was no ramp at all.
int OffLevel() {
  return Records().config.volume > 0 ? kOffLevel : 0;
}

void PlaySampleModule() {
  StopModule();
  CopySlice(kSampleModuleName, kSampleModuleOffset, kSampleModuleLength);
  Records().state.moduleName = kSampleModuleName;
  StartCurrentModule(SampleRate());
  SetAllChannels(kSampleVolume);
  Records().pictureParams.waitSeconds = kSampleSeconds;
  WaitSeconds();
  StopModule();
}

}  // namespace

const char* BackgroundModuleName(int choice) {
  return choice == 2 ? kBackgroundModule2 : kBackgroundModule1;
}

void StartBackgroundMusic() {
  StartCurrentModule();
  SetAllChannels(Records().config.volume);
}

void ToggleMusic() {
  const ProgramState& state = Records().state;
  if (!state.soundAvailable) return;
  if (state.musicOn) {
    MusicOff();
  } else {
    MusicOn();
  }
}

void MusicOff() {
  PressMusicButton();
  for (int v = Records().config.volume; v >= 1; --v) {
    pc::Delay(kOffStepMs);
    Records().state.musicFadedOut = 1;
    SetAllChannels(v);
    StartCurrentModule();
  }
  Records().state.musicOn = false;
}

void MusicOn() {
  Records().state.musicOn = true;
  PressMusicButton();
  for (int v = 1; v <= Records().config.volume; ++v) {
    pc::Delay(kOnStepMs);
    Records().state.musicFadedOut = 0;
    SetAllChannels(v);
    StartCurrentModule();
  }
}

// A sample chosen while the music is switched off leaves it off: the background module comes
// back at the off level, musicOn and musicFadedOut stay as they were, and the next F2 turns it
// on. Neither ramp runs then, since the channels are at the off level before and after.
void PlaySample() {
  if (Records().config.soundDevice == kDeviceNone) return;
  const bool musicOn = Records().state.musicOn;
  if (musicOn) RampDown(kFadeStepMs);
  PlaySampleModule();
  Records().state.moduleName = BackgroundModuleName(Records().state.moduleChoice);
  SetAllChannels(musicOn ? Records().config.volume : OffLevel());
  StartCurrentModule();
  if (musicOn) RampUp(kFadeStepMs);
}

void SetVolumeSetting(int v) {
  if (!SoundControlsActive()) return;
  Records().config.volume = static_cast<int16_t>(v);
  SetAllChannels(v);
}

void SetRateSetting(int r) {
  if (!SoundControlsActive()) return;
  Records().config.mixRate = static_cast<int16_t>(r);
  StopModule();
  StartCurrentModule();
  SetAllChannels(Records().config.volume);
}

void SwitchModule() {
  if (!SoundControlsActive()) return;
  ProgramState& state = Records().state;
  state.moduleChoice = static_cast<uint8_t>(3 - state.moduleChoice);
  state.moduleName = BackgroundModuleName(state.moduleChoice);
  StopModule();
  SetAllChannels(Records().config.volume);
  StartCurrentModule();
  SetAllChannels(Records().config.volume);
}

void FadeOutMusic() {
  if (Records().state.musicOn) RampDown(kFadeStepMs);
  StopModule();
}

}  // namespace tl2
