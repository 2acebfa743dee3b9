// A small program that exercises the platform end to end (text console, graphics, palette fades,
// mouse and keyboard) while the magazine's own entry does not exist yet.
#pragma once

namespace tl2 {

void RunPlatformDemo();

}  // namespace tl2
