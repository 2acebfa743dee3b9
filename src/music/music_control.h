// The program's control of the music: the background module, switching it off and on with volume
// ramps, the music item's sample, the sound settings of the options panel and the fade at the
// end. The state lives in ProgramState (soundAvailable, musicOn, musicFadedOut, moduleChoice,
// moduleName) and Config (volume, mixRate).
#pragma once

#include <cstdint>

namespace tl2 {

inline constexpr int kRateStep = 339;
inline constexpr int kLowestPanelRate = 7995;
inline constexpr int kHighestCardRate = 22233;     // any device but the PC speaker
inline constexpr int kHighestSpeakerRate = 30030;  // the PC speaker
inline constexpr int kSampleCardRate = 7995;       // the sample on a sound card
inline constexpr uint8_t kSampleSeconds = 0x23;    // BCD
inline constexpr int kSampleVolume = 200;

// The module file of moduleChoice.
const char* BackgroundModuleName(int choice);

void StartBackgroundMusic();
void ToggleMusic();
void MusicOff();
void MusicOn();
void PlaySample();
void SetVolumeSetting(int v);
void SetRateSetting(int r);
void SwitchModule();
void FadeOutMusic();

}  // namespace tl2
