// The BIOS keyboard buffer and the keys a host can press.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// A BIOS keystroke: scan code in the high byte, character in the low byte (0 for a key without
// a character).
using Keystroke = uint16_t;

enum class Key {
  kEnter, kEsc, kTab, kBackspace,
  kUp, kDown, kLeft, kRight, kPgUp, kPgDn, kHome, kEnd, kIns, kDel,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};

Keystroke KeystrokeFor(Key key);
// A typed character (code page 437) with the scan code of its key on a US keyboard, or 0.
Keystroke KeystrokeForChar(uint8_t cp437);
// The key named as in the runner's scripts ("Enter", "PgDn", "F1", …); case matters.
std::optional<Key> KeyFromName(std::string_view name);

// Holds up to 15 keystrokes, as the BIOS's 16-slot ring does; further keys are dropped.
class Keyboard {
 public:
  static constexpr int kCapacity = 15;

  // Returns false when the buffer was full and the key was dropped.
  bool Push(Keystroke key);
  bool Available() const { return count_ > 0; }
  // The next keystroke; 0 when empty.
  Keystroke Read();
  int Count() const { return count_; }
  void Clear() { head_ = 0; count_ = 0; }

 private:
  std::array<Keystroke, kCapacity> ring_{};
  int head_ = 0;
  int count_ = 0;
};

}  // namespace pc
