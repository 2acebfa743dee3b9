/*
 * Checks how the parser turns raw bytes from a terminal or a pipe into keystrokes. Parse covers
 * the cases where only the result counts: it feeds the bytes at one instant and then expires the
 * parser. Tests that look at the state in between drive a parser themselves through Feed,
 * Deadline, Expire and Finish. Time is a nanosecond argument, so nothing here sleeps.
 */
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pc::Key;
using pc::Keystroke;
using pc::KeystrokeFor;
using pc::KeystrokeForChar;
using Source = pc::TerminalKeyParser::Source;

// Not zero, so a deadline worked out without the time of the byte would not match.
constexpr int64_t kStart = 1'000'000'000;

// Feeds all of `bytes` at one instant, then lets the lone-Esc time pass.
std::vector<Keystroke> Parse(std::string_view bytes, Source source = Source::kTerminal) {
  // A new parser per call, so no half-read sequence leaks from one expectation into the next.
  pc::TerminalKeyParser parser(source);
  std::vector<Keystroke> out;
  // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative.
  for (char c : bytes) parser.Feed(static_cast<uint8_t>(c), kStart, out);
  // Without this a trailing Esc, or a sequence cut short, would still be pending and missing from
  // the result.
  parser.Expire(kStart + pc::kLoneEscNs, out);
  return out;
}

std::vector<Keystroke> Keys(std::initializer_list<Key> keys) {
  std::vector<Keystroke> out;
  for (Key key : keys) out.push_back(KeystrokeFor(key));
  return out;
}

struct SequenceCase {
  const char* bytes;
  Key key;
};

// Several spellings lead to one key, and a modifier parameter is dropped: "1;5A" gives the same
// plain kUp as "A".
TEST(TerminalKeys, EscapeSequencesOfCommonTerminalsBecomeKeys) {
  const SequenceCase kTable[] = {
      {"\x1b[A", Key::kUp},    {"\x1b[B", Key::kDown},  {"\x1b[C", Key::kRight},
      {"\x1b[D", Key::kLeft},  {"\x1bOA", Key::kUp},    {"\x1bOD", Key::kLeft},
      {"\x1b[5~", Key::kPgUp}, {"\x1b[6~", Key::kPgDn}, {"\x1b[H", Key::kHome},
      {"\x1b[F", Key::kEnd},   {"\x1b[1~", Key::kHome}, {"\x1b[4~", Key::kEnd},
      {"\x1b[7~", Key::kHome}, {"\x1b[8~", Key::kEnd},  {"\x1bOH", Key::kHome},
      {"\x1bOF", Key::kEnd},   {"\x1b[2~", Key::kIns},  {"\x1b[3~", Key::kDel},
      {"\x1bOP", Key::kF1},    {"\x1bOQ", Key::kF2},    {"\x1bOR", Key::kF3},
      {"\x1bOS", Key::kF4},    {"\x1b[11~", Key::kF1},  {"\x1b[14~", Key::kF4},
      {"\x1b[15~", Key::kF5},  {"\x1b[17~", Key::kF6},  {"\x1b[18~", Key::kF7},
      {"\x1b[19~", Key::kF8},  {"\x1b[20~", Key::kF9},  {"\x1b[21~", Key::kF10},
      {"\x1b[23~", Key::kF11}, {"\x1b[24~", Key::kF12}, {"\x1b[[A", Key::kF1},
      {"\x1b[[E", Key::kF5},   {"\x1b[1;5A", Key::kUp}, {"\x1b[5;2~", Key::kPgUp},
      {"\x1b[1;2P", Key::kF1}, {"\x1bOM", Key::kEnter},
  };
  for (const SequenceCase& row : kTable) {
    // The + 1 skips the Esc byte, so a failure prints readable text such as "[5~".
    EXPECT_EQ(Parse(row.bytes), Keys({row.key})) << std::string(row.bytes + 1);
  }
}

// The trailing x is the probe: it goes missing if too much is swallowed, and gets company if part
// of the sequence is given back as characters. The braces build a one-element vector; parentheses
// would take the keystroke as a count.
TEST(TerminalKeys, UnknownAndOverlongSequencesAreDroppedWithoutEatingWhatFollows) {
  EXPECT_EQ(Parse("\x1b[99~x"), std::vector<Keystroke>{KeystrokeForChar('x')});
  EXPECT_EQ(Parse("\x1b[?25hx"), std::vector<Keystroke>{KeystrokeForChar('x')});
  EXPECT_EQ(Parse("\x1b[Zx"), std::vector<Keystroke>{KeystrokeForChar('x')});
  const std::string overlong = "\x1b[" + std::string(100, '1') + "~x";
  EXPECT_EQ(Parse(overlong), std::vector<Keystroke>{KeystrokeForChar('x')});
  // Forty nines exceed a 64-bit integer, so the parameter must not overflow into the number of a
  // known key.
  const std::string huge = "\x1b[" + std::string(40, '9') + "~x";
  EXPECT_EQ(Parse(huge), std::vector<Keystroke>{KeystrokeForChar('x')});
}

TEST(TerminalKeys, LoneEscWaitsForWhatFollowsThenCountsAsEsc) {
  pc::TerminalKeyParser parser(Source::kTerminal);
  std::vector<Keystroke> out;
  parser.Feed(0x1B, kStart, out);
  EXPECT_TRUE(out.empty());
  // ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(parser.Deadline().has_value());
  EXPECT_EQ(*parser.Deadline(), kStart + pc::kLoneEscNs);
  // The deadline is inclusive: one nanosecond earlier gives nothing, the exact instant gives Esc.
  parser.Expire(kStart + pc::kLoneEscNs - 1, out);
  EXPECT_TRUE(out.empty());
  parser.Expire(kStart + pc::kLoneEscNs, out);
  EXPECT_EQ(out, Keys({Key::kEsc}));
  EXPECT_FALSE(parser.Deadline().has_value());
}

TEST(TerminalKeys, EscFollowedByAPlainByteIsEscThenThatByte) {
  EXPECT_EQ(Parse("\x1bx"),
            (std::vector<Keystroke>{KeystrokeFor(Key::kEsc), KeystrokeForChar('x')}));
  EXPECT_EQ(Parse("\x1b\x1b"), Keys({Key::kEsc, Key::kEsc}));
  // A sequence cut off by the time-out gives back what was typed.
  EXPECT_EQ(Parse("\x1b["),
            (std::vector<Keystroke>{KeystrokeFor(Key::kEsc), KeystrokeForChar('[')}));
  // Like '[', an O after Esc may begin a sequence, so it too is held back until the time-out.
  EXPECT_EQ(Parse("\x1bO"),
            (std::vector<Keystroke>{KeystrokeFor(Key::kEsc), KeystrokeForChar('O')}));
}

TEST(TerminalKeys, EndOfInputSettlesAPendingEsc) {
  pc::TerminalKeyParser parser(Source::kTerminal);
  std::vector<Keystroke> out;
  parser.Feed(0x1B, kStart, out);
  // Finish takes no time: the pending Esc comes out although its deadline has not passed.
  parser.Finish(out);
  EXPECT_EQ(out, Keys({Key::kEsc}));
}

TEST(TerminalKeys, ControlBytesBecomeTheirKeys) {
  EXPECT_EQ(Parse("\r"), Keys({Key::kEnter}));
  EXPECT_EQ(Parse("\n"), Keys({Key::kEnter}));
  // An LF straight after a CR belongs to the same Enter; the next two lines show that equal bytes
  // are not merged.
  EXPECT_EQ(Parse("\r\n"), Keys({Key::kEnter}));
  EXPECT_EQ(Parse("\n\n"), Keys({Key::kEnter, Key::kEnter}));
  EXPECT_EQ(Parse("\r\r"), Keys({Key::kEnter, Key::kEnter}));
  EXPECT_EQ(Parse("\x7f\x08"), Keys({Key::kBackspace, Key::kBackspace}));
  EXPECT_EQ(Parse("\t"), Keys({Key::kTab}));
  EXPECT_EQ(Parse("\x01\x1a"), (std::vector<Keystroke>{KeystrokeForChar(1), KeystrokeForChar(26)}));
  // The explicit length keeps the NUL byte; a plain "\0" would be an empty view and test nothing.
  EXPECT_TRUE(Parse(std::string_view("\0", 1)).empty());
}

// Characters are decoded first and looked up after: C3 B6 is (0x03 << 6) | 0x36 = U+00F6, which
// code page 437 holds at 94h.
TEST(TerminalKeys, Utf8CharactersBecomeCodePage437OrAreDropped) {
  // ö and é are in code page 437 (94h, 82h); the euro sign and the snowman are not.
  EXPECT_EQ(Parse("\xc3\xb6\xc3\xa9"), (std::vector<Keystroke>{0x94, 0x82}));
  EXPECT_TRUE(Parse("\xe2\x82\xac\xe2\x98\x83").empty());
  EXPECT_EQ(Parse("a+[]"), (std::vector<Keystroke>{KeystrokeForChar('a'), KeystrokeForChar('+'),
                                                   KeystrokeForChar('['), KeystrokeForChar(']')}));
  // Broken UTF-8: the stray bytes go, the following character stays.
  EXPECT_EQ(Parse("\xc3x\xff\x80y"),
            (std::vector<Keystroke>{KeystrokeForChar('x'), KeystrokeForChar('y')}));
}

TEST(TerminalKeys, APipeSendsPlainBytesWithEscAsEsc) {
  EXPECT_EQ(Parse("\x1b[A", Source::kPipe),
            (std::vector<Keystroke>{KeystrokeFor(Key::kEsc), KeystrokeForChar('['),
                                    KeystrokeForChar('A')}));
  pc::TerminalKeyParser parser(Source::kPipe);
  std::vector<Keystroke> out;
  parser.Feed(0x1B, kStart, out);
  // Checked straight after Feed: a pipe's Esc waits for nothing, so there is no deadline either.
  EXPECT_EQ(out, Keys({Key::kEsc}));
  EXPECT_FALSE(parser.Deadline().has_value());
  EXPECT_EQ(Parse("x\n\xc3\xb6", Source::kPipe),
            (std::vector<Keystroke>{KeystrokeForChar('x'), KeystrokeFor(Key::kEnter), 0x94}));
}

TEST(TerminalKeys, ArbitraryBytesNeverGiveEmptyKeystrokes) {
  // Every byte value, in many orders, through both parsers: no crash, no zero keystroke.
  for (Source source : {Source::kTerminal, Source::kPipe}) {
    pc::TerminalKeyParser parser(source);
    std::vector<Keystroke> out;
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
      // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on each run. The byte
      // is taken from bits 16 to 23, as the low bits of such a generator repeat quickly.
      x = x * 1103515245 + 12345;
      parser.Feed(static_cast<uint8_t>(x >> 16), kStart + i * 1000, out);
    }
    // Settles what is still pending, so that it goes through the check below as well.
    parser.Finish(out);
    for (Keystroke key : out) EXPECT_NE(key, 0);
  }
}

}  // namespace
