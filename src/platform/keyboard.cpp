#include "platform/keyboard.h"

#include <array>
#include <utility>

namespace pc {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
  Keystroke stroke;
};

constexpr std::array<NamedKey, 26> kNamedKeys{{
    {"Enter", Key::kEnter, 0x1C0D}, {"Esc", Key::kEsc, 0x011B},
    {"Tab", Key::kTab, 0x0F09},     {"Backspace", Key::kBackspace, 0x0E08},
    {"Up", Key::kUp, 0x4800},       {"Down", Key::kDown, 0x5000},
    {"Left", Key::kLeft, 0x4B00},   {"Right", Key::kRight, 0x4D00},
    {"PgUp", Key::kPgUp, 0x4900},   {"PgDn", Key::kPgDn, 0x5100},
    {"Home", Key::kHome, 0x4700},   {"End", Key::kEnd, 0x4F00},
    {"Ins", Key::kIns, 0x5200},     {"Del", Key::kDel, 0x5300},
    {"F1", Key::kF1, 0x3B00},       {"F2", Key::kF2, 0x3C00},
    {"F3", Key::kF3, 0x3D00},       {"F4", Key::kF4, 0x3E00},
    {"F5", Key::kF5, 0x3F00},       {"F6", Key::kF6, 0x4000},
    {"F7", Key::kF7, 0x4100},       {"F8", Key::kF8, 0x4200},
    {"F9", Key::kF9, 0x4300},       {"F10", Key::kF10, 0x4400},
    {"F11", Key::kF11, 0x8500},     {"F12", Key::kF12, 0x8600},
}};

// Scan codes of the US layout for the printable ASCII characters 32..126, shifted or not.
constexpr std::array<uint8_t, 95> kPrintableScan{
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

// Control characters come from keys of their own (Enter, Esc, ...) or from Ctrl with the key of
// the character 64 above them (Ctrl+A is 1).
constexpr uint8_t ControlScan(uint8_t c) {
  switch (c) {
    case 0x08:
      return 0x0E;
    case 0x09:
      return 0x0F;
    case 0x0A:
      return 0x1C;  // Ctrl+Enter
    case 0x0D:
      return 0x1C;
    case 0x1B:
      return 0x01;
    default:
      return kPrintableScan[c + 0x40 - 0x20];
  }
}

constexpr Keystroke Stroke(uint8_t scan, uint8_t c) {
  return static_cast<Keystroke>((scan << 8) | c);
}

}  // namespace

Keystroke KeystrokeFor(Key key) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.key == key) return named.stroke;
  }
  return 0;
}

Keystroke KeystrokeForChar(uint8_t cp437) {
  if (cp437 == 0) return 0;
  if (cp437 < 0x20) return Stroke(ControlScan(cp437), cp437);
  if (cp437 < 0x7F) return Stroke(kPrintableScan[cp437 - 0x20], cp437);
  if (cp437 == 0x7F) return Stroke(0x0E, cp437);  // Ctrl+Backspace
  // Characters beyond ASCII are typed through the keypad (Alt+digits): no scan code.
  return cp437;
}

std::optional<Key> KeyFromName(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  return std::nullopt;
}

bool Keyboard::Push(Keystroke key) {
  if (count_ >= kCapacity) return false;
  ring_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

Keystroke Keyboard::Read() {
  if (count_ == 0) return 0;
  const Keystroke key = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return key;
}

}  // namespace pc
