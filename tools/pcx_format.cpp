#include "pcx_format.h"

#include <algorithm>

namespace tl2::kit {

namespace {

constexpr uint8_t kManufacturer = 10;
constexpr uint8_t kVersion = 5;
constexpr uint8_t kRunLengthEncoding = 1;
constexpr uint8_t kBitsPerPixel = 8;
constexpr uint8_t kRunFlag = 0xC0;
constexpr int kLongestRun = 63;
constexpr uint16_t kDotsPerInch = 72;
// Pictures bigger than this are not pictures of this magazine; refusing them keeps a damaged
// size field from asking for gigabytes.
constexpr size_t kLargestPixelCount = 4096 * 4096;

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void PutLe16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

// One stretch of equal pixels within a line, at most kLongestRun long.
struct Run {
  uint8_t value;
  int count;
  int cost;  // bytes it is written with
};

int ShortestCost(const Run& run) {
  return (run.count == 1 && run.value < kRunFlag) ? 1 : 2;
}
int LongestCost(const Run& run) {
  return 2 * run.count;
}

// Lines are padded to an even byte count, as the format asks; the padding repeats the last pixel.
int BytesPerLine(int width) {
  return width + (width % 2);
}

std::vector<Run> SplitIntoRuns(const IndexedImage& image) {
  std::vector<Run> runs;
  const int lineBytes = BytesPerLine(image.width);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* line = image.pixels.data() + static_cast<size_t>(y) * image.width;
    for (int x = 0; x < lineBytes;) {
      const uint8_t value = line[std::min(x, image.width - 1)];
      int count = 1;
      while (x + count < lineBytes && count < kLongestRun &&
             line[std::min(x + count, image.width - 1)] == value) {
        ++count;
      }
      Run run{value, count, 0};
      run.cost = ShortestCost(run);
      runs.push_back(run);
      x += count;
    }
  }
  return runs;
}

// Writes one run in exactly run.cost bytes. Values below C0h may be written bare; others need
// a run byte each time. A cost between the shortest and 2 × count is always reachable for bare
// values, and every even one for the others.
void WriteRun(const Run& run, std::vector<uint8_t>& out) {
  auto putRun = [&out, &run](int count) {
    out.push_back(static_cast<uint8_t>(kRunFlag | count));
    out.push_back(run.value);
  };
  if (run.value >= kRunFlag || run.cost < run.count) {
    const int bare = run.value < kRunFlag ? run.cost % 2 : 0;
    const int pieces = (run.cost - bare) / 2;
    // The first piece takes what the others, one pixel each, leave.
    const int left = run.count - bare;
    putRun(left - (pieces - 1));
    for (int i = 1; i < pieces; ++i) putRun(1);
    for (int i = 0; i < bare; ++i) out.push_back(run.value);
    return;
  }
  const int runsOfOne = run.cost - run.count;
  for (int i = 0; i < runsOfOne; ++i) putRun(1);
  for (int i = runsOfOne; i < run.count; ++i) out.push_back(run.value);
}

std::vector<uint8_t> Header(const IndexedImage& image) {
  std::vector<uint8_t> out(kPcxHeaderSize, 0);
  out[0] = kManufacturer;
  out[1] = kVersion;
  out[2] = kRunLengthEncoding;
  out[3] = kBitsPerPixel;
  PutLe16(out, 8, static_cast<uint16_t>(image.width - 1));
  PutLe16(out, 10, static_cast<uint16_t>(image.height - 1));
  PutLe16(out, 12, kDotsPerInch);
  PutLe16(out, 14, kDotsPerInch);
  out[65] = 1;  // planes
  PutLe16(out, 66, static_cast<uint16_t>(BytesPerLine(image.width)));
  PutLe16(out, 68, 1);  // colour palette
  return out;
}

std::vector<uint8_t> Assemble(const IndexedImage& image, const std::vector<Run>& runs) {
  std::vector<uint8_t> out = Header(image);
  for (const Run& run : runs) WriteRun(run, out);
  out.push_back(kPcxPaletteMarker);
  out.insert(out.end(), image.palette.begin(), image.palette.end());
  return out;
}

size_t RunBytes(const std::vector<Run>& runs) {
  size_t total = 0;
  for (const Run& run : runs) total += static_cast<size_t>(run.cost);
  return total;
}

// Gives the runs `extra` more bytes in all, even steps first, then single bytes to bare values.
bool Lengthen(std::vector<Run>& runs, size_t extra) {
  for (Run& run : runs) {
    if (extra == 0) break;
    size_t room = static_cast<size_t>(LongestCost(run) - run.cost);
    room = std::min(room, extra) & ~static_cast<size_t>(1);
    run.cost += static_cast<int>(room);
    extra -= room;
  }
  for (Run& run : runs) {
    if (extra == 0) break;
    if (run.value < kRunFlag && run.cost < LongestCost(run)) {
      ++run.cost;
      --extra;
    }
  }
  return extra == 0;
}

bool DecodeImageData(const uint8_t* bytes, size_t size, PcxDecoded& out, std::string& error) {
  const int width = out.image.width;
  const size_t lineBytes = out.header.bytesPerLine;
  const size_t total = lineBytes * static_cast<size_t>(out.image.height);
  size_t at = kPcxHeaderSize;
  size_t done = 0;
  while (done < total) {
    if (at >= size) {
      error = "the image data ends before the picture is complete";
      return false;
    }
    uint8_t value = bytes[at++];
    size_t count = 1;
    if (value >= kRunFlag) {
      count = value & 0x3F;
      if (at >= size) {
        error = "the image data ends before the picture is complete";
        return false;
      }
      value = bytes[at++];
    }
    for (; count > 0 && done < total; --count, ++done) {
      const size_t x = done % lineBytes;
      if (x < static_cast<size_t>(width)) {
        out.image.pixels[(done / lineBytes) * width + x] = value;
      }
    }
  }
  out.dataEnd = at;
  return true;
}

void FindPalette(const uint8_t* bytes, size_t size, PcxDecoded& out) {
  out.markerAfterData =
      out.dataEnd + kPcxTrailerSize <= size && bytes[out.dataEnd] == kPcxPaletteMarker;
  out.paletteAtEnd = size >= kPcxHeaderSize + kPcxTrailerSize &&
                     bytes[size - kPcxTrailerSize] == kPcxPaletteMarker;
  size_t from = 0;
  if (out.markerAfterData) {
    from = out.dataEnd + 1;
  } else if (out.paletteAtEnd) {
    from = size - kPcxPaletteSize;
  } else {
    return;
  }
  std::copy(bytes + from, bytes + from + kPcxPaletteSize, out.image.palette.begin());
}

}  // namespace

bool ReadPcxHeader(const uint8_t* bytes, size_t size, PcxHeader& header) {
  if (size < kPcxHeaderSize) return false;
  header.manufacturer = bytes[0];
  header.version = bytes[1];
  header.encoding = bytes[2];
  header.bitsPerPixel = bytes[3];
  header.xmin = Le16(bytes + 4);
  header.ymin = Le16(bytes + 6);
  header.xmax = Le16(bytes + 8);
  header.ymax = Le16(bytes + 10);
  header.planes = bytes[65];
  header.bytesPerLine = Le16(bytes + 66);
  return true;
}

bool IsMagazinePcx(const PcxHeader& header) {
  return header.manufacturer == kManufacturer && header.version == kVersion &&
         header.encoding == kRunLengthEncoding && header.bitsPerPixel == kBitsPerPixel &&
         header.planes == 1;
}

bool DecodePcx(const uint8_t* bytes, size_t size, PcxDecoded& out, std::string& error) {
  if (!ReadPcxHeader(bytes, size, out.header)) {
    error = "shorter than a PCX header";
    return false;
  }
  const PcxHeader& h = out.header;
  if (!IsMagazinePcx(h)) {
    error = "not a PCX of version 5 with 8 bits in one plane";
    return false;
  }
  if (h.xmin > h.xmax || h.ymin > h.ymax) {
    error = "the header's picture size is negative";
    return false;
  }
  const size_t width = static_cast<size_t>(h.xmax - h.xmin) + 1;
  const size_t height = static_cast<size_t>(h.ymax - h.ymin) + 1;
  if (width * height > kLargestPixelCount || h.bytesPerLine < width) {
    error = "an absurd picture size in the header (" + std::to_string(width) + "x" +
            std::to_string(height) + ", " + std::to_string(h.bytesPerLine) + " bytes per line)";
    return false;
  }
  out.image.width = static_cast<int>(width);
  out.image.height = static_cast<int>(height);
  out.image.pixels.assign(width * height, 0);
  if (!DecodeImageData(bytes, size, out, error)) return false;
  FindPalette(bytes, size, out);
  if (!out.markerAfterData && !out.paletteAtEnd) {
    error = "no 0Ch marker and palette after the image data";
    return false;
  }
  return true;
}

std::vector<uint8_t> EncodePcx(const IndexedImage& image) {
  return Assemble(image, SplitIntoRuns(image));
}

size_t ShortestPcxSize(const IndexedImage& image) {
  return kPcxHeaderSize + RunBytes(SplitIntoRuns(image)) + kPcxTrailerSize;
}

bool EncodePcxToLength(const IndexedImage& image, size_t length, std::vector<uint8_t>& out,
                       std::string& error) {
  std::vector<Run> runs = SplitIntoRuns(image);
  const size_t shortest = kPcxHeaderSize + RunBytes(runs) + kPcxTrailerSize;
  if (shortest > length) {
    error = "needs at least " + std::to_string(shortest) + " bytes as PCX, more than the " +
            std::to_string(length) + " of its slot";
    return false;
  }
  if (!Lengthen(runs, length - shortest)) {
    error = "cannot be written in exactly " + std::to_string(length) +
            " bytes (too few pixels to spread the image data over)";
    return false;
  }
  out = Assemble(image, runs);
  return true;
}

}  // namespace tl2::kit
