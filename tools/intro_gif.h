// Namespace: tl2::kit.
// The intro as an animated GIF: every frame the player shows, each held for the header's count of
// retraces, so that the GIF runs at the intro's own pace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tl2::kit {

// The GIF of the FLI held in `fli`, in memory: one image per frame of the header's count (the
// ring frame is never shown), each only as large as the rectangle that changed unless the palette
// changed, and a loop for ever. False with a reason when the FLI cannot be decoded.
bool EncodeIntroGif(const uint8_t* fli, size_t size, std::string& gif, std::string& error);

}  // namespace tl2::kit
