// The contents mode of the magazine: the loop over the keyboard and the mouse record that moves
// the cursor, turns the contents pages, runs the button bar and opens or saves the chosen item.
#pragma once

#include <cstdint>

namespace tl2 {

inline constexpr int kMusicItem = 139;

// Entered with contents page 1 on screen and the cursor in its start state; leaves only through
// ExitProgram.
[[noreturn]] void MainLoop();
// Opens item n by its kind: an article, a picture, the music item or nothing.
void OpenItem(int n);
// Save mode on or off, with the save button showing it.
void ToggleSaveMode();

}  // namespace tl2
