#include "fli_format.h"

namespace tl2::kit {

namespace {

constexpr size_t kSizeOffset = 0;
constexpr size_t kMagicOffset = 4;
constexpr size_t kFramesOffset = 6;
constexpr size_t kWidthOffset = 8;
constexpr size_t kHeightOffset = 10;
constexpr size_t kSpeedOffset = 16;
constexpr size_t kFrameMagicOffset = 4;

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

bool ReadFliHeader(const uint8_t* bytes, size_t size, FliHeader& header) {
  if (size < kFliHeaderSize) return false;
  header.size = Le32(bytes + kSizeOffset);
  header.magic = Le16(bytes + kMagicOffset);
  header.frames = Le16(bytes + kFramesOffset);
  header.width = Le16(bytes + kWidthOffset);
  header.height = Le16(bytes + kHeightOffset);
  header.speed = Le16(bytes + kSpeedOffset);
  return true;
}

bool WalkFliFrames(const uint8_t* bytes, size_t size, size_t& end, std::string& error) {
  FliHeader header;
  if (!ReadFliHeader(bytes, size, header)) {
    error = "shorter than an FLI header";
    return false;
  }
  if (header.magic != kFliMagic) {
    error = "no FLI magic 0xAF11";
    return false;
  }
  size_t at = kFliHeaderSize;
  // The header's frames, then the ring frame that leads back to the first.
  for (int frame = 1; frame <= header.frames + 1; ++frame) {
    if (at + kFliFrameHeaderSize > size) {
      error = "frame " + std::to_string(frame) + " lies past the end";
      return false;
    }
    const uint32_t frameSize = Le32(bytes + at);
    if (Le16(bytes + at + kFrameMagicOffset) != kFliFrameMagic || frameSize < kFliFrameHeaderSize ||
        frameSize > size - at) {
      error = "frame " + std::to_string(frame) + " is damaged (magic or size)";
      return false;
    }
    at += frameSize;
  }
  end = at;
  return true;
}

bool PadFli(std::vector<uint8_t>& fli, size_t length, std::string& error) {
  size_t end = 0;
  if (!WalkFliFrames(fli.data(), fli.size(), end, error)) return false;
  if (end > length) {
    error = "its frames take " + std::to_string(end) + " bytes, more than the " +
            std::to_string(length) + " of its slot";
    return false;
  }
  fli.resize(end);
  fli.resize(length, 0);
  for (size_t i = 0; i < 4; ++i) {
    fli[kSizeOffset + i] = static_cast<uint8_t>((length >> (8 * i)) & 0xFF);
  }
  return true;
}

}  // namespace tl2::kit
