// platform_smoke: the platform check program, in a window or, without a display, in the terminal.
// The window smoke test drives it under a virtual X server.
#include "host/launcher.h"
#include "platform_demo.h"

int main() {
  pc::LaunchOptions options;
  options.windowTitle = "TOLIVARDO #2 platform check";
  return pc::RunInWindowOrTerminal(tl2::RunPlatformDemo, options);
}
