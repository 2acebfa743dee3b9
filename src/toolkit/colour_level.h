// The brightness of the running text: palette entry 13, whose green and blue stand a fixed step
// above its red, the level "tl2.cfg" keeps.
#pragma once

#include <cstdint>

namespace tl2 {

inline constexpr uint16_t kColourRampDelayMs = 3;

// A later start ramps entry 13 to the stored colourLevel; a first start takes the picture's level.
void RestoreColourLevel();

}  // namespace tl2
