// The mouse's records: what the event handler last saw, and the driver's state around the run.
#pragma once

#include <array>
#include <cstdint>

#include "records/field_list.h"

namespace tl2 {

inline constexpr uint16_t kMouseStateBufferSize = 452;

inline constexpr uint8_t kPointerMouseShape = 0;  // pointerShape values
inline constexpr uint8_t kPointerArrowShape = 1;

// Written by MouseEventHandler; the screens read it and clear the flags they consume.
// leftPressed and leftReleased are adjacent: a press is one 16-bit store over both.
struct MouseState {
  uint16_t mouseX = 0;
  uint16_t mouseY = 0;
  uint8_t leftPressed = 0;
  uint8_t leftReleased = 0;
  uint16_t mouseMoved = 0;
};

struct MouseRecords {
  uint32_t mouseAbsent = 0;  // 1: the driver reset found no mouse
  uint8_t pointerShape = kPointerMouseShape;
  bool installed = false;  // InstallMouse took over the driver; RestoreMouse gives it back
  std::array<uint8_t, kMouseStateBufferSize> savedDriverState{};
};

template <class V>
void VisitFields(const MouseState& s, V&& v) {
  v("mouseX", s.mouseX);
  v("mouseY", s.mouseY);
  v("leftPressed", s.leftPressed);
  v("leftReleased", s.leftReleased);
  v("mouseMoved", s.mouseMoved);
}

template <class V>
void VisitFields(const MouseRecords& m, V&& v) {
  v("mouseAbsent", m.mouseAbsent);
  v("pointerShape", m.pointerShape);
  v("installed", m.installed);
  v("savedDriverState", m.savedDriverState, Omitted{"the driver's own bytes, opaque to us"});
}

}  // namespace tl2
