/*
 * Checks a lookup from a key's usage number and the Num Lock state to a named key, using tables in
 * which an empty optional means that no named key applies. The second table is asked twice for
 * each usage, once for each Num Lock state.
 */
#include "platform/key_table.h"

#include <gtest/gtest.h>

namespace {

using pc::Key;

struct UsageCase {
  uint16_t usage;
  bool numLock;
  std::optional<Key> key;
};

TEST(KeyTable, PhysicalKeysGiveTheMachinesKeys) {
  // Two usages, 0x28 and 0x58, share kEnter, so the lookup cannot be inverted. The 0x58 and 0x52
  // rows have Num Lock on to show that it leaves those keys alone.
  const UsageCase kTable[] = {
      {0x28, false, Key::kEnter},     {0x58, true, Key::kEnter},     {0x29, false, Key::kEsc},
      {0x2A, false, Key::kBackspace}, {0x2B, false, Key::kTab},      {0x52, true, Key::kUp},
      {0x4E, false, Key::kPgDn},      {0x3A, false, Key::kF1},       {0x45, false, Key::kF12},
      {0x04, false, std::nullopt},  // a letter is a character, never a named key
      {0x2C, false, std::nullopt},  // Space too
      {0x00, false, std::nullopt},    {0xFFFF, false, std::nullopt},
  };
  for (const UsageCase& row : kTable) {
    EXPECT_EQ(pc::NamedKeyForUsage(row.usage, row.numLock), row.key) << std::hex << row.usage;
  }
}

TEST(KeyTable, KeypadIsACursorBlockOnlyWithoutNumLock) {
  const std::pair<uint16_t, Key> kTable[] = {
      {0x60, Key::kUp},   {0x5A, Key::kDown}, {0x5C, Key::kLeft}, {0x5E, Key::kRight},
      {0x61, Key::kPgUp}, {0x5B, Key::kPgDn}, {0x5F, Key::kHome}, {0x59, Key::kEnd},
      {0x62, Key::kIns},  {0x63, Key::kDel},
  };
  for (const auto& [usage, key] : kTable) {
    EXPECT_EQ(pc::NamedKeyForUsage(usage, false), key) << std::hex << usage;
    // For example, 0x60 is kUp with Num Lock off and has no named key with it on.
    EXPECT_EQ(pc::NamedKeyForUsage(usage, true), std::nullopt) << std::hex << usage;
  }
}

}  // namespace
