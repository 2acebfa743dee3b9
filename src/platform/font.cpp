#include "platform/font.h"

namespace pc {
namespace font_data {

// Built from the character art in src/platform/fonts (cmake/Fonts.cmake).
extern const uint8_t kGlyphs8x8[256 * 8];
extern const uint8_t kGlyphs8x16[256 * 16];

}  // namespace font_data

namespace {

constexpr int kRows8x8 = 8;
constexpr int kRows8x16 = 16;

}  // namespace

const uint8_t* Glyph8x8(uint8_t c) {
  return font_data::kGlyphs8x8 + c * kRows8x8;
}

const uint8_t* Glyph8x16(uint8_t c) {
  return font_data::kGlyphs8x16 + c * kRows8x16;
}

const uint8_t* FontTable8x8() {
  return font_data::kGlyphs8x8;
}

}  // namespace pc
