/*
 * Checks the drawing routines by reading pixels back from the card's four planes. Each test begins
 * with fresh records and InitGraph in 640×480 with 16 colours, draws, and compares every pixel of
 * a region or chosen pixels on either side of an edge. The clipping tests first mark the memory
 * past the visible rows and afterwards look for damage there, since a write below the screen would
 * change no visible pixel.
 */
#include "toolkit/graphics_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/font.h"
#include "records/records.h"
#include "support/planes.h"
#include "support/test_machine.h"

namespace tl2 {
namespace {

// A row takes 80 bytes a plane, so a plane's visible part is 38400 bytes; with four planes
// interleaved, the memory past the screen starts at byte 153600.
constexpr uint32_t kScreenBytes = 80 * 480;  // of each plane

class GraphicsSurfaceTest : public testing::MachineTest {
 protected:
  void SetUp() override { InitGraph(kVgaDriver, kVgaHiMode, ""); }

  const pc::Vga& vga() { return machine().vga; }

  // The colour index of a pixel, assembled from the four planes.
  int Pixel(int x, int y) { return testing::PlanarPixel(vga(), x, y); }

  // Sets the current fill style and leaves it set, so a later Bar in the same test uses this
  // colour.
  void Fill(int x1, int y1, int x2, int y2, uint8_t colour) {
    SetFillStyle(kSolidFill, colour);
    Bar(x1, y1, x2, y2);
  }

  // Video memory past the visible screen, marked so that a stray write shows.
  void MarkBelowScreen() {
    auto& memory = machine().vga.MutableMemory();
    std::fill(memory.begin() + 4 * kScreenBytes, memory.end(), 0xA5);
  }
  bool BelowScreenUntouched() {
    const auto& memory = vga().Memory();
    return std::all_of(memory.begin() + 4 * kScreenBytes, memory.end(),
                       [](uint8_t b) { return b == 0xA5; });
  }
};

TEST_F(GraphicsSurfaceTest, DetectGraphFindsVgaByDisplayCombination) {
  int16_t driver = 0, mode = 0;
  DetectGraph(driver, mode);
  EXPECT_EQ(driver, kVgaDriver);
  EXPECT_EQ(mode, kVgaHiMode);
  EXPECT_GE(RegisterBGIdriver(), 0);

  pc::MachineOptions noVga;
  noVga.hasVga = false;
  // Building this machine makes it the current one, so the next DetectGraph asks a machine without
  // VGA. The driver still holds the earlier result and has to be overwritten.
  testing::TestMachine other(noVga);
  DetectGraph(driver, mode);
  EXPECT_EQ(driver, kGrNotDetected);
}

TEST_F(GraphicsSurfaceTest, InitGraphSetsModeAndDefaultsAndCloseGraphGoesBackToText) {
  EXPECT_EQ(vga().BiosMode(), 0x12);
  EXPECT_EQ(Records().graphics.colour, 15);
  EXPECT_EQ(Records().graphics.fillPattern, kSolidFill);
  EXPECT_EQ(Records().graphics.fillColour, 15);
  CloseGraph();
  EXPECT_EQ(vga().BiosMode(), 0x03);
}

// The bar's columns 3 to 13 begin and end inside a byte, so its edges need partial masks. The scan
// also covers the gap between the shapes and the hollow middle of the frame.
TEST_F(GraphicsSurfaceTest, BarAndRectangleIncludeBothCorners) {
  Fill(13, 5, 3, 9, 6);  // corners in either order
  SetColor(11);
  Rectangle(30, 2, 41, 12);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 48; ++x) {
      const bool inBar = x >= 3 && x <= 13 && y >= 5 && y <= 9;
      const bool onFrame = (x >= 30 && x <= 41 && (y == 2 || y == 12)) ||
                           (y >= 2 && y <= 12 && (x == 30 || x == 41));
      const int expected = inBar ? 6 : (onFrame ? 11 : 0);
      ASSERT_EQ(Pixel(x, y), expected) << "at " << x << "," << y;
    }
  }
}

// The empty pattern wins over the colour given with it: the bar erases to 0, not to 9, from column
// 10 through column 50.
TEST_F(GraphicsSurfaceTest, EmptyFillErasesToBackground) {
  Fill(0, 0, 63, 7, 9);
  SetFillStyle(kEmptyFill, 9);
  Bar(10, 2, 50, 5);
  EXPECT_EQ(Pixel(9, 2), 9);
  EXPECT_EQ(Pixel(10, 2), 0);
  EXPECT_EQ(Pixel(50, 5), 0);
  EXPECT_EQ(Pixel(51, 5), 9);
}

// These are the card's map mask, enable set/reset, data rotate and function, and bit mask. If a
// routine left one of them changed, the next plain write to video memory would lose planes or
// bits, or be combined with old data.
TEST_F(GraphicsSurfaceTest, DrawingLeavesAllPlanesOpenAndNoSetReset) {
  Fill(5, 5, 100, 20, 3);
  OutTextXY(3, 30, "x");
  PutImage(7, 40, GetImage(0, 0, 20, 20), kCopyPut);
  EXPECT_EQ(vga().Sequencer(2), 0x0F);
  EXPECT_EQ(vga().GraphicsController(1), 0x00);
  EXPECT_EQ(vga().GraphicsController(3), 0x00);
  EXPECT_EQ(vga().GraphicsController(8), 0xFF);
}

TEST_F(GraphicsSurfaceTest, OutTextXYDrawsOnlyGlyphPixels) {
  Fill(0, 0, 63, 15, 2);
  SetColor(14);
  OutTextXY(13, 4, "A\x82");  // off byte boundaries; a Hungarian letter as the second cell
  const std::string text = "A\x82";
  for (int cell = 0; cell < 2; ++cell) {
    // The cast matters for 0x82, which is negative where char is signed.
    const uint8_t* glyph = pc::Glyph8x8(static_cast<uint8_t>(text[cell]));
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        const bool set = (glyph[row] >> (7 - col)) & 1;
        ASSERT_EQ(Pixel(13 + cell * 8 + col, 4 + row), set ? 14 : 2) << cell << " " << row;
      }
    }
  }
  // The two cells cover columns 13 to 28 and rows 4 to 11; these four points lie just outside each
  // side.
  EXPECT_EQ(Pixel(12, 4), 2);
  EXPECT_EQ(Pixel(29, 4), 2);
  EXPECT_EQ(Pixel(13, 3), 2);
  EXPECT_EQ(Pixel(13, 12), 2);
}

// Three letters are 24 pixels wide. At x 636 only the first 4 columns are visible, at -3 the first
// 3 are cut off, at y 476 the top 4 rows remain, and at -5 the bottom 3.
TEST_F(GraphicsSurfaceTest, OutTextXYClipsAtEveryEdge) {
  struct Case {
    int x, y;
  };
  const uint8_t* glyph = pc::Glyph8x8('M');
  for (const Case c : {Case{636, 100}, Case{-3, 100}, Case{300, 476}, Case{300, -5}}) {
    ResetRecords();
    InitGraph(kVgaDriver, kVgaHiMode, "");
    MarkBelowScreen();
    OutTextXY(c.x, c.y, "MMM");
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 24; ++col) {
        const int x = c.x + col, y = c.y + row;
        if (x < 0 || x >= 640 || y < 0 || y >= 480) continue;
        const bool set = (glyph[row] >> (7 - col % 8)) & 1;
        ASSERT_EQ(Pixel(x, y), set ? 15 : 0) << c.x << "," << c.y << " " << col << "," << row;
      }
    }
    EXPECT_TRUE(BelowScreenUntouched()) << c.x << "," << c.y;
    // Nothing wrapped round into the other side of the screen.
    for (int y = 0; y < 480; ++y) {
      // The far side is column 0 for text running off the right edge and column 639 otherwise.
      const int farX = c.x > 320 ? 0 : 639;
      ASSERT_EQ(Pixel(farX, y), 0) << c.x << "," << c.y << " row " << y;
    }
  }
}

TEST_F(GraphicsSurfaceTest, BarClipsAtTheScreenEdges) {
  MarkBelowScreen();
  Fill(630, 470, 700, 500, 7);
  Fill(-20, -20, 2, 1, 5);
  EXPECT_EQ(Pixel(630, 470), 7);
  EXPECT_EQ(Pixel(639, 479), 7);
  EXPECT_EQ(Pixel(629, 479), 0);
  EXPECT_EQ(Pixel(0, 0), 5);
  EXPECT_EQ(Pixel(2, 1), 5);
  EXPECT_EQ(Pixel(3, 1), 0);
  EXPECT_EQ(Pixel(0, 2), 0);
  EXPECT_TRUE(BelowScreenUntouched());
}

// The source is a set of two-pixel stripes in colours 0 to 15 with uneven tops, plus a letter, so
// a shifted or swapped plane shows. Corners are inclusive: 5 to 38 gives width 34 and 7 to 20
// gives height 14.
TEST_F(GraphicsSurfaceTest, GetImageAndPutImageRoundTripOffByteBoundaries) {
  for (int i = 0; i < 16; ++i) Fill(5 + i * 2, 7 + i % 5, 6 + i * 2, 20, static_cast<uint8_t>(i));
  SetColor(12);
  OutTextXY(9, 9, "Q");
  const Image image = GetImage(5, 7, 38, 20);
  ASSERT_EQ(image.width, 34);
  ASSERT_EQ(image.height, 14);
  // A border in colour 1 surrounds the target, so that pixels spilling past the image's edges are
  // seen.
  Fill(99, 202, 140, 222, 1);
  PutImage(101, 203, image, kCopyPut);
  for (int y = 202; y <= 222; ++y) {
    for (int x = 99; x <= 140; ++x) {
      const bool inside = x >= 101 && x < 101 + 34 && y >= 203 && y < 203 + 14;
      const int expected = inside ? Pixel(x - 101 + 5, y - 203 + 7) : 1;
      ASSERT_EQ(Pixel(x, y), expected) << x << "," << y;
    }
  }
}

// Only 10 by 10 of the 20 by 20 pixels lie on the screen. The marks below it would read as colour
// 15 in places, so the zeros show that those rows weren't read from memory.
TEST_F(GraphicsSurfaceTest, GetImageKeepsItsSizeAndCapturesZeroOffScreen) {
  Fill(620, 460, 639, 479, 13);
  MarkBelowScreen();
  const Image image = GetImage(630, 470, 649, 489);
  ASSERT_EQ(image.width, 20);
  ASSERT_EQ(image.height, 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      ASSERT_EQ(image.pixels[y * 20 + x], (x < 10 && y < 10) ? 13 : 0) << x << "," << y;
    }
  }
}

TEST_F(GraphicsSurfaceTest, PutImageLeavesOutWhatFallsOffScreen) {
  Fill(0, 0, 15, 15, 10);
  const Image image = GetImage(0, 0, 15, 15);
  ResetRecords();
  // The new InitGraph clears the square that the image was taken from, so what is found below was
  // drawn by PutImage.
  InitGraph(kVgaDriver, kVgaHiMode, "");
  MarkBelowScreen();
  PutImage(630, 472, image, kCopyPut);
  PutImage(-8, -8, image, kCopyPut);
  EXPECT_EQ(Pixel(630, 472), 10);
  EXPECT_EQ(Pixel(639, 479), 10);
  EXPECT_EQ(Pixel(629, 479), 0);
  EXPECT_EQ(Pixel(0, 0), 10);
  EXPECT_EQ(Pixel(7, 7), 10);
  EXPECT_EQ(Pixel(8, 7), 0);
  EXPECT_EQ(Pixel(0, 473), 0);  // no wrap into the next row
  EXPECT_TRUE(BelowScreenUntouched());
}

TEST_F(GraphicsSurfaceTest, MalformedImagesAndDegenerateRectanglesAreHarmless) {
  MarkBelowScreen();
  Image bad;
  // The image claims 10000 pixels but holds ten, so drawing by the stated size alone would read
  // past the vector.
  bad.width = 100;
  bad.height = 100;
  bad.pixels.resize(10, 15);
  PutImage(0, 0, bad, kCopyPut);
  EXPECT_EQ(GetImage(10, 10, 9, 10).width, 0);
  // The width here would be 4000000001, which doesn't fit in a 32-bit int; the result has to be an
  // empty image. The Bar below, with corners as extreme and in reverse order, must still fill the
  // whole screen.
  EXPECT_EQ(GetImage(-2000000000, -2000000000, 2000000000, 2000000000).pixels.size(), 0u);
  Fill(2000000000, 2000000000, -2000000000, -2000000000, 4);
  EXPECT_EQ(Pixel(0, 0), 4);
  EXPECT_EQ(Pixel(639, 479), 4);
  EXPECT_TRUE(BelowScreenUntouched());
}

}  // namespace
}  // namespace tl2
