// Namespace: tl2::kit.
// FLI animations (magic 0xAF11): the header fields the magazine uses, a walk over the frames,
// and padding to a slot's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tl2::kit {

inline constexpr uint16_t kFliMagic = 0xAF11;
inline constexpr uint16_t kFliFrameMagic = 0xF1FA;
inline constexpr size_t kFliHeaderSize = 128;
inline constexpr size_t kFliFrameHeaderSize = 16;

struct FliHeader {
  uint32_t size = 0;
  uint16_t magic = 0;
  uint16_t frames = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t speed = 0;
};

bool ReadFliHeader(const uint8_t* bytes, size_t size, FliHeader& header);

// Walks the header's frames and the ring frame after them; on success `end` is the offset of
// the first byte after the ring frame. Fails with a reason on a wrong magic, a frame without its
// magic, or a frame that runs past `size`.
bool WalkFliFrames(const uint8_t* bytes, size_t size, size_t& end, std::string& error);

// Makes `fli` exactly `length` bytes long: zero bytes after the ring frame, with the header's
// size field counting them. Fails if the animation is damaged or longer than `length`.
bool PadFli(std::vector<uint8_t>& fli, size_t length, std::string& error);

}  // namespace tl2::kit
