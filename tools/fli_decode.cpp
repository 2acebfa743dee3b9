#include "fli_decode.h"

#include <algorithm>

#include "fli_format.h"

namespace tl2::kit {
namespace {

constexpr uint16_t kColorChunk = 11;
constexpr uint16_t kLcChunk = 12;
constexpr uint16_t kBlackChunk = 13;
constexpr uint16_t kBrunChunk = 15;
constexpr uint16_t kCopyChunk = 16;
constexpr size_t kChunkHeaderSize = 6;

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A frame's chunk data with a read position that never passes its end.
class FrameReader {
 public:
  FrameReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Has(size_t n) const { return position_ + n <= size_; }
  uint8_t Byte() { return Has(1) ? data_[position_++] : 0; }
  uint16_t Word() {
    const uint8_t lo = Byte();
    return static_cast<uint16_t>(lo | Byte() << 8);
  }
  size_t Position() const { return position_; }
  void Skip(size_t n) { position_ = std::min(size_, position_ + n); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

class Screen {
 public:
  explicit Screen(IndexedImage& image) : image_(image) {}
  void Put(int row, int column, uint8_t value) {
    if (row < 0 || row >= kFliHeight || column < 0 || column >= kFliWidth) return;
    image_.pixels[static_cast<size_t>(row) * kFliWidth + column] = value;
  }
  void Clear() { std::fill(image_.pixels.begin(), image_.pixels.end(), 0); }
  void SetColour(int index, uint8_t r, uint8_t g, uint8_t b) {
    const auto widen = [](uint8_t c) {
      c &= 0x3F;
      return static_cast<uint8_t>(c << 2 | c >> 4);
    };
    const size_t at = static_cast<size_t>(index & 0xFF) * 3;
    image_.palette[at] = widen(r);
    image_.palette[at + 1] = widen(g);
    image_.palette[at + 2] = widen(b);
  }

 private:
  IndexedImage& image_;
};

void DecodeColor(FrameReader& in, Screen& screen) {
  int index = 0;
  for (uint16_t packets = in.Word(); packets > 0 && in.Has(2); --packets) {
    index += in.Byte();
    int count = in.Byte();
    if (count == 0) count = 256;
    for (; count > 0 && in.Has(3); --count, ++index) {
      const uint8_t r = in.Byte();
      const uint8_t g = in.Byte();
      screen.SetColour(index, r, g, in.Byte());
    }
  }
}

void DecodeLc(FrameReader& in, Screen& screen) {
  int row = in.Word();
  for (uint16_t rows = in.Word(); rows > 0 && in.Has(1); --rows, ++row) {
    int column = 0;
    for (uint8_t packets = in.Byte(); packets > 0 && in.Has(2); --packets) {
      column += in.Byte();
      const auto size = static_cast<int8_t>(in.Byte());
      if (size < 0) {
        const uint8_t value = in.Byte();
        for (int i = 0; i < -size; ++i) screen.Put(row, column++, value);
      } else {
        for (int i = 0; i < size && in.Has(1); ++i) screen.Put(row, column++, in.Byte());
      }
    }
  }
}

void DecodeBrun(FrameReader& in, Screen& screen) {
  for (int row = 0; row < kFliHeight && in.Has(1); ++row) {
    int column = 0;
    for (uint8_t packets = in.Byte(); packets > 0 && in.Has(1); --packets) {
      const auto count = static_cast<int8_t>(in.Byte());
      if (count > 0) {
        const uint8_t value = in.Byte();
        for (int i = 0; i < count; ++i) screen.Put(row, column++, value);
      } else {
        for (int i = 0; i < -count && in.Has(1); ++i) screen.Put(row, column++, in.Byte());
      }
    }
  }
}

void DecodeCopy(FrameReader& in, Screen& screen) {
  for (int p = 0; p < kFliWidth * kFliHeight && in.Has(1); ++p) {
    screen.Put(p / kFliWidth, p % kFliWidth, in.Byte());
  }
}

// Decodes the frame's chunks; a chunk of another type stops the frame, as in the player.
void DecodeChunks(FrameReader& in, uint16_t chunks, Screen& screen) {
  for (; chunks > 0 && in.Has(kChunkHeaderSize); --chunks) {
    const size_t start = in.Position();
    in.Skip(4);
    const uint16_t type = in.Word();
    switch (type) {
      case kColorChunk:
        DecodeColor(in, screen);
        break;
      case kLcChunk:
        DecodeLc(in, screen);
        break;
      case kBlackChunk:
        screen.Clear();
        break;
      case kBrunChunk:
        DecodeBrun(in, screen);
        break;
      case kCopyChunk:
        DecodeCopy(in, screen);
        break;
      default:
        return;
    }
    if (in.Position() == start) return;
  }
}

}  // namespace

bool DecodeFliFrames(const uint8_t* bytes, size_t size,
                     const std::function<void(int, const IndexedImage&)>& shown,
                     std::string& error) {
  FliHeader header;
  if (!ReadFliHeader(bytes, size, header) || header.magic != kFliMagic) {
    error = "not an FLI animation (magic 0xAF11)";
    return false;
  }
  IndexedImage image;
  image.width = kFliWidth;
  image.height = kFliHeight;
  image.pixels.assign(static_cast<size_t>(kFliWidth) * kFliHeight, 0);
  Screen screen(image);
  size_t at = kFliHeaderSize;
  for (int frame = 1; frame <= header.frames; ++frame) {
    if (at + kFliFrameHeaderSize > size) {
      error = "frame " + std::to_string(frame) + " runs past the end of the file";
      return false;
    }
    const uint32_t frameSize = Le32(bytes + at);
    if (frameSize < kFliFrameHeaderSize || frameSize > size - at) {
      error = "frame " + std::to_string(frame) + " runs past the end of the file";
      return false;
    }
    FrameReader in(bytes + at + kFliFrameHeaderSize, frameSize - kFliFrameHeaderSize);
    DecodeChunks(in, Le16(bytes + at + 6), screen);
    shown(frame, image);
    at += frameSize;
  }
  return true;
}

}  // namespace tl2::kit
