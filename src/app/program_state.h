// The run's global state beside the configuration: what the start-up found and chose. Later
// screens add the fields they own.
#pragma once

#include <string>

namespace tl2 {

inline constexpr const char* kIntroModuleName = "tl2.mod";
inline constexpr const char* kFirstBackgroundModule = "tl#2_1.mod";

struct ProgramState {
  bool configLoaded = false;        // "tl2.cfg" was opened and read: a later start
  bool introModuleWritten = false;  // the start-up wrote "tl2.mod" for the intro
  bool soundAvailable = false;      // soundDevice is not kDeviceNone
  bool musicOn = false;             // equal to soundAvailable at start-up
  std::string moduleName;           // the module file started next
  bool openedByMouse = false;       // the item on its way was chosen by a click on its line
  bool KeyboardOpened = false;      // the item was chosen by Enter: the pointer waits for a move
};

}  // namespace tl2
