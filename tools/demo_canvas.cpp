// Plain drawing on indexed images for the demo's pictures and animation frames.
#include <algorithm>

#include "demo_generators.h"
#include "platform/font.h"

namespace tl2::kit {

namespace {

constexpr int kGlyphSize = 8;

void PutPixel(IndexedImage& image, int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  image.pixels[static_cast<size_t>(y) * image.width + x] = colour;
}

}  // namespace

IndexedImage BlankImage(int width, int height) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, 0);
  return image;
}

void FillRect(IndexedImage& image, PixelRect rect, uint8_t colour) {
  const int left = std::max(rect.left, 0);
  const int right = std::min(rect.right, image.width - 1);
  const int top = std::max(rect.top, 0);
  const int bottom = std::min(rect.bottom, image.height - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x)
      image.pixels[static_cast<size_t>(y) * image.width + x] = colour;
  }
}

void DrawText(IndexedImage& image, int x, int y, std::string_view cp437, uint8_t colour,
              int scale) {
  for (size_t i = 0; i < cp437.size(); ++i) {
    const uint8_t* glyph = pc::Glyph8x8(static_cast<uint8_t>(cp437[i]));
    const int cellX = x + static_cast<int>(i) * kGlyphSize * scale;
    for (int row = 0; row < kGlyphSize; ++row) {
      for (int column = 0; column < kGlyphSize; ++column) {
        if ((glyph[row] & (0x80 >> column)) == 0) continue;
        for (int dy = 0; dy < scale; ++dy) {
          for (int dx = 0; dx < scale; ++dx) {
            PutPixel(image, cellX + column * scale + dx, y + row * scale + dy, colour);
          }
        }
      }
    }
  }
}

int TextWidth(std::string_view cp437, int scale) {
  return static_cast<int>(cp437.size()) * kGlyphSize * scale;
}

void SetColour(IndexedImage& image, int index, uint8_t r, uint8_t g, uint8_t b) {
  image.palette[static_cast<size_t>(index) * 3] = r;
  image.palette[static_cast<size_t>(index) * 3 + 1] = g;
  image.palette[static_cast<size_t>(index) * 3 + 2] = b;
}

}  // namespace tl2::kit
