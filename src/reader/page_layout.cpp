#include "reader/page_layout.h"

#include <algorithm>

#include "archive/text_encoding.h"

namespace tl2 {
namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

// Nothing stops the pen at the right edge; it only must not wrap round onto the screen again.
int16_t Advance(int16_t pen, int16_t by) {
  const int moved = std::min<int>(pen + by, std::numeric_limits<int16_t>::max());
  return static_cast<int16_t>(moved);
}

// From the first CR on only a CR moves the pen down; other line ends just restart the count.
LayoutEnd EndLine(TextLayout& layout, int16_t bottomLimit) {
  if (layout.penY >= bottomLimit) return LayoutEnd::kFull;
  if (!layout.CrLineEnds) {
    layout.penX = 0;
    layout.penY = Advance(layout.penY, kLinePitch);
  }
  layout.lineCount = 1;
  return LayoutEnd::kOpen;
}

}  // namespace

void StartPageLayout(TextLayout& layout) {
  layout.lineCount = 1;
}

LayoutStep LayOutCode(uint8_t code, TextLayout& layout, int16_t bottomLimit) {
  LayoutStep step;
  switch (code) {
    case kPageBreak:
      step.end = LayoutEnd::kBreak;
      return step;
    case kTab:
      layout.penX = Advance(layout.penX, kTabAdvance);
      return step;
    case kLineFeed:
      step.end = EndLine(layout, bottomLimit);
      return step;
    case kCarriageReturn:
      layout.penX = 0;
      layout.penY = Advance(layout.penY, kLinePitch);
      layout.CrLineEnds = true;
      step.end = EndLine(layout, bottomLimit);
      return step;
    default:
      step.character = true;
      step.x = layout.penX;
      step.y = layout.penY;
      layout.penX = Advance(layout.penX, kCharAdvance);
      if (layout.lineCount == kLineCharacters) {
        step.end = EndLine(layout, bottomLimit);
      } else {
        ++layout.lineCount;
      }
      return step;
  }
}

}  // namespace tl2
