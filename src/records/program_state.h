// The run's global state beside the configuration: what the start-up found and chose, and the
// modes and choices of the screens that follow.
#pragma once

#include <cstdint>
#include <string>

#include "records/field_list.h"

namespace tl2 {

inline constexpr const char* kIntroModuleName = "tl2.mod";
inline constexpr const char* kBackgroundModule1 = "tl#2_1.mod";
inline constexpr const char* kBackgroundModule2 = "tl#2_2.mod";
inline constexpr const char* kFirstBackgroundModule = kBackgroundModule1;
inline constexpr const char* kSampleModuleName = "scat.mod";

struct ProgramState {
  bool configLoaded = false;        // "tl2.cfg" was opened and read: a later start
  bool introModuleWritten = false;  // the start-up wrote "tl2.mod" for the intro
  bool soundAvailable = false;      // soundDevice is not kDeviceNone
  bool saveMode = false;            // chosen items are written to files instead of being opened
  bool musicOn = false;             // equal to soundAvailable at start-up
  // 1 while the music-off ramp has run its steps: the panel's sound controls are off meanwhile
  int16_t musicFadedOut = 0;
  uint8_t moduleChoice = 1;     // background module 1 or 2
  std::string moduleName;       // the module file last handed to the player
  uint8_t pointerChoice = 1;    // 1 the mouse shape, 2 the arrow
  uint8_t lastKey = 0;          // the last code read by the contents loop or the panel
  bool openedByMouse = false;   // the item on its way was chosen by a click on its line
  int32_t clickedItem = 0;      // the item that click chose: its return puts the cursor there
  bool KeyboardOpened = false;  // the item was chosen by Enter: the pointer waits for a move
  // The intro's temporary files this run wrote and has not deleted: whatever way the run ends, an
  // exit procedure deletes them (the no-VGA offer's "n" keeps the module on purpose).
  bool introModuleOnDisk = false;
  bool introAnimationOnDisk = false;
};

template <class V>
void VisitFields(const ProgramState& s, V&& v) {
  v("configLoaded", s.configLoaded);
  v("introModuleWritten", s.introModuleWritten);
  v("soundAvailable", s.soundAvailable);
  v("saveMode", s.saveMode);
  v("musicOn", s.musicOn);
  v("musicFadedOut", s.musicFadedOut);
  v("moduleChoice", s.moduleChoice);
  v("moduleName", s.moduleName);
  v("pointerChoice", s.pointerChoice);
  v("lastKey", s.lastKey);
  v("openedByMouse", s.openedByMouse);
  v("clickedItem", s.clickedItem);
  v("KeyboardOpened", s.KeyboardOpened);
  v("introModuleOnDisk", s.introModuleOnDisk);
  v("introAnimationOnDisk", s.introAnimationOnDisk);
}

}  // namespace tl2
