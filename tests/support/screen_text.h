// Reading words back from the 16-colour screen: each 8×8 cell of a text line is matched against
// the glyphs of the machine's 8×8 font, so that a test can say what a screen shows as text.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/services.h"
#include "platform/vga.h"
#include "support/planes.h"

namespace tl2::testing {

inline constexpr int kCellSize = 8;

// The lit pixels of the cell at (x, y), one byte a row, leftmost pixel in the top bit.
inline uint64_t CellBits(const pc::Vga& vga, int x, int y) {
  uint64_t bits = 0;
  for (int row = 0; row < kCellSize; ++row) {
    for (int column = 0; column < kCellSize; ++column) {
      const bool lit = PlanarPixel(vga, x + column, y + row) != 0;
      bits = (bits << 1) | (lit ? 1u : 0u);
    }
  }
  return bits;
}

inline uint64_t GlyphBits(uint8_t code) {
  const uint8_t* glyph = pc::BiosFont8x8() + code * kCellSize;
  uint64_t bits = 0;
  for (int row = 0; row < kCellSize; ++row) bits = (bits << 8) | glyph[row];
  return bits;
}

// The character whose glyph the cell shows: a blank cell is a space, printable ASCII is preferred
// where glyphs look alike, and '?' stands for a cell that shows no glyph of the font.
inline char CellCharacter(const pc::Vga& vga, int x, int y) {
  const uint64_t bits = CellBits(vga, x, y);
  if (bits == 0) return ' ';
  for (int code = 33; code < 256; ++code) {
    if (GlyphBits(static_cast<uint8_t>(code)) == bits) return static_cast<char>(code);
  }
  for (int code = 1; code < 33; ++code) {
    if (GlyphBits(static_cast<uint8_t>(code)) == bits) return static_cast<char>(code);
  }
  return '?';
}

// The text line whose cells start at (x, y) and run to the screen's right edge, as code page 437,
// with the blanks at its end left off.
inline std::string TextLineAt(const pc::Vga& vga, int x, int y, int screenWidth = 640) {
  std::string text;
  for (int cellX = x; cellX + kCellSize <= screenWidth; cellX += kCellSize) {
    text += CellCharacter(vga, cellX, y);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The colours other than black in the rectangle (x1, y1)-(x2, y2).
inline std::set<int> ColoursIn(const pc::Vga& vga, int x1, int y1, int x2, int y2) {
  std::set<int> colours;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const int colour = PlanarPixel(vga, x, y);
      if (colour != 0) colours.insert(colour);
    }
  }
  return colours;
}

}  // namespace tl2::testing
