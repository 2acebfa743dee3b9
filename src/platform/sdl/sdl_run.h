// Runs the program in a window: SDL, the window and its events stay on the calling (main) thread,
// the program runs on a thread of its own.
#pragma once

#include <optional>
#include <string>

#include "platform/machine.h"

namespace pc {

// The program's exit code, or nullopt when no display can be opened (nothing was run then).
std::optional<int> RunInWindow(const ProgramEntry& entry, const std::string& title);

// Gives back what SDL still holds once the window and the sound have closed theirs: the host calls
// it once, at the very end of the run.
void QuitSdl();

}  // namespace pc
