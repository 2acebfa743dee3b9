// Starts the program on a real host: in a window when a display can be opened, otherwise in the
// terminal.
#pragma once

#include <string>

#include "platform/machine.h"

namespace pc {

struct LaunchOptions {
  std::string windowTitle = "TOLIVARDO #2";
};

// Returns the program's exit code.
int RunInWindowOrTerminal(const ProgramEntry& entry, const LaunchOptions& options = {});

}  // namespace pc
