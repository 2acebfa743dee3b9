#include "platform/sdl/sdl_keys.h"

#include <SDL.h>

#include <array>

namespace pc {

namespace {

struct KeyPair {
  SDL_Keycode sym;
  Key key;
};

constexpr std::array<KeyPair, 28> kNamedKeys{{
    {SDLK_RETURN, Key::kEnter},
    {SDLK_KP_ENTER, Key::kEnter},
    {SDLK_ESCAPE, Key::kEsc},
    {SDLK_TAB, Key::kTab},
    {SDLK_BACKSPACE, Key::kBackspace},
    {SDLK_UP, Key::kUp},
    {SDLK_DOWN, Key::kDown},
    {SDLK_LEFT, Key::kLeft},
    {SDLK_RIGHT, Key::kRight},
    {SDLK_PAGEUP, Key::kPgUp},
    {SDLK_PAGEDOWN, Key::kPgDn},
    {SDLK_HOME, Key::kHome},
    {SDLK_END, Key::kEnd},
    {SDLK_INSERT, Key::kIns},
    {SDLK_DELETE, Key::kDel},
    {SDLK_F1, Key::kF1},
    {SDLK_F2, Key::kF2},
    {SDLK_F3, Key::kF3},
    {SDLK_F4, Key::kF4},
    {SDLK_F5, Key::kF5},
    {SDLK_F6, Key::kF6},
    {SDLK_F7, Key::kF7},
    {SDLK_F8, Key::kF8},
    {SDLK_F9, Key::kF9},
    {SDLK_F10, Key::kF10},
    {SDLK_F11, Key::kF11},
    {SDLK_F12, Key::kF12},
    {SDLK_KP_BACKSPACE, Key::kBackspace},
}};

// With Num Lock off the keypad is a second cursor block (with it on, its digits arrive as text).
constexpr std::array<KeyPair, 10> kKeypadKeys{{
    {SDLK_KP_8, Key::kUp},
    {SDLK_KP_2, Key::kDown},
    {SDLK_KP_4, Key::kLeft},
    {SDLK_KP_6, Key::kRight},
    {SDLK_KP_9, Key::kPgUp},
    {SDLK_KP_3, Key::kPgDn},
    {SDLK_KP_7, Key::kHome},
    {SDLK_KP_1, Key::kEnd},
    {SDLK_KP_0, Key::kIns},
    {SDLK_KP_PERIOD, Key::kDel},
}};

template <size_t N>
std::optional<Key> Find(const std::array<KeyPair, N>& table, int32_t sym) {
  for (const KeyPair& pair : table) {
    if (pair.sym == sym) return pair.key;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Key> NamedKeyFor(int32_t sym, uint16_t mod) {
  if (const std::optional<Key> key = Find(kNamedKeys, sym)) return key;
  if ((mod & KMOD_NUM) == 0) return Find(kKeypadKeys, sym);
  return std::nullopt;
}

std::optional<uint8_t> ControlCharacterFor(int32_t sym, uint16_t mod) {
  // AltGr reaches some layouts' characters as Ctrl+Alt: those come as text.
  if ((mod & KMOD_CTRL) == 0 || (mod & (KMOD_ALT | KMOD_MODE)) != 0) return std::nullopt;
  if (sym < SDLK_a || sym > SDLK_z) return std::nullopt;
  return static_cast<uint8_t>(sym - SDLK_a + 1);
}

bool IsFullScreenToggle(int32_t sym, uint16_t mod) {
  return (mod & KMOD_ALT) != 0 && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER);
}

}  // namespace pc
