// The records of the 16-colour screen: the graphics library's colour and fill, the captured images
// it puts back, and the interface sprites with the page area's pen.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/field_list.h"

namespace tl2 {

inline constexpr uint8_t kTextBiosMode = 0x03;
inline constexpr uint8_t kMaxColour = 15;

// Fill patterns of SetFillStyle: the empty fill paints the background colour 0.
inline constexpr uint8_t kEmptyFill = 0;
inline constexpr uint8_t kSolidFill = 1;

// The library's own state.
struct GraphicsState {
  bool graphActive = false;           // InitGraph succeeded and CloseGraph has not run since
  uint8_t savedMode = kTextBiosMode;  // what CloseGraph goes back to
  uint8_t colour = kMaxColour;        // SetColor: text and frames
  uint8_t fillPattern = kSolidFill;   // SetFillStyle
  uint8_t fillColour = kMaxColour;
};

// A captured rectangle: one colour index (0–15) a byte, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

inline constexpr int kSpriteCount = 26;

// The captured sprites and the page area's state.
struct ButtonBarRecords {
  std::array<Image, kSpriteCount> sprites;
  bool HeaderShown = false;  // an article header stands in the header band
  int16_t penX = 0;          // top-left corner of the next character cell of an article page
  int16_t penY = 0;
};

template <class V>
void VisitFields(const GraphicsState& g, V&& v) {
  v("graphActive", g.graphActive);
  v("savedMode", g.savedMode);
  v("colour", g.colour);
  v("fillPattern", g.fillPattern);
  v("fillColour", g.fillColour);
}

template <class V>
void VisitFields(const ButtonBarRecords& b, V&& v) {
  v("sprites", b.sprites, Omitted{"captured once from the sprite sheet, pixels only"});
  v("HeaderShown", b.HeaderShown);
  v("penX", b.penX);
  v("penY", b.penY);
}

}  // namespace tl2
