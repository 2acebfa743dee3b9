/*
 * Turns the state of an emulated VGA into a frame and compares single pixels with the colours they
 * should have. The tests set a mode, then change video memory, registers or the palette through
 * the same ports and BIOS calls a program would use, and scan the result out. Expected colours are
 * mostly looked up in the VGA's own palette and DAC, with a few fixed values to anchor them. A new
 * display start shows only once time has been advanced to a retrace, so those tests scan before
 * and after. The pointer tests pass their shape and position through the mouse driver, which the
 * scan-out then reads.
 */
#include "platform/scanout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/mouse_driver.h"
#include "platform/vga.h"
#include "platform/vga_ports.h"

namespace {

using pc::Frame;
using pc::MouseDriver;
using pc::Vga;

using pc::kAttributePort;
using pc::kCrtcIndexPort;
using pc::kInputStatusPort;

// The CRTC is reached through a pair of ports: the index port selects a register and the port
// after it takes the value.
void Crtc(Vga& vga, uint8_t index, uint8_t value) {
  vga.PortOut(kCrtcIndexPort, index);
  vga.PortOut(kCrtcIndexPort + 1, value);
}

// Packs three 6-bit DAC components as 0xRRGGBB; 63, 0, 32 give 0xFF0082.
uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return (uint32_t{pc::WidenComponent(r)} << 16) | (uint32_t{pc::WidenComponent(g)} << 8) |
         pc::WidenComponent(b);
}

uint32_t DacColour(const Vga& vga, uint8_t entry) {
  const auto& c = vga.Dac()[entry];
  return Rgb(c[0], c[1], c[2]);
}

// The colour a 16-colour index shows: attribute palette, then DAC.
uint32_t AttributeColour(const Vga& vga, uint8_t index) {
  return DacColour(vga, vga.AttributePalette()[index & 0x0F]);
}

// Pixels are stored row by row with no gap between rows. The cast comes first so that the product
// is computed as size_t.
uint32_t Pixel(const Frame& f, int x, int y) {
  return f.pixels[static_cast<size_t>(y) * f.width + x];
}

// The defaults leave out the pointer and take frame 0, a phase in which both blinking characters
// and the cursor are shown.
Frame Scan(const Vga& vga, const MouseDriver* mouse = nullptr, uint64_t frames = 0) {
  Frame f;
  pc::ScanOut(vga, mouse, frames, f);
  return f;
}

TEST(ScanOutTest, WidensSixBitComponentsOverTheFullRange) {
  // The expected values follow v * 4 + v / 16: repeating the top bits at the bottom makes 63 reach
  // 255, where a plain shift would stop at 252.
  EXPECT_EQ(pc::WidenComponent(0), 0x00);
  EXPECT_EQ(pc::WidenComponent(1), 0x04);
  EXPECT_EQ(pc::WidenComponent(21), 0x55);
  EXPECT_EQ(pc::WidenComponent(42), 0xAA);
  EXPECT_EQ(pc::WidenComponent(63), 0xFF);
}

TEST(ScanOutTest, PlanarPixelGoesThroughTheAttributePaletteToTheDac) {
  Vga vga;
  ASSERT_TRUE(vga.SetMode(0x12, 0));
  vga.BiosWritePixel(5, 9, 3);
  // Reading the input status port resets the attribute port to expect an index; without it the
  // next write could be taken as data.
  vga.PortIn(kInputStatusPort, 0);
  // Index 5 with bit 5 (0x20) set. That bit keeps the display on while the palette is changed;
  // 0x05 alone would blank the screen.
  vga.PortOut(kAttributePort, 0x25);
  // The second write to the same port is the data: palette entry 5 now points to DAC entry 0x2A,
  // which is given a colour of its own below.
  vga.PortOut(kAttributePort, 0x2A);
  const uint8_t rgb[3] = {63, 0, 32};
  vga.BiosWriteDacBlock(0x2A, 1, rgb);

  const Frame f = Scan(vga);
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 480);
  EXPECT_EQ(Pixel(f, 9, 3), 0xFF0082u);
  EXPECT_EQ(Pixel(f, 8, 3), 0u);
  EXPECT_EQ(Pixel(f, 10, 3), 0u);
  EXPECT_EQ(Pixel(f, 9, 2), 0u);
}

TEST(ScanOutTest, PlanarIndexCombinesAllFourPlanes) {
  Vga vga;
  ASSERT_TRUE(vga.SetMode(0x12, 0));
  // Sixteen neighbouring pixels cover every combination of the four plane bits, on the last line
  // of the screen.
  for (uint8_t colour = 0; colour < 16; ++colour) vga.BiosWritePixel(colour, 600 + colour, 479);
  const Frame f = Scan(vga);
  for (uint8_t colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(Pixel(f, 600 + colour, 479), AttributeColour(vga, colour)) << int{colour};
  }
}

TEST(ScanOutTest, SuperVgaStartIsLatchedAtRetraceAndWrapsAt512K) {
  Vga vga;
  ASSERT_TRUE(vga.SetMode(0x5F, 0));
  auto& memory = vga.MutableMemory();
  memory[0x7FEC0] = 40;  // bright red in the standard table
  memory[0x7FFFF] = 32;  // bright blue
  memory[0x00000] = 15;  // white
  memory[0x00140] = 44;  // yellow
  // Unit 1FFB0h: byte 7FEC0h, so the first line crosses the end of memory half way.
  Crtc(vga, 0x0C, 0xFF);
  Crtc(vga, 0x0D, 0xB0);
  // The two CRTC registers hold only 16 bits, FFB0h; this adds the seventeenth. A unit is four
  // bytes, so 1FFB0h * 4 = 7FEC0h.
  vga.SetStartBit16(true);

  // The new start is written but not yet latched, so the picture still begins at byte 0, which is
  // white.
  Frame f = Scan(vga);
  EXPECT_EQ(Pixel(f, 0, 0), DacColour(vga, 15)) << "shown before the retrace";

  vga.AdvanceTo(vga.NextRetraceStart(0));
  f = Scan(vga);
  EXPECT_EQ(Pixel(f, 0, 0), DacColour(vga, 40));
  EXPECT_EQ(Pixel(f, 319, 0), DacColour(vga, 32));
  EXPECT_EQ(Pixel(f, 320, 0), DacColour(vga, 15));
  EXPECT_EQ(Pixel(f, 0, 1), DacColour(vga, 44));
  EXPECT_EQ(Pixel(f, 1, 1), DacColour(vga, 0));
}

TEST(ScanOutTest, Packed320ShowsRowsOf320BytesFromTheStart) {
  Vga vga;
  ASSERT_TRUE(vga.SetMode(0x13, 0));
  auto& memory = vga.MutableMemory();
  memory[320 + 5] = 40;
  memory[64'000 + 319] = 32;  // beyond the first 64,000 bytes: shown only with a moved start
  Frame f = Scan(vga);
  ASSERT_EQ(f.width, 320);
  ASSERT_EQ(f.height, 200);
  EXPECT_EQ(Pixel(f, 5, 1), DacColour(vga, 40));
  // Byte 64,319 would be column 319 of row 200, one row below the last one shown.
  EXPECT_EQ(Pixel(f, 319, 199), DacColour(vga, 0));

  // The start counts units of four bytes, so 80 units are 320 bytes.
  Crtc(vga, 0x0D, 80);  // one line down
  vga.AdvanceTo(vga.NextRetraceStart(0));
  f = Scan(vga);
  EXPECT_EQ(Pixel(f, 5, 0), DacColour(vga, 40));
  EXPECT_EQ(Pixel(f, 319, 199), DacColour(vga, 32));
}

TEST(ScanOutTest, NothingIsShownWhileTheDisplayIsDisabled) {
  struct Case {
    uint8_t mode;
    int width, height;
  };
  for (const Case& c :
       {Case{0x03, 640, 400}, Case{0x12, 640, 480}, Case{0x13, 320, 200}, Case{0x2A, 640, 480}}) {
    Vga vga;
    ASSERT_TRUE(vga.SetMode(c.mode, 0));
    // Any non-zero fill will do: it makes the first pixel differ from black once the display is
    // on, so the black frame can't come from empty memory.
    vga.MutableMemory().fill(0xC3);
    vga.PortIn(kInputStatusPort, 0);
    // An index write with bit 5 clear turns the display off. The frame must keep its full size and
    // be black throughout.
    vga.PortOut(kAttributePort, 0x00);
    Frame f = Scan(vga);
    ASSERT_EQ(f.width, c.width);
    ASSERT_EQ(f.height, c.height);
    ASSERT_EQ(f.pixels.size(), static_cast<size_t>(c.width) * c.height);
    for (uint32_t p : f.pixels) ASSERT_EQ(p, 0u) << "mode " << int{c.mode};
    // The index written above left the port waiting for data, so it has to be reset before 0x20
    // can count as an index and turn the display on again.
    vga.PortIn(kInputStatusPort, 0);
    vga.PortOut(kAttributePort, 0x20);
    f = Scan(vga);
    EXPECT_NE(Pixel(f, 0, 0), 0u) << "mode " << int{c.mode};
  }
}

// --- text mode ---

class ScanOutTextTest : public ::testing::Test {
 protected:
  static constexpr int kColumn = 2;
  static constexpr int kRow = 1;
  // Cell 82 in a row length of 80. The scan-out reads four bytes a cell, so its character is at
  // byte 328 and its attribute at 329.
  static constexpr int kCell = kRow * 80 + kColumn;

  void SetUp() override {
    ASSERT_TRUE(vga_.SetMode(0x03, 0));
    Put('A', 0x1E);
    Crtc(vga_, 0x0A, 0x2D);  // cursor off unless a test wants it
  }
  void Put(uint8_t character, uint8_t attribute) {
    vga_.MutableMemory()[4 * kCell] = character;
    vga_.MutableMemory()[4 * kCell + 1] = attribute;
  }
  // The cell as it should look: glyph rows, with rows from `cursorFrom` on filled.
  std::vector<uint32_t> Expected(bool glyphShown, int cursorFrom, uint32_t fg, uint32_t bg) {
    const uint8_t* glyph = pc::Glyph8x16('A');
    std::vector<uint32_t> cell;
    for (int y = 0; y < 16; ++y) {
      // The cursor wins over a blinked-out glyph. A cursorFrom of 16 means no cursor, as the rows
      // run from 0 to 15.
      const uint8_t bits = y >= cursorFrom ? 0xFF : glyphShown ? glyph[y] : 0;
      // Bit 7 of a glyph row is its leftmost pixel.
      for (int x = 0; x < 8; ++x) cell.push_back(((bits << x) & 0x80) ? fg : bg);
    }
    return cell;
  }
  std::vector<uint32_t> Shown(uint64_t frames) {
    // Scans without a mouse, then cuts out the one cell in the same row order that Expected uses,
    // so that the two vectors compare directly.
    const Frame f = Scan(vga_, nullptr, frames);
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.height, 400);
    std::vector<uint32_t> cell;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) cell.push_back(Pixel(f, kColumn * 8 + x, kRow * 16 + y));
    }
    return cell;
  }
  // The low four bits of attribute 0x1E are the character's colour, 0x0E; the background is colour
  // 1.
  uint32_t Yellow() const { return AttributeColour(vga_, 0x0E); }
  uint32_t Blue() const { return AttributeColour(vga_, 0x01); }

  Vga vga_;
};

TEST_F(ScanOutTextTest, DrawsTheGlyphInItsColours) {
  // Fixed values here, because the other comparisons take their colours from the same VGA and
  // would not notice a wrong standard palette.
  EXPECT_EQ(Yellow(), 0xFFFF55u);
  EXPECT_EQ(Blue(), 0x0000AAu);
  EXPECT_EQ(Shown(0), Expected(true, 16, Yellow(), Blue()));
}

TEST_F(ScanOutTextTest, BlinkingCharactersShowEverySecondSixteenFrames) {
  Put('A', 0x9E);  // bit 7 blinks; the background stays colour 1
  // The phase is frames / 16: even counts show the character, odd ones only the background. The
  // values sit on both edges of each phase.
  for (uint64_t frames : {0, 15, 32, 47}) {
    EXPECT_EQ(Shown(frames), Expected(true, 16, Yellow(), Blue())) << frames;
  }
  for (uint64_t frames : {16, 31, 48}) {
    EXPECT_EQ(Shown(frames), Expected(false, 16, Yellow(), Blue())) << frames;
  }
}

TEST_F(ScanOutTextTest, CursorFillsTheLastTwoRowsEveryOtherEightFrames) {
  // Clearing bit 5 of the cursor start register turns the cursor on; 0x2D in SetUp has it set.
  Crtc(vga_, 0x0A, 0x0D);
  Crtc(vga_, 0x0E, 0x00);
  // The cursor's cell number is split over two registers; 82 fits in the low one, so the high one
  // is 0.
  Crtc(vga_, 0x0F, kCell);
  for (uint64_t frames : {0, 7, 16}) {
    EXPECT_EQ(Shown(frames), Expected(true, 14, Yellow(), Blue())) << frames;
  }
  for (uint64_t frames : {8, 15, 24}) {
    EXPECT_EQ(Shown(frames), Expected(true, 16, Yellow(), Blue())) << frames;
  }
  // Frame 0 is a phase that would show the cursor, so its absence comes from bit 5 alone.
  Crtc(vga_, 0x0A, 0x2D);
  EXPECT_EQ(Shown(0), Expected(true, 16, Yellow(), Blue()));
}

// --- the mouse pointer ---

class ScanOutPointerTest : public ::testing::Test {
 protected:
  // Rows of the shape: screen (AND) mask, then pointer (XOR) mask.
  void SetShape(const std::array<uint16_t, 32>& words, uint16_t hotX, uint16_t hotY) {
    // This array is gone when the call returns, yet the shape is drawn later: the tests rely on
    // the driver keeping a copy.
    std::array<uint16_t, 32> copy = words;
    pc::MouseRegs regs;
    regs.ax = 0x09;
    regs.bx = hotX;
    regs.cx = hotY;
    regs.esdx = copy.data();
    mouse_.Int33(regs);
  }
  void Call(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
    pc::MouseRegs regs;
    regs.ax = ax;
    regs.cx = cx;
    regs.dx = dx;
    mouse_.Int33(regs);
  }
  // Function 4 places the pointer before function 1 shows it.
  void ShowAt(uint16_t x, uint16_t y) {
    Call(0x04, x, y);
    Call(0x01);
  }
  // Row 0 holds the four combinations in its first four pixels; the rest is transparent.
  static std::array<uint16_t, 32> FourCombinations() {
    std::array<uint16_t, 32> words{};
    // A screen mask of ones with a pointer mask of zeros leaves the picture as it is.
    for (int r = 0; r < 16; ++r) words[r] = 0xFFFF;
    words[0] = 0xCFFF;   // pixels 0, 1 keep the screen; 2, 3 clear it
    words[16] = 0xA000;  // pixels 0, 2 invert
    return words;
  }

  Vga vga_;
  MouseDriver mouse_;
};

struct CompositeCase {
  std::string name;
  uint8_t mode;
  uint8_t background;
  uint8_t allOnes;
  uint16_t mouseX;  // the driver's column, in 640-space
  int screenX;      // where the pointer's hot spot lands
};

class ScanOutCompositeTest : public ScanOutPointerTest,
                             public ::testing::WithParamInterface<CompositeCase> {};

TEST_P(ScanOutCompositeTest, AndThenXorInColourIndexSpace) {
  const CompositeCase& c = GetParam();
  ASSERT_TRUE(vga_.SetMode(c.mode, 0));
  // The patch is wider than the 16-pixel shape on each side, so the pixels next to the pointer
  // have a known colour too.
  for (uint16_t y = 40; y < 70; ++y) {
    for (uint16_t x = 80; x < 120; ++x) vga_.BiosWritePixel(c.background, x, y);
  }
  // The hot spot is column 2, row 1 of the shape, so its top left corner lands at column screenX -
  // 2 and row 50 - 1 = 49.
  SetShape(FourCombinations(), 2, 1);
  ShowAt(c.mouseX, 50);
  const bool planar = c.mode == 0x12;
  auto colour = [&](uint8_t index) {
    // Planar indices pass through the attribute palette; the 256-colour mode goes straight to the
    // DAC.
    return planar ? AttributeColour(vga_, index) : DacColour(vga_, index);
  };

  const Frame f = Scan(vga_, &mouse_);
  const int left = c.screenX - 2;
  const int top = 49;
  // Inversion works on the colour index, not on RGB: 0x05 becomes 0x0A with four bits, and 0x35
  // becomes 0xCA with eight.
  EXPECT_EQ(Pixel(f, left + 0, top), colour(c.background ^ c.allOnes)) << "AND 1, XOR 1";
  EXPECT_EQ(Pixel(f, left + 1, top), colour(c.background)) << "AND 1, XOR 0";
  EXPECT_EQ(Pixel(f, left + 2, top), colour(c.allOnes)) << "AND 0, XOR 1";
  EXPECT_EQ(Pixel(f, left + 3, top), colour(0)) << "AND 0, XOR 0";
  EXPECT_EQ(Pixel(f, left + 4, top), colour(c.background));
  EXPECT_EQ(Pixel(f, left - 1, top), colour(c.background));
  EXPECT_EQ(Pixel(f, left, top + 1), colour(c.background));

  Call(0x02);  // hidden: the screen as it is
  EXPECT_EQ(Scan(vga_, &mouse_).pixels, Scan(vga_).pixels);
}

// In the 320-pixel mode the driver's column is halved on the screen, so 200 lands at pixel 100.
INSTANTIATE_TEST_SUITE_P(Modes, ScanOutCompositeTest,
                         ::testing::Values(CompositeCase{"Planar", 0x12, 0x05, 0x0F, 100, 100},
                                           CompositeCase{"Packed320", 0x13, 0x35, 0xFF, 200, 100}),
                         [](const auto& param) { return param.param.name; });

TEST_F(ScanOutPointerTest, IsClippedAtTheScreenEdges) {
  ASSERT_TRUE(vga_.SetMode(0x12, 0));
  std::array<uint16_t, 32> words{};  // screen mask 0: every pointer pixel black …
  words[16 + 4] = 0x0800;            // … but row 4, column 4, which is white
  // With the hot spot at 4, 4 and the pointer at 0, 0, the shape's first four rows and columns
  // fall off the screen. Its column 4 is pixel 0 and its last column, 15, is pixel 11.
  SetShape(words, 4, 4);
  ShowAt(0, 0);
  vga_.BiosWritePixel(9, 12, 0);
  Frame f = Scan(vga_, &mouse_);
  EXPECT_EQ(Pixel(f, 0, 0), AttributeColour(vga_, 15));
  EXPECT_EQ(Pixel(f, 11, 0), AttributeColour(vga_, 0));
  EXPECT_EQ(Pixel(f, 12, 0), AttributeColour(vga_, 9)) << "past the shape's right edge";

  // At the opposite corner with the hot spot at 0, 0, only the shape's first pixel is still on the
  // screen. It is black, on a background set to colour 9.
  Call(0x04, 639, 479);
  SetShape(words, 0, 0);
  vga_.BiosWritePixel(9, 639, 479);
  f = Scan(vga_, &mouse_);
  EXPECT_EQ(Pixel(f, 639, 479), AttributeColour(vga_, 0));
}

TEST_F(ScanOutPointerTest, IsNotDrawnInTextOrSuperVgaModes) {
  std::array<uint16_t, 32> words{};
  // A solid pointer in all-ones colour, which would stand out if it were drawn.
  for (int r = 16; r < 32; ++r) words[r] = 0xFFFF;
  SetShape(words, 0, 0);
  ShowAt(0, 0);
  for (uint8_t mode : {uint8_t{0x03}, uint8_t{0x5F}}) {
    ASSERT_TRUE(vga_.SetMode(mode, 0));
    // Setting the mode on the VGA alone leaves the driver's pointer shown, so the equal frames
    // below are due to the mode and not to a hidden pointer.
    ASSERT_TRUE(mouse_.PointerVisible());
    EXPECT_EQ(Scan(vga_, &mouse_).pixels, Scan(vga_).pixels) << "mode " << int{mode};
  }
}

}  // namespace
