// The two sequences that frame a run: the intro of a first start with a sound card, and the one
// normal way out, which saves the configuration.
#pragma once

#include <cstdint>
#include <string_view>

namespace tl2 {

inline constexpr std::string_view kIntroAnimationName = "tl2.fli";
inline constexpr int kIntroMixRate = 8000;
inline constexpr uint8_t kIntroStopCharacter = 240;  // no ordinary key gives it
inline constexpr int16_t kIntroPasses = 1;
inline constexpr uint16_t kExitFadeDelay = 2;
// The configuration is written under this name first and then renamed over "tl2.cfg".
inline constexpr std::string_view kConfigTempName = "tl2.$$$";

// Plays the intro animation with its module; returns with the module still playing and the
// screen black.
void PlayIntro();
// Deletes the intro's temporary files that this run wrote and has not deleted yet.
void DeleteIntroFiles();
// Saves the configuration, fades out, restores text mode and the mouse, fades the music out and
// ends the program with exit code 0.
[[noreturn]] void ExitProgram();
// What closing the window or Ctrl+C does once the contents screen runs: ExitProgram's steps
// without its fades.
[[noreturn]] void CloseProgram();
// Writes "tl2.cfg" so that a failure never leaves a damaged file where a good one was; true when
// the new file is in place.
bool WriteConfigFile();

}  // namespace tl2
