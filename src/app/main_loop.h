// The contents mode of the magazine: the loop over the keyboard and the mouse record that moves
// the cursor, turns the contents pages, runs the button bar and opens or saves the chosen item.
#pragma once

#include <cstdint>

namespace tl2 {

// Codes of the contents keys: the character, or the scan code read after a 0.
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyEsc = 27;
inline constexpr uint8_t kScanF1 = 59;
inline constexpr uint8_t kScanF2 = 60;
inline constexpr uint8_t kScanF3 = 61;
inline constexpr uint8_t kScanUp = 72;
inline constexpr uint8_t kScanPgUp = 73;
inline constexpr uint8_t kScanLeft = 75;
inline constexpr uint8_t kScanRight = 77;
inline constexpr uint8_t kScanDown = 80;
inline constexpr uint8_t kScanPgDn = 81;
inline constexpr int kMusicItem = 139;

// Entered with contents page 1 on screen and the cursor in its start state; leaves only through
// ExitProgram.
[[noreturn]] void MainLoop();
// Opens item n by its kind: an article, a picture, the music item or nothing.
void OpenItem(int n);
// Save mode on or off, with the save button showing it.
void ToggleSaveMode();

}  // namespace tl2
