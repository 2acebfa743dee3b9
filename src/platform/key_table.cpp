#include "platform/key_table.h"

#include <array>

namespace pc {

namespace {

struct UsageKey {
  uint16_t usage;
  Key key;
};

constexpr std::array<UsageKey, 28> kNamedKeys{{
    {kUsageEnter, Key::kEnter}, {kUsageKeypadEnter, Key::kEnter},
    {0x29, Key::kEsc},          {0x2B, Key::kTab},
    {0x2A, Key::kBackspace},    {0xBB, Key::kBackspace},  // the keypad's own Backspace
    {0x52, Key::kUp},           {0x51, Key::kDown},
    {0x50, Key::kLeft},         {0x4F, Key::kRight},
    {0x4B, Key::kPgUp},         {0x4E, Key::kPgDn},
    {0x4A, Key::kHome},         {0x4D, Key::kEnd},
    {0x49, Key::kIns},          {0x4C, Key::kDel},
    {0x3A, Key::kF1},           {0x3B, Key::kF2},
    {0x3C, Key::kF3},           {0x3D, Key::kF4},
    {0x3E, Key::kF5},           {0x3F, Key::kF6},
    {0x40, Key::kF7},           {0x41, Key::kF8},
    {0x42, Key::kF9},           {0x43, Key::kF10},
    {0x44, Key::kF11},          {0x45, Key::kF12},
}};

constexpr std::array<UsageKey, 10> kKeypadKeys{{
    {0x60, Key::kUp},     // 8
    {0x5A, Key::kDown},   // 2
    {0x5C, Key::kLeft},   // 4
    {0x5E, Key::kRight},  // 6
    {0x61, Key::kPgUp},   // 9
    {0x5B, Key::kPgDn},   // 3
    {0x5F, Key::kHome},   // 7
    {0x59, Key::kEnd},    // 1
    {0x62, Key::kIns},    // 0
    {0x63, Key::kDel},    // .
}};

template <size_t N>
std::optional<Key> Find(const std::array<UsageKey, N>& table, uint16_t usage) {
  for (const UsageKey& pair : table) {
    if (pair.usage == usage) return pair.key;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Key> NamedKeyForUsage(uint16_t usage, bool numLock) {
  if (const std::optional<Key> key = Find(kNamedKeys, usage)) return key;
  if (!numLock) return Find(kKeypadKeys, usage);
  return std::nullopt;
}

}  // namespace pc
