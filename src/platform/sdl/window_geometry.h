// Where the picture goes in the window, and how window positions become mouse-driver positions.
// The picture is always shown at 4:3, as a monitor stretched every mode over its tube, centred
// with black bars on the two sides that are too long. Positions cross between the window and the
// driver as fractions of the picture, so they survive any window size and any driver screen.
#pragma once

#include <algorithm>
#include <cstdint>

namespace pc {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The largest 4:3 rectangle centred in an area of `width` × `height`.
constexpr PixelRect PictureRect(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  int w = width;
  int h = static_cast<int>(int64_t{width} * 3 / 4);
  if (h > height) {
    h = height;
    w = static_cast<int>(int64_t{height} * 4 / 3);
  }
  return {(width - w) / 2, (height - h) / 2, w, h};
}

struct ScaleFactors {
  int x = 1, y = 1;
  friend bool operator==(const ScaleFactors&, const ScaleFactors&) = default;
};

// The integer magnification, per axis, at or just above the final size (at least 1): the frame is
// enlarged by whole pixels first and the smooth stretch then only shrinks it, so that every pixel
// of the picture keeps at least one window pixel of its own colour and only the edges between
// pixels are blended.
constexpr ScaleFactors PrescaleFactors(int frameW, int frameH, int rectW, int rectH) {
  if (frameW <= 0 || frameH <= 0) return {};
  const auto up = [](int rect, int frame) { return std::max(1, (rect + frame - 1) / frame); };
  return {up(rectW, frameW), up(rectH, frameH)};
}

// The fraction of the picture's extent at which window position `pos` lies (the pixel's centre),
// held inside the picture: positions in the bars count as its edge.
constexpr double FractionAcross(int pos, int start, int length) {
  if (length <= 0) return 0.0;
  const double f = (pos - start + 0.5) / length;
  return std::clamp(f, 0.0, 1.0);
}

// The coordinate on an axis of `extent` units (the driver's virtual screen) at `fraction`.
constexpr int CoordinateAt(double fraction, int extent) {
  if (extent <= 0) return 0;
  const double scaled = std::clamp(fraction, 0.0, 1.0) * extent;
  return std::clamp(static_cast<int>(scaled), 0, extent - 1);
}

// The fraction at the centre of unit `coordinate` of an axis of `extent` units.
constexpr double FractionOfCoordinate(int coordinate, int extent) {
  if (extent <= 0) return 0.0;
  return (std::clamp(coordinate, 0, extent - 1) + 0.5) / extent;
}

// The window position at `fraction` of the picture's extent.
constexpr int WindowPositionAt(double fraction, int start, int length) {
  return start + CoordinateAt(fraction, length);
}

}  // namespace pc
