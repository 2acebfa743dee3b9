// Reading the 16-colour screen back from the card's four planes, as the tests check what was drawn.
#pragma once

#include <cstddef>

#include "platform/vga.h"

namespace tl2::testing {

// The colour index of pixel (x, y) of the 640×480 planar screen.
inline int PlanarPixel(const pc::Vga& vga, int x, int y) {
  const auto& memory = vga.Memory();
  const size_t offset = static_cast<size_t>(y * 80 + x / 8);
  const int bit = 7 - (x % 8);
  int colour = 0;
  for (int plane = 0; plane < 4; ++plane) {
    colour |= ((memory[4 * offset + plane] >> bit) & 1) << plane;
  }
  return colour;
}

}  // namespace tl2::testing
