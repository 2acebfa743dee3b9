// The two PCX decoders, which draw a picture of the picture area straight from the program file
// into video memory through a 500-byte buffer: one for the 640×480 16-colour planar screen, one for
// the 256-colour packed screens. Both leave the picture's palette in PaletteBuffer and never touch
// the DAC; the caller keeps the DAC dark while they draw.
//
// Pixels outside the screen are read and dropped, so a damaged header cannot reach past the video
// memory of the mode; a file that ends early stops the drawing where the data ends. A run byte with
// a count of 0 (C0h) consumes its value byte and puts nothing.
#pragma once

#include <cstdint>

namespace tl2 {

inline constexpr int kPcxReadBufferSize = 500;

// Draws the picture at PictureParams.position with its top-left corner at (xOffset, yOffset).
// Only the low four bits of a pixel reach the screen. Leaves the graphics controller in write
// mode 2 with the last bit mask.
void DecodePcxPlanar();

// Draws onto the 256-colour mode already set: lineWidth 320 for the standard mode, 640 for the
// card's mode (through its bank window, or pixel by pixel through the BIOS for the VESA card).
// Leaves bank 0 selected.
void DecodePcx256();

// The whole-screen picture at `position` on the 16-colour screen, drawn while entries 1–15 are
// black; the caller fades the palette in.
void ShowPicture16(uint32_t position);

}  // namespace tl2
