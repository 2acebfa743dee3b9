// What the fuzzers of the two PCX decoders share: where a picture lands on screen, the header
// fields that neither decoder reads (they choose how a run draws), and the content kit's decoding
// of the same bytes as the picture the screen must show.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_machine.h"
#include "pcx_format.h"
#include "records/archive_layout.h"
#include "records/records.h"

namespace tl2::fuzz {

// The resolution fields and the 16-colour palette of the header: skipped by the decoders.
inline constexpr size_t kHorizontalDpiField = 12;
inline constexpr size_t kVerticalDpiField = 14;
inline constexpr size_t kEgaPaletteField = 16;

inline constexpr size_t kSizeFields = 8;
// Larger pictures are not decoded by the kit: its result would cost more than the run it checks.
inline constexpr size_t kLargestReferencePixels = size_t{1} << 20;

inline uint8_t HeaderByte(const uint8_t* data, size_t size, size_t at) {
  return at < size ? data[at] : uint8_t{0};
}

inline uint16_t HeaderWord(const uint8_t* data, size_t size, size_t at) {
  return static_cast<uint16_t>(HeaderByte(data, size, at) | HeaderByte(data, size, at + 1) << 8);
}

// The screen rectangle the picture may cover, both corners included: from the drawing offset to
// the offset plus the header's xmax and ymax. Nothing outside it may change.
struct PictureRect {
  int64_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;

  bool Contains(int64_t x, int64_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

inline PictureRect RectAt(const uint8_t* data, size_t size, uint16_t x, uint16_t y) {
  PictureRect r;
  if (size < kit::kPcxHeaderSize) return r;  // a header cut short draws nothing
  r.x1 = x;
  r.y1 = y;
  r.x2 = int64_t{x} + HeaderWord(data, size, kSizeFields);
  r.y2 = int64_t{y} + HeaderWord(data, size, kSizeFields + 2);
  return r;
}

// The kit's decoding where it reads the bytes as the decoders do: no left or top margin and one
// stored line per picture line. Empty when the kit refuses the file or reads it otherwise.
inline std::optional<kit::PcxDecoded> ReferenceDecode(const uint8_t* data, size_t size) {
  kit::PcxHeader header;
  if (!kit::ReadPcxHeader(data, size, header)) return std::nullopt;
  const size_t width = size_t{header.xmax} + 1;
  const size_t height = size_t{header.ymax} + 1;
  if (header.xmin != 0 || header.ymin != 0 || header.bytesPerLine != width ||
      width * height > kLargestReferencePixels) {
    return std::nullopt;
  }
  kit::PcxDecoded decoded;
  std::string error;
  if (!kit::DecodePcx(data, size, decoded, error)) return std::nullopt;
  return decoded;
}

// The colour the reference puts at screen pixel (x, y) of a picture drawn at `rect`.
inline uint8_t ReferencePixel(const kit::PcxDecoded& reference, const PictureRect& rect, int64_t x,
                              int64_t y) {
  const auto column = static_cast<size_t>(x - rect.x1);
  const auto row = static_cast<size_t>(y - rect.y1);
  return reference.image.pixels[row * static_cast<size_t>(reference.image.width) + column];
}

// The palette the decoder left for the program, against the reference's 8-bit components; only a
// picture whose palette marker follows its data has one to compare.
inline bool PaletteMatchesReference(const kit::PcxDecoded& reference) {
  if (!reference.markerAfterData) return true;
  const Palette& palette = Records().palette.PaletteBuffer;
  for (size_t i = 0; i < palette.size(); ++i) {
    if (palette[i] != reference.image.palette[i] >> 2) return false;
  }
  return true;
}

// The input as the content file's picture area, and what the kit's decoder makes of it.
inline std::optional<kit::PcxDecoded> InstallPicture(const uint8_t* data, size_t& size) {
  size = std::min(size, static_cast<size_t>(kPictureAreaSize));
  WriteWholeFile(kArchiveFileName, data, size);
  return ReferenceDecode(data, size);
}

}  // namespace tl2::fuzz
