// Namespace: tl2::kit.
// PCX pictures as the magazine stores them: version 5, 8 bits, one plane, run-length coded within
// each line, the 0Ch marker and a 768-byte palette after the image data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "png_image.h"

namespace tl2::kit {

inline constexpr size_t kPcxHeaderSize = 128;
inline constexpr uint8_t kPcxPaletteMarker = 0x0C;
inline constexpr size_t kPcxPaletteSize = 768;
// The marker and the palette that follow the image data.
inline constexpr size_t kPcxTrailerSize = 1 + kPcxPaletteSize;

// The header fields a reader needs.
struct PcxHeader {
  uint8_t manufacturer = 0;
  uint8_t version = 0;
  uint8_t encoding = 0;
  uint8_t bitsPerPixel = 0;
  uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  uint8_t planes = 0;
  uint16_t bytesPerLine = 0;
};

// What a decode found besides the image: where the image data ended and where the palette was.
struct PcxDecoded {
  IndexedImage image;
  PcxHeader header;
  size_t dataEnd = 0;            // offset of the first byte after the image data
  bool markerAfterData = false;  // 0Ch right after the image data, 768 bytes left after it
  bool paletteAtEnd = false;     // 0Ch exactly 769 bytes before the end
};

// Reads the 128-byte header; false if there are fewer bytes.
bool ReadPcxHeader(const uint8_t* bytes, size_t size, PcxHeader& header);

// True for the signature 10, 5, 1, 8 and one plane.
bool IsMagazinePcx(const PcxHeader& header);

// Decodes a whole PCX held in `bytes`. Runs may cross line ends (the magazine's decoders allow
// it). Fails with a one-line reason on a wrong signature, an unusable size, image data that ends
// early or a missing palette.
bool DecodePcx(const uint8_t* bytes, size_t size, PcxDecoded& out, std::string& error);

// The shortest encoding of `image`: header, runs within each line, marker, palette.
std::vector<uint8_t> EncodePcx(const IndexedImage& image);

// Encodes `image` into exactly `length` bytes by writing runs less compactly, so that the marker
// and palette follow the image data and end the file. Fails (with the shortest size named) if the
// image does not fit or the length cannot be reached exactly.
bool EncodePcxToLength(const IndexedImage& image, size_t length, std::vector<uint8_t>& out,
                       std::string& error);

// Size of the shortest encoding of `image`, header and palette included.
size_t ShortestPcxSize(const IndexedImage& image);

}  // namespace tl2::kit
