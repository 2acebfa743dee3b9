// Where each text code of an article page goes: the reader's layout of line ends, TABs, the
// automatic line end and the bottom limit, kept apart from the drawing so that anything showing a
// page the way the reader does (the reader itself, a reading copy) runs the same rules.
#pragma once

#include <cstdint>
#include <limits>

namespace tl2 {

inline constexpr int16_t kLinePitch = 12;
inline constexpr int16_t kCharAdvance = 8;
inline constexpr int16_t kTabAdvance = 64;      // no tab stops: the pen moves by exactly this
inline constexpr int32_t kLineCharacters = 79;  // the character that ends a line by itself
inline constexpr int16_t kBottomLimit = 404;    // a line end at or below this row ends the page
// For a layout that goes on past the screen's last line: the pen stops rising at the largest row.
inline constexpr int16_t kNoBottomLimit = std::numeric_limits<int16_t>::max();

inline constexpr int16_t kLayoutHomeX = 0;
inline constexpr int16_t kLayoutHomeY = 130;

// The pen and the line state between two codes. CrLineEnds lives longer than a page: the first CR
// met sets it, and from then on only CR ends a line.
struct TextLayout {
  int16_t penX = kLayoutHomeX;
  int16_t penY = kLayoutHomeY;
  int32_t lineCount = 1;  // characters drawn on the current line, from 1
  bool CrLineEnds = false;
};

enum class LayoutEnd : uint8_t { kOpen, kBreak, kFull };

// What one code does: a character to draw with its cell's top-left corner at (x, y), and whether
// the page ends here.
struct LayoutStep {
  bool character = false;
  int16_t x = 0;
  int16_t y = 0;
  LayoutEnd end = LayoutEnd::kOpen;
};

// A page starts on a fresh line count; the pen is where the page area's clear left it.
void StartPageLayout(TextLayout& layout);

// Lays out one decoded text code. A line end at a pen row of `bottomLimit` or more ends the page
// full, with the layout left as it was at that line end.
LayoutStep LayOutCode(uint8_t code, TextLayout& layout, int16_t bottomLimit = kBottomLimit);

}  // namespace tl2
