// Scan-out: what the monitor shows of the emulated card, as an RGB image at the mode's own
// resolution (640×400 for text, 640×480, 320×200), with the mouse driver's pointer on top.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

class Vga;
class MouseDriver;

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
};

// A 6-bit DAC component as 8 bits, the way common decoders widen it.
constexpr uint8_t WidenComponent(uint8_t c) {
  return static_cast<uint8_t>(((c & 0x3F) << 2) | ((c & 0x3F) >> 4));
}

// Draws the picture the card puts out at retrace number `frames` (the text cursor and blinking
// characters follow it). The pointer is drawn when `mouse` shows it in a mode it knows.
void ScanOut(const Vga& vga, const MouseDriver* mouse, uint64_t frames, Frame& out);

}  // namespace pc
