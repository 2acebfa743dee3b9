// The machine's named keys by the physical key that makes them. Keys are numbered as USB HID
// usages (keyboard page), which every host reports in some form: SDL's scancodes are these
// numbers, and a browser's key codes name them.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace pc {

inline constexpr uint16_t kUsageA = 0x04;
inline constexpr uint16_t kUsageZ = 0x1D;
inline constexpr uint16_t kUsageEnter = 0x28;
inline constexpr uint16_t kUsageKeypadEnter = 0x58;

// The key a physical key gives with Num Lock in state `numLock`, if it is one the machine has.
// With Num Lock off the keypad is a second cursor block; with it on, its digits are characters.
std::optional<Key> NamedKeyForUsage(uint16_t usage, bool numLock);

// Either Enter key, the one that switches a host between window and full screen with Alt.
constexpr bool IsEnterUsage(uint16_t usage) {
  return usage == kUsageEnter || usage == kUsageKeypadEnter;
}

}  // namespace pc
