// Where the contents screen's two rectangles stand: the keyboard cursor and the one that follows
// the mouse pointer.
#pragma once

#include <cstdint>

#include "records/field_list.h"

namespace tl2 {

struct ContentsCursor {
  uint8_t page = 1;
  int32_t item = 1;
  int16_t x = 40;
  int16_t y = 130;
  bool placed = false;  // moved by Down or Right since the mouse last moved over the list
  bool keyRectShown = false;
};

struct HoverHighlight {
  bool shown = false;
  int16_t x = 0;
  int16_t y = 0;
};

template <class V>
void VisitFields(const ContentsCursor& c, V&& v) {
  v("page", c.page);
  v("item", c.item);
  v("x", c.x);
  v("y", c.y);
  v("placed", c.placed);
  v("keyRectShown", c.keyRectShown);
}

template <class V>
void VisitFields(const HoverHighlight& h, V&& v) {
  v("shown", h.shown);
  v("x", h.x);
  v("y", h.y);
}

}  // namespace tl2
