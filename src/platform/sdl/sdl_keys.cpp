#include "platform/sdl/sdl_keys.h"

#include <SDL.h>

#include "platform/key_table.h"

namespace pc {

namespace {

std::optional<uint16_t> UsageOf(int32_t scancode) {
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return std::nullopt;
  return static_cast<uint16_t>(scancode);  // SDL's scancodes are the keys' HID usages
}

}  // namespace

std::optional<Key> NamedKeyFor(int32_t scancode, uint16_t mod) {
  const std::optional<uint16_t> usage = UsageOf(scancode);
  if (!usage) return std::nullopt;
  return NamedKeyForUsage(*usage, (mod & KMOD_NUM) != 0);
}

std::optional<uint8_t> ControlCharacterFor(int32_t sym, uint16_t mod) {
  // AltGr reaches some layouts' characters as Ctrl+Alt: those come as text.
  if ((mod & KMOD_CTRL) == 0 || (mod & (KMOD_ALT | KMOD_MODE)) != 0) return std::nullopt;
  if (sym < SDLK_a || sym > SDLK_z) return std::nullopt;
  return static_cast<uint8_t>(sym - SDLK_a + 1);
}

bool IsFullScreenToggle(int32_t scancode, uint16_t mod) {
  const std::optional<uint16_t> usage = UsageOf(scancode);
  return (mod & KMOD_ALT) != 0 && usage && IsEnterUsage(*usage);
}

}  // namespace pc
