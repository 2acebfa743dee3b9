// tolivardo: the magazine, in a window or, without a display, in the terminal. It reads no
// command-line arguments and no environment variables.
#include "app/entry.h"
#include "host/launcher.h"

int main() {
  return pc::RunInWindowOrTerminal(tl2::RunMagazine);
}
