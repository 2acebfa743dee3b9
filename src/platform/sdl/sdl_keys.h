// SDL key presses as the emulated keyboard's keys. Keys without a character (Enter, Esc, the
// cursor block, F1–F12) come from key-down events, found by the physical key; characters come
// from text input, so that each arrives from whichever key makes it on the user's layout.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace pc {

// The key for an SDL scancode with the modifier state `mod`, if it is one the machine has.
std::optional<Key> NamedKeyFor(int32_t scancode, uint16_t mod);

// Ctrl with a letter gives no text: the control character 1–26 it types on a PC. The letter is
// the one of the user's layout (the key code, not the scancode).
std::optional<uint8_t> ControlCharacterFor(int32_t sym, uint16_t mod);

// Alt+Enter switches between the window and full screen; the program never sees it.
bool IsFullScreenToggle(int32_t scancode, uint16_t mod);

}  // namespace pc
