/*
 * Turns video memory into a frame of 32-bit colours. ScanOut sizes the frame, fills it with zero
 * if the display is off, and otherwise builds the colour tables once and hands over to the scanner
 * for the mode. The graphics scanners gather a row of colour indices, lay the mouse pointer over
 * it and only then look up colours, because the pointer's masks work on indices. Text mode writes
 * colours directly and takes its blinking from the retrace count.
 */
#include "platform/scanout.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/font.h"
#include "platform/mouse_driver.h"
#include "platform/vga.h"

namespace pc {

namespace {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kCursorFirstRow = 14;
constexpr uint64_t kBlinkFramesPerPhase = 16;
constexpr uint64_t kCursorFramesPerPhase = 8;
constexpr int kPlanarBytesPerLine = 80;
constexpr int kPointerSize = 16;
// Sizes the row buffers of the graphics scanners, so it must be at least the widest width SizeFor
// sets.
constexpr int kMaxWidth = 640;
// Wraps addresses correctly only while the memory size is a power of two.
constexpr uint32_t kAddressMask = kVideoMemorySize - 1;

using ColourTable = std::array<uint32_t, 256>;

uint32_t RgbOf(const std::array<uint8_t, 3>& c) {
  return (uint32_t{WidenComponent(c[0])} << 16) | (uint32_t{WidenComponent(c[1])} << 8) |
         WidenComponent(c[2]);
}

// The colours of the 256 DAC entries, built once a frame.
ColourTable DacColours(const Vga& vga) {
  ColourTable table;
  const auto& dac = vga.Dac();
  for (size_t i = 0; i < table.size(); ++i) table[i] = RgbOf(dac[i]);
  return table;
}

// The colours of the 16 attribute indices: through the attribute palette to the DAC.
ColourTable AttributeColours(const Vga& vga, const ColourTable& dac) {
  // The 16 colours repeat through all 256 entries, so a row byte of any value has a colour. The
  // 0x3F mask keeps the lookup within the first 64 DAC entries.
  ColourTable table{};
  const auto& palette = vga.AttributePalette();
  for (size_t i = 0; i < table.size(); ++i) table[i] = dac[palette[i & 0x0F] & 0x3F];
  return table;
}

// One byte of plane p as the colour-index bits of eight pixels: pixel k (from the left) is byte k
// of the result and holds bit p.
using PlaneExpansion = std::array<std::array<uint64_t, 256>, 4>;

// Each plane sets a different bit of the pixel bytes, so four lookups can simply be ORed. Plane 2
// with byte 0x81 lights pixels 0 and 7, giving 0x0400000000000004.
constexpr PlaneExpansion MakePlaneExpansion() {
  PlaneExpansion table{};
  for (int p = 0; p < 4; ++p) {
    for (int b = 0; b < 256; ++b) {
      uint64_t pixels = 0;
      for (int k = 0; k < 8; ++k) {
        if ((b >> (7 - k)) & 1) pixels |= uint64_t{1} << (8 * k + p);
      }
      table[p][b] = pixels;
    }
  }
  return table;
}

constexpr PlaneExpansion kPlaneExpansion = MakePlaneExpansion();

// The mouse pointer, as it is laid over one row of colour indices.
struct PointerOverlay {
  bool active = false;
  int left = 0;
  int top = 0;
  uint8_t xorColour = 0;
  const PointerShape* shape = nullptr;
};

// The returned overlay stays inactive when the pointer is hidden or the mode is neither of the two
// handled here.
PointerOverlay OverlayFor(const Vga& vga, const MouseDriver* mouse) {
  PointerOverlay overlay;
  if (mouse == nullptr || !mouse->PointerVisible()) return overlay;
  const VideoMode mode = vga.Mode();
  if (mode != VideoMode::kPlanar640x480 && mode != VideoMode::kPacked320x200) return overlay;
  const bool halfWidth = mode == VideoMode::kPacked320x200;  // the driver counts 640 columns
  overlay.active = true;
  overlay.shape = &mouse->Shape();
  // Only the column is halved, so driver column 639 lands on pixel 319. The hot spot is subtracted
  // afterwards, in screen pixels, and may make the left or top edge negative.
  overlay.left = (halfWidth ? mouse->X() / 2 : mouse->X()) - overlay.shape->hotX;
  overlay.top = mouse->Y() - overlay.shape->hotY;
  // Inverts all the bits of an index: eight in the packed mode, four in the planar one, where
  // indices stay below 16.
  overlay.xorColour = halfWidth ? 0xFF : 0x0F;
  return overlay;
}

void CompositePointer(const PointerOverlay& overlay, int y, int width, uint8_t* row) {
  if (!overlay.active) return;
  const int r = y - overlay.top;
  if (r < 0 || r >= kPointerSize) return;
  const uint16_t screen = overlay.shape->screenMask[r];
  const uint16_t pointer = overlay.shape->pointerMask[r];
  // Clips to the row: left = -3 starts at mask column 3, and left = 630 on a 640-pixel row stops
  // before column 10. A pointer wholly outside gives an empty range.
  const int first = std::max(0, -overlay.left);
  const int last = std::min(kPointerSize, width - overlay.left);
  for (int c = first; c < last; ++c) {
    const auto bit = static_cast<uint16_t>(0x8000 >> c);
    uint8_t& index = row[overlay.left + c];
    // AND comes before XOR, which gives four results: a set screen bit alone keeps the pixel, both
    // bits set invert it, both clear give index 0, and a pointer bit alone gives xorColour.
    if ((screen & bit) == 0) index = 0;
    if ((pointer & bit) != 0) index ^= overlay.xorColour;
  }
}

void MapRow(const uint8_t* row, int width, const ColourTable& colours, uint32_t* out) {
  for (int x = 0; x < width; ++x) out[x] = colours[row[x]];
}

void ScanPlanar(const Vga& vga, const PointerOverlay& overlay, const ColourTable& colours,
                Frame& out) {
  const uint8_t* memory = vga.Memory().data();
  std::array<uint8_t, kMaxWidth> row;
  for (int y = 0; y < out.height; ++y) {
    // The four planes' bytes lie side by side, so four bytes describe eight pixels and a line
    // takes 320 bytes.
    const uint8_t* cell = memory + 4 * y * kPlanarBytesPerLine;
    for (int xb = 0; xb < kPlanarBytesPerLine; ++xb, cell += 4) {
      const uint64_t pixels = kPlaneExpansion[0][cell[0]] | kPlaneExpansion[1][cell[1]] |
                              kPlaneExpansion[2][cell[2]] | kPlaneExpansion[3][cell[3]];
      for (int k = 0; k < 8; ++k) row[8 * xb + k] = static_cast<uint8_t>(pixels >> (8 * k));
    }
    CompositePointer(overlay, y, out.width, row.data());
    MapRow(row.data(), out.width, colours, &out.pixels[static_cast<size_t>(y) * out.width]);
  }
}

void ScanPacked(const Vga& vga, const PointerOverlay& overlay, const ColourTable& colours,
                Frame& out) {
  const uint8_t* memory = vga.Memory().data();
  // The display start counts units of four bytes.
  const uint32_t base = vga.LatchedDisplayStart() * 4;
  const auto width = static_cast<uint32_t>(out.width);
  std::array<uint8_t, kMaxWidth> row;
  for (int y = 0; y < out.height; ++y) {
    const uint32_t address = (base + static_cast<uint32_t>(y) * width) & kAddressMask;
    // A line that runs past the end of video memory continues at its start.
    const uint32_t before = std::min(width, kVideoMemorySize - address);
    // With 100 bytes left before the end and a width of 320, this copies 100 and the next call
    // 220; for a line that fits, the second length is zero.
    std::memcpy(row.data(), memory + address, before);
    std::memcpy(row.data() + before, memory, width - before);
    CompositePointer(overlay, y, out.width, row.data());
    MapRow(row.data(), out.width, colours, &out.pixels[static_cast<size_t>(y) * out.width]);
  }
}

struct TextPhase {
  bool blinkingShown;  // characters with attribute bit 7 show their foreground
  bool cursorShown;
  int cursorCell;
};

TextPhase PhaseOf(const Vga& vga, uint64_t frames) {
  TextPhase phase{};
  // Blinking characters show for frames 0–15 and hide for 16–31; the cursor switches twice as
  // often, every 8 frames.
  phase.blinkingShown = (frames / kBlinkFramesPerPhase) % 2 == 0;
  phase.cursorShown = vga.CursorShown() && (frames / kCursorFramesPerPhase) % 2 == 0;
  phase.cursorCell = vga.CursorLocation();
  return phase;
}

void ScanText(const Vga& vga, uint64_t frames, const ColourTable& colours, Frame& out) {
  const uint8_t* memory = vga.Memory().data();
  const TextPhase phase = PhaseOf(vga, frames);
  for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
    const uint8_t character = memory[4 * cell];
    const uint8_t attribute = memory[4 * cell + 1];
    const uint32_t foreground = colours[attribute & 0x0F];
    // Bit 7 means blinking, which leaves three bits for the background: attribute 0x9E is colour
    // 14 on colour 1, blinking.
    const uint32_t background = colours[(attribute >> 4) & 0x07];
    const bool glyphShown = (attribute & 0x80) == 0 || phase.blinkingShown;
    const bool cursorHere = phase.cursorShown && cell == phase.cursorCell;
    const uint8_t* glyph = Glyph8x16(character);
    // The cell's top left pixel: cell 81 is row 1, column 1, so it starts at 16 * 640 + 8 = 10248.
    uint32_t* target =
        &out.pixels[static_cast<size_t>(cell / kTextColumns) * kCellHeight * out.width +
                    static_cast<size_t>(cell % kTextColumns) * kCellWidth];
    for (int gy = 0; gy < kCellHeight; ++gy, target += out.width) {
      uint8_t bits = glyphShown ? glyph[gy] : 0;
      // Set after the glyph's bits, so the cursor's two rows show in the foreground colour even
      // while a blinking character is hidden.
      if (cursorHere && gy >= kCursorFirstRow) bits = 0xFF;
      for (int k = 0; k < kCellWidth; ++k)
        target[k] = ((bits << k) & 0x80) ? foreground : background;
    }
  }
}

// Must run before a scanner, since the scanners index the pixels by these dimensions without
// checking the buffer's size.
void SizeFor(VideoMode mode, Frame& out) {
  switch (mode) {
    case VideoMode::kText80x25:
      out.width = kTextColumns * kCellWidth;
      out.height = kTextRows * kCellHeight;
      break;
    case VideoMode::kPacked320x200:
      out.width = 320;
      out.height = 200;
      break;
    case VideoMode::kPlanar640x480:
    case VideoMode::kPacked640x480:
      out.width = 640;
      out.height = 480;
      break;
  }
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
}

}  // namespace

void ScanOut(const Vga& vga, const MouseDriver* mouse, uint64_t frames, Frame& out) {
  SizeFor(vga.Mode(), out);
  // Tested after sizing, so a blanked frame still has the mode's dimensions.
  if (!vga.DisplayEnabled()) {
    std::fill(out.pixels.begin(), out.pixels.end(), 0u);
    return;
  }
  const ColourTable dac = DacColours(vga);
  const PointerOverlay overlay = OverlayFor(vga, mouse);
  switch (vga.Mode()) {
    case VideoMode::kText80x25:
      ScanText(vga, frames, AttributeColours(vga, dac), out);
      break;
    case VideoMode::kPlanar640x480:
      ScanPlanar(vga, overlay, AttributeColours(vga, dac), out);
      break;
    case VideoMode::kPacked320x200:
    case VideoMode::kPacked640x480:
      // Packed pixels hold DAC indices, so they use that table directly, without the attribute
      // palette.
      ScanPacked(vga, overlay, dac, out);
      break;
  }
}

}  // namespace pc
