// Runs the program in the page: the magazine's folder is filled from the browser's storage and the
// magazine's own files first, and a later start waits for the reader's click.
#pragma once

#include "platform/machine.h"

namespace pc::web {

// Returns the program's exit code (the page shows that it ended).
int RunInBrowser(const ProgramEntry& entry);

}  // namespace pc::web
