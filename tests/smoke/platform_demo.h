// The platform check: a small program that exercises the platform end to end (text console,
// graphics, palette fades, mouse and keyboard) with none of the magazine's screens, so that the
// window smoke test sees the window, the letterbox and the input alone.
#pragma once

namespace tl2 {

void RunPlatformDemo();

}  // namespace tl2
