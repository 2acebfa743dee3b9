/*
 * Covers the way from a key name or a character to a 16-bit keystroke, and the ring buffer that
 * hands keystrokes out in the order they came. A keystroke has the scan code in its high byte and
 * the character in its low byte. The buffer holds fifteen, refuses more, and reads as 0 when
 * empty.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NamedStroke {
  const char* name;
  pc::Keystroke stroke;
};

TEST(KeyboardKeys, NamedKeysGiveBiosKeystrokes) {
  // Keys without a character have a zero low byte, as Up does in 0x4800, while Enter carries 13 in
  // 0x1C0D.
  const NamedStroke kTable[] = {
      {"Enter", 0x1C0D}, {"Esc", 0x011B},  {"Tab", 0x0F09},  {"Backspace", 0x0E08},
      {"Up", 0x4800},    {"Down", 0x5000}, {"Left", 0x4B00}, {"Right", 0x4D00},
      {"PgUp", 0x4900},  {"PgDn", 0x5100}, {"Home", 0x4700}, {"End", 0x4F00},
      {"Ins", 0x5200},   {"Del", 0x5300},  {"F1", 0x3B00},   {"F2", 0x3C00},
      {"F3", 0x3D00},    {"F9", 0x4300},   {"F10", 0x4400},  {"F11", 0x8500},
      {"F12", 0x8600},
  };
  for (const NamedStroke& row : kTable) {
    const auto key = pc::KeyFromName(row.name);
    // This must stop the test, since the next line dereferences the optional.
    ASSERT_TRUE(key.has_value()) << row.name;
    EXPECT_EQ(pc::KeystrokeFor(*key), row.stroke) << row.name;
  }
}

TEST(KeyboardKeys, UnknownOrMiscasedNamesAreRejected) {
  // Names match exactly: case and a trailing space both count.
  for (const char* name : {"", "enter", "ESC", "F0", "F13", "Page Down", "Enter "}) {
    EXPECT_FALSE(pc::KeyFromName(name).has_value()) << '"' << name << '"';
  }
}

TEST(KeyboardKeys, TypedCharactersCarryTheirUsScanCode) {
  // Shifted pairs share a scan code: 'a' and 'A' both have 0x1E. The last row's control characters
  // give the same keystrokes as Enter, Esc, Tab and Backspace by name.
  const std::pair<uint8_t, pc::Keystroke> kTable[] = {
      {'a', 0x1E61}, {'A', 0x1E41}, {'z', 0x2C7A}, {'+', 0x0D2B}, {'-', 0x0C2D}, {'[', 0x1A5B},
      {']', 0x1B5D}, {',', 0x332C}, {'.', 0x342E}, {'`', 0x2960}, {' ', 0x3920}, {'0', 0x0B30},
      {'1', 0x0231}, {'9', 0x0A39}, {'!', 0x0221}, {'@', 0x0340}, {'?', 0x353F}, {'~', 0x297E},
      {13, 0x1C0D},  {27, 0x011B},  {9, 0x0F09},   {8, 0x0E08},
  };
  for (const auto& [c, stroke] : kTable) {
    EXPECT_EQ(pc::KeystrokeForChar(c), stroke) << "char " << int(c);
  }
}

TEST(KeyboardKeys, CharactersBeyondAsciiHaveNoScanCode) {
  // The counter is an int because a uint8_t would wrap from 0xFF to 0 and the loop would not end.
  for (int c = 0x80; c <= 0xFF; ++c) {
    EXPECT_EQ(pc::KeystrokeForChar(static_cast<uint8_t>(c)), c);
  }
}

TEST(KeyboardBuffer, HoldsFifteenKeysInOrderAndDropsTheSixteenth) {
  pc::Keyboard keyboard;
  for (int i = 0; i < pc::Keyboard::kCapacity; ++i) {
    EXPECT_TRUE(keyboard.Push(static_cast<pc::Keystroke>(0x1E00 + i)));
  }
  // The refused key must not overwrite a stored one, which the reads below confirm.
  EXPECT_FALSE(keyboard.Push(0x011B));
  EXPECT_EQ(keyboard.Count(), 15);
  for (int i = 0; i < pc::Keyboard::kCapacity; ++i) {
    ASSERT_TRUE(keyboard.Available());
    EXPECT_EQ(keyboard.Read(), 0x1E00 + i);
  }
  EXPECT_FALSE(keyboard.Available());
  EXPECT_EQ(keyboard.Read(), 0);
}

TEST(KeyboardBuffer, KeepsOrderAcrossTheRingsWrap) {
  pc::Keyboard keyboard;
  pc::Keystroke next = 1;
  pc::Keystroke expected = 1;
  // Interleave pushes and reads so that the ring's start goes round several times.
  for (int round = 0; round < 10; ++round) {
    // Five reads follow seven pushes, so the count grows by two a round until the trim below holds
    // it at 8. The next seven pushes then reach exactly 15, the capacity, and no push may fail.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(keyboard.Push(next++));
    for (int i = 0; i < 5; ++i) ASSERT_EQ(keyboard.Read(), expected++);
    while (keyboard.Count() > 8) ASSERT_EQ(keyboard.Read(), expected++);
  }
  while (keyboard.Available()) EXPECT_EQ(keyboard.Read(), expected++);
  // Ten rounds of seven take both counters from 1 to 71; a lost key would leave them apart.
  EXPECT_EQ(expected, next);
}

TEST(KeyboardBuffer, ClearEmptiesIt) {
  pc::Keyboard keyboard;
  keyboard.Push(0x1C0D);
  keyboard.Push(0x011B);
  keyboard.Clear();
  EXPECT_FALSE(keyboard.Available());
  // The read after this must give the new key, not one left from before the clear.
  EXPECT_TRUE(keyboard.Push(0x3B00));
  EXPECT_EQ(keyboard.Read(), 0x3B00);
}

}  // namespace
