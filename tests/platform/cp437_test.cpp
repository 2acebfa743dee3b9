/*
 * Checks the conversions between code page 437 bytes, Unicode characters and UTF-8 text, and the
 * UTF-8 decoder and encoder with them. Whole strings and single characters follow different rules:
 * string conversion keeps tab, LF and CR as controls and turns NUL into a blank, while the
 * single-character lookup gives the glyph for 09h and 0Dh.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string AllBytes() {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<char>(c));
  return bytes;
}

TEST(Cp437, EveryByteRoundTripsThroughUtf8) {
  const std::string bytes = AllBytes();
  const std::string utf8 = pc::Utf8FromCp437(bytes);
  std::string expected = bytes;
  expected[0] = ' ';  // a NUL cell shows as a blank
  EXPECT_EQ(pc::Cp437FromUtf8(utf8), expected);
}

TEST(Cp437, EveryByteRoundTripsThroughItsCharacter) {
  for (int c = 0; c < 256; ++c) {
    const char32_t u = pc::UnicodeFromCp437(static_cast<uint8_t>(c));
    // Byte 0 must come back as 0 here, although the string conversion loses it.
    EXPECT_EQ(pc::Cp437FromUnicode(u), c) << "byte " << c;
  }
}

TEST(Cp437, ControlsAndGraphicsInUtf8) {
  // The explicit length is needed because a plain literal would end at its leading NUL.
  EXPECT_EQ(pc::Utf8FromCp437(std::string("\0\t\n\r", 4)), " \t\n\r");
  EXPECT_EQ(pc::Utf8FromCp437("\x01\x1F\x7F"), "☺▼⌂");
  EXPECT_EQ(pc::Utf8FromCp437("\x0B\x0C\x1B"), "♂♀←");
}

TEST(Cp437, KnownCharacters) {
  const std::pair<uint8_t, char32_t> kTable[] = {
      {0x80, U'Ç'}, {0x93, U'ô'}, {0x99, U'Ö'}, {0x9E, U'₧'}, {0xA0, U'á'},
      {0xB0, U'░'}, {0xC4, U'─'}, {0xDB, U'█'}, {0xE1, U'ß'}, {0xE6, U'µ'},
      {0xFE, U'■'}, {0xFF, 0xA0}, {0x09, U'○'}, {0x0D, U'♪'}, {'A', U'A'},
  };
  for (const auto& [byte, u] : kTable) {
    EXPECT_EQ(pc::UnicodeFromCp437(byte), u) << "byte " << int(byte);
  }
}

TEST(Cp437, HungarianLettersAndLookAlikes) {
  // Letters the code page lacks take a near shape: ő becomes 93h, which is ô. The literal is split
  // because the b after \x93 would be read as another hex digit.
  EXPECT_EQ(pc::Cp437FromUtf8("Előbbi űrhajó Ő Ű Á"),
            "El\x93"
            "bbi \x96rhaj\xA2 \x99 \x9A \x8F");
  EXPECT_EQ(pc::Cp437FromUnicode(U'β'), 0xE1);
  EXPECT_EQ(pc::Cp437FromUnicode(U'μ'), 0xE6);
  EXPECT_EQ(pc::Cp437FromUnicode(U'Í'), std::nullopt);
  EXPECT_EQ(pc::Cp437FromUnicode(U'€'), std::nullopt);
  EXPECT_EQ(pc::Cp437FromUtf8("€x"), "?x");
}

TEST(Utf8, RejectsMalformedSequencesOneByteAtATime) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case kCases[] = {
      {"lone continuation", "\x80"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong three bytes", "\xE0\x80\xAF"},
      {"overlong four bytes", "\xF0\x80\x80\xAF"},
      {"surrogate", "\xED\xA0\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
      {"truncated", "\xE2\x82"},
      {"bad continuation", "\xE2\x28\xA1"},
      {"invalid lead", "\xFF"},
  };
  for (const Case& c : kCases) {
    size_t pos = 0;
    EXPECT_EQ(pc::DecodeUtf8(c.bytes, pos), std::nullopt) << c.what;
    // A failed decode still moves one byte on, so a loop over bad text makes progress: C0 AF
    // yields two question marks below.
    EXPECT_EQ(pos, 1u) << c.what;
  }
  EXPECT_EQ(pc::Cp437FromUtf8("a\xC0\xAF"
                              "b"),
            "a??b");
}

TEST(Utf8, DecodesAndEncodesEveryLength) {
  for (const char32_t u : {U'\0', U'A', U'é', U'─', U'€', U'\U0001F600', char32_t{0x10FFFF}}) {
    std::string text;
    pc::AppendUtf8(text, u);
    size_t pos = 0;
    EXPECT_EQ(pc::DecodeUtf8(text, pos), u);
    EXPECT_EQ(pos, text.size());
  }
  size_t end = 0;
  // At the end of the text the position stays put, which tells this nullopt from a malformed byte.
  EXPECT_EQ(pc::DecodeUtf8("", end), std::nullopt);
  EXPECT_EQ(end, 0u);
}

TEST(Utf8, UnencodableValuesBecomeTheReplacementCharacter) {
  std::string text;
  // One surrogate and the first value past 10FFFFh.
  pc::AppendUtf8(text, 0xD800);
  pc::AppendUtf8(text, 0x110000);
  EXPECT_EQ(text, "\uFFFD\uFFFD");
}

}  // namespace
