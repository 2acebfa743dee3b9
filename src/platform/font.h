// The character ROM of the emulated card: code page 437 in 8×8 cells (graphics text) and in 8×16
// cells (text mode). Each glyph is one byte a row, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

namespace pc {

// 8 bytes: the 8×8 glyph of `c`.
const uint8_t* Glyph8x8(uint8_t c);
// 16 bytes: the 8×16 glyph of `c`.
const uint8_t* Glyph8x16(uint8_t c);
// 2,048 bytes: the 8×8 table for characters 0–255, as the video BIOS hands it out (1130h).
const uint8_t* FontTable8x8();

}  // namespace pc
