// The character ROM: the built tables hold exactly the checked-in art, and the glyphs have the
// shapes that a wrong code page mapping would break.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/font.h"

namespace {

using Glyph = std::vector<uint8_t>;

constexpr int kGlyphCount = 256;
constexpr uint8_t kFullRow = 0xFF;

struct FontCase {
  const char* art;
  int rows;
  const uint8_t* (*glyph)(uint8_t);
};

void PrintTo(const FontCase& font, std::ostream* os) {
  *os << font.art;
}

const std::string kArtDir = TL2_SOURCE_DIR "/src/platform/fonts/";

// A reader of the art independent of the build's: one "char 0xNN" header, then `rows` rows of 8.
std::map<int, Glyph> ReadArt(const std::string& name, int rows) {
  std::ifstream in(kArtDir + name);
  std::map<int, Glyph> glyphs;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("char 0x", 0) != 0) continue;
    int code = std::stoi(line.substr(7, 2), nullptr, 16);
    Glyph& glyph = glyphs[code];
    for (int r = 0; r < rows && std::getline(in, line); ++r) {
      uint8_t byte = 0;
      for (int x = 0; x < 8 && x < static_cast<int>(line.size()); ++x) {
        if (line[x] == '#') byte |= 0x80 >> x;
      }
      glyph.push_back(byte);
    }
  }
  return glyphs;
}

Glyph Built(const FontCase& font, int code) {
  const uint8_t* g = font.glyph(static_cast<uint8_t>(code));
  return Glyph(g, g + font.rows);
}

class FontTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontTest, BuiltTableHoldsTheArt) {
  const FontCase& font = GetParam();
  std::map<int, Glyph> art = ReadArt(font.art, font.rows);
  ASSERT_EQ(art.size(), static_cast<size_t>(kGlyphCount));
  for (int c = 0; c < kGlyphCount; ++c) {
    ASSERT_EQ(art[c].size(), static_cast<size_t>(font.rows)) << "glyph " << c;
    EXPECT_EQ(Built(font, c), art[c]) << "glyph " << c;
  }
}

// Stand-in shapes (a single line for a double one, an arrow for a triangle) and shifted mappings
// both show up as two characters with one glyph.
TEST_P(FontTest, OnlyTheBlanksShareAGlyph) {
  const FontCase& font = GetParam();
  const Glyph blank(font.rows, 0);
  std::map<Glyph, int> owner;
  for (int c = 0; c < kGlyphCount; ++c) {
    Glyph g = Built(font, c);
    if (c == 0x00 || c == 0x20 || c == 0xFF) {
      EXPECT_EQ(g, blank) << "glyph " << c;
      continue;
    }
    auto [it, fresh] = owner.emplace(g, c);
    EXPECT_TRUE(fresh) << "glyph " << c << " repeats glyph " << it->second;
    EXPECT_NE(g, blank) << "glyph " << c;
  }
}

TEST_P(FontTest, BlocksAndLinesFillTheirCells) {
  const FontCase& font = GetParam();
  const int last = font.rows - 1;
  const Glyph full = Built(font, 0xDB), left = Built(font, 0xDD), right = Built(font, 0xDE);
  const Glyph lower = Built(font, 0xDC), upper = Built(font, 0xDF);
  const Glyph vertical = Built(font, 0xB3), horizontal = Built(font, 0xC4);
  const Glyph cross = Built(font, 0xC5);
  for (int r = 0; r < font.rows; ++r) {
    EXPECT_EQ(full[r], kFullRow) << "row " << r;
    EXPECT_EQ(left[r] ^ right[r], kFullRow) << "row " << r;
    // Lines reach the cell's edges so that neighbouring cells join.
    EXPECT_EQ(vertical[r], vertical[0]) << "row " << r;
    EXPECT_TRUE(horizontal[r] == 0 || horizontal[r] == kFullRow) << "row " << r;
    EXPECT_EQ(cross[r], vertical[r] | horizontal[r]) << "row " << r;
  }
  EXPECT_NE(vertical[0], 0);
  EXPECT_EQ(lower[0], 0);
  EXPECT_EQ(lower[last], kFullRow);
  EXPECT_EQ(upper[0], kFullRow);
  EXPECT_EQ(upper[last], 0);
}

std::string FontName(const ::testing::TestParamInfo<FontCase>& font) {
  return font.param.rows == 8 ? "8x8" : "8x16";
}

INSTANTIATE_TEST_SUITE_P(Cp437, FontTest,
                         ::testing::Values(FontCase{"cp437-8x8.txt", 8, pc::Glyph8x8},
                                           FontCase{"cp437-8x16.txt", 16, pc::Glyph8x16}),
                         FontName);

// In the tall cells the Hungarian letters are their base letters with a mark above.
TEST(FontHungarianTest, AccentedLettersKeepTheirBaseLetter) {
  constexpr int kBodyFrom = 4;  // rows above this hold the accents
  const struct {
    uint8_t accented;
    char base;
  } kLetters[] = {{0xA0, 'a'}, {0x82, 'e'}, {0xA1, 'i'}, {0xA2, 'o'}, {0x94, 'o'},
                  {0xA3, 'u'}, {0x81, 'u'}, {0x99, 'O'}, {0x9A, 'U'}};
  for (const auto& letter : kLetters) {
    const uint8_t* accented = pc::Glyph8x16(letter.accented);
    const uint8_t* base = pc::Glyph8x16(static_cast<uint8_t>(letter.base));
    EXPECT_EQ(Glyph(accented + kBodyFrom, accented + 16), Glyph(base + kBodyFrom, base + 16))
        << "glyph " << int{letter.accented};
    EXPECT_NE(Glyph(accented, accented + kBodyFrom), Glyph(base, base + kBodyFrom))
        << "glyph " << int{letter.accented};
  }
}

TEST(FontTableTest, IsTheEightRowGlyphsInCodeOrder) {
  for (int c = 0; c < kGlyphCount; ++c) {
    EXPECT_EQ(pc::FontTable8x8() + c * 8, pc::Glyph8x8(static_cast<uint8_t>(c)));
  }
}

}  // namespace
