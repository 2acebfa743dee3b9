// Namespace: tl2::kit.
// Decodes an FLI animation frame by frame the way the magazine's player does: the five chunk types
// COLOR, LC, BLACK, BRUN and COPY, chunks found by decoding rather than by their size fields, the
// ring frame never shown. Runs that would leave the 320×200 screen or read past their frame's data
// are cut there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "png_image.h"

namespace tl2::kit {

inline constexpr int kFliWidth = 320;
inline constexpr int kFliHeight = 200;

// Calls `shown` with the frame number (1..N) and the screen after each frame of the header's
// count; the palette holds 8-bit components widened from the file's 6-bit ones. False with a
// reason when the header is not an FLI's or a frame runs past the end.
bool DecodeFliFrames(const uint8_t* bytes, size_t size,
                     const std::function<void(int, const IndexedImage&)>& shown,
                     std::string& error);

}  // namespace tl2::kit
