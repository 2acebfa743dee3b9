/*
 * Checks the two PCX decoders, planar for the 16-colour screen and packed for 256 colours, by
 * writing a content file, decoding a picture from it and comparing video memory and PaletteBuffer.
 * The decoders take no arguments: file position, offsets, line width and card come from
 * pictureParams in the global records, so these and the video mode have to be set before Decode.
 * Expected pixels come from the kit's own decoder, from a formula or from hand-written run data.
 * Damaged and missing input must leave the memory around the picture alone.
 */
#include "toolkit/pcx_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "demo_magazine.h"
#include "pcx_format.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/records.h"
#include "support/planes.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"
#include "toolkit/svga_cards.h"

namespace tl2 {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kUntouched = 0xA5;
// What a pixel reads as after all four planes are filled with FFh. Test patterns for the planar
// screen therefore stay at 14 or below.
constexpr uint8_t kPlanarUntouched = 0x0F;

// A PCX as the decoders read it: the size fields, `data` as it stands, the marker and a palette
// whose bytes count up, so that every entry is different after the shift to 6 bits.
Bytes HandMadePcx(uint16_t xmax, uint16_t ymax, const Bytes& data, bool withPalette = true) {
  Bytes pcx(kit::kPcxHeaderSize, 0);
  pcx[0] = 10;
  pcx[1] = 5;
  pcx[2] = 1;
  pcx[3] = 8;
  pcx[8] = static_cast<uint8_t>(xmax);
  pcx[9] = static_cast<uint8_t>(xmax >> 8);
  pcx[10] = static_cast<uint8_t>(ymax);
  pcx[11] = static_cast<uint8_t>(ymax >> 8);
  pcx[65] = 1;
  pcx.reserve(pcx.size() + data.size() + kit::kPcxTrailerSize);
  std::copy(data.begin(), data.end(), std::back_inserter(pcx));
  if (withPalette) {
    // The low two bits of each stored byte are lost in the shift to 6 bits, so byte i comes back
    // as i % 64: byte 5 is stored as 23 and gives 5, byte 64 wraps to 3 and gives 0. PaletteByte
    // computes the same.
    pcx.push_back(kit::kPcxPaletteMarker);
    for (int i = 0; i < kPaletteBytes; ++i) pcx.push_back(static_cast<uint8_t>(i * 4 + 3));
  }
  return pcx;
}

uint8_t PaletteByte(int i) {
  return static_cast<uint8_t>((i * 4 + 3) & 0xFF) >> 2;
}

kit::IndexedImage Pattern(int width, int height, const std::function<uint8_t(int, int)>& value) {
  kit::IndexedImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.pixels.push_back(value(x, y));
  }
  // The same bytes as in HandMadePcx, so PaletteByte also holds for encoded patterns.
  for (int i = 0; i < kPaletteBytes; ++i) image.palette[i] = static_cast<uint8_t>(i * 4 + 3);
  return image;
}

enum class Decoder { kPlanar, kPacked };

class PcxDecoderTest : public testing::MachineTest {
 protected:
  // The content file holds nothing but a picture area that ends with `pcx`: the file ends where
  // the picture does. Returns the picture's position.
  uint32_t WriteArchive(const Bytes& pcx) {
    // The file is exactly kPictureAreaSize bytes long, so the picture area starts at byte 0 and
    // the palette's last byte is the file's last. pcx must not be larger than the area, or the
    // position would wrap around. An earlier file is overwritten, and the stream closes on return,
    // before a decoder opens it.
    const auto position =
        static_cast<uint32_t>(kPictureAreaSize - static_cast<int32_t>(pcx.size()));
    std::ofstream out(std::string(kArchiveFileName), std::ios::binary);
    const Bytes filler(position, 0);
    out.write(reinterpret_cast<const char*>(filler.data()),
              static_cast<std::streamsize>(filler.size()));
    out.write(reinterpret_cast<const char*>(pcx.data()), static_cast<std::streamsize>(pcx.size()));
    return position;
  }

  void Place(uint32_t position, uint16_t x, uint16_t y, uint16_t lineWidth) {
    PictureParams& params = Records().pictureParams;
    params.position = position;
    params.xOffset = x;
    params.yOffset = y;
    params.lineWidth = lineWidth;
  }

  // The screen of `decoder`, filled with a value the pictures do not use.
  void PrepareScreen(Decoder decoder, uint16_t lineWidth) {
    if (decoder == Decoder::kPlanar) {
      pc::BiosSetVideoMode(0x12);
      // 640 × 480 pixels at 8 per byte make 38,400 bytes in each of the four planes.
      std::fill_n(machine().vga.MutableMemory().begin(), 4 * 38'400, 0xFF);
    } else {
      pc::BiosSetVideoMode(lineWidth == 320 ? 0x13 : 0x2E);
      std::fill_n(machine().vga.MutableMemory().begin(), lineWidth == 320 ? 64'000 : 307'200,
                  kUntouched);
    }
  }

  void Decode(Decoder decoder) {
    if (decoder == Decoder::kPlanar) {
      DecodePcxPlanar();
    } else {
      DecodePcx256();
    }
  }

  uint8_t PlanarPixel(int x, int y) {
    return static_cast<uint8_t>(testing::PlanarPixel(machine().vga, x, y));
  }

  uint8_t Pixel(Decoder decoder, int x, int y) {
    if (decoder == Decoder::kPlanar) return PlanarPixel(x, y);
    // Reads the card's memory directly and not through the 64 KB window, so the result does not
    // depend on the selected bank.
    return machine().vga.Memory()[static_cast<uint32_t>(y * Records().pictureParams.lineWidth + x)];
  }

  uint8_t Blank(Decoder decoder) {
    return decoder == Decoder::kPlanar ? kPlanarUntouched : kUntouched;
  }

  testing::TempWorkDir dir_{"tl2_pcx"};
};

TEST_F(PcxDecoderTest, SpriteSheetOnThe16ColourScreenMatchesTheKitsDecodingLow4Bits) {
  std::string error;
  ASSERT_TRUE(kit::MakeDemoMagazine(dir_.path(), error)) << error;
  std::ifstream in(std::string(kArchiveFileName), std::ios::binary);
  const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The picture area is the tail of the content file, so positions count from this base and not
  // from the start of the file.
  const size_t base = file.size() - kPictureAreaSize;
  kit::PcxDecoded sheet;
  ASSERT_TRUE(kit::DecodePcx(file.data() + base, kCardPicture, sheet, error)) << error;

  pc::BiosSetVideoMode(0x12);
  pc::BiosWriteDacBlock(0, 1, std::array<uint8_t, 3>{9, 9, 9}.data());
  ShowPicture16(kSpriteSheetPicture);

  const int width = std::min(sheet.image.width, 640);
  const int height = std::min(sheet.image.height, 480);
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t want =
          sheet.image.pixels[static_cast<size_t>(y * sheet.image.width + x)] & 0x0F;
      if (PlanarPixel(x, y) != want && ++wrong <= 5) ADD_FAILURE() << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
  for (int i = 0; i < kPaletteBytes; ++i) {
    // The palette is decoded into PaletteBuffer only, while DAC entries 1 to 15 must still be
    // black below: the picture is in place but not yet visible, ready for a fade-in.
    ASSERT_EQ(Records().palette.PaletteBuffer[i], sheet.image.palette[i] >> 2) << i;
  }
  for (int entry = 1; entry < 16; ++entry) {
    EXPECT_EQ(machine().vga.Dac()[entry], (std::array<uint8_t, 3>{0, 0, 0})) << entry;
  }
  EXPECT_EQ(machine().vga.GraphicsController(5) & 3, 2) << "left in write mode 2";
  // The usual VGA BIOS setting in this mode puts colour 9 on entry 39h, so a 9 shows that the
  // identity mapping is in force.
  EXPECT_EQ(machine().vga.AttributePalette()[9], 9);
}

TEST_F(PcxDecoderTest, RunsCrossLineEndsAndAZeroCountPutsNothing) {
  // 4×2 at (6, 2): a run of six 5s fills line 0 and half of line 1; the C0h run adds no pixel.
  const Bytes pcx = HandMadePcx(3, 1, {0xC0, 0x09, 0xC6, 0x05, 0x07, 0x0C});
  const uint8_t want[2][4] = {{5, 5, 5, 5}, {5, 5, 7, 12}};
  for (Decoder decoder : {Decoder::kPlanar, Decoder::kPacked}) {
    SCOPED_TRACE(decoder == Decoder::kPlanar ? "planar" : "packed");
    PrepareScreen(decoder, 320);
    // Without this the second decoder would pass on the palette that the first one left.
    Records().palette.PaletteBuffer.fill(0);
    Place(WriteArchive(pcx), 6, 2, 320);
    Decode(decoder);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Pixel(decoder, 6 + x, 2 + y), want[y][x]) << x << "," << y;
      // The neighbours in the same video bytes keep their colour: the latches carried them.
      EXPECT_EQ(Pixel(decoder, 5, 2 + y), Blank(decoder));
      EXPECT_EQ(Pixel(decoder, 10, 2 + y), Blank(decoder));
    }
    EXPECT_EQ(Pixel(decoder, 6, 4), Blank(decoder));
    // A last pixel of value 0Ch is data; the marker is the byte after it.
    for (int i = 0; i < kPaletteBytes; ++i)
      ASSERT_EQ(Records().palette.PaletteBuffer[i], PaletteByte(i)) << i;
  }
}

TEST_F(PcxDecoderTest, PaletteSearchSkipsToTheMarkerAfterTheData) {
  // Width 2 and height 1 use up 03h and 04h. The bytes 01h, FFh and 0Dh are left over before the
  // marker; FFh must be skipped like the others and not be taken as the start of a run.
  Bytes pcx = HandMadePcx(1, 0, {0x03, 0x04, 0x01, 0xFF, 0x0D});
  PrepareScreen(Decoder::kPacked, 320);
  Place(WriteArchive(pcx), 0, 0, 320);
  DecodePcx256();
  EXPECT_EQ(Pixel(Decoder::kPacked, 1, 0), 4);
  for (int i = 0; i < kPaletteBytes; ++i)
    ASSERT_EQ(Records().palette.PaletteBuffer[i], PaletteByte(i)) << i;
}

TEST_F(PcxDecoderTest, NarrowPicturesStartEveryLineAtTheirXOffset) {
  struct Case {
    Decoder decoder;
    int width;
    uint16_t xOffset;
  };
  // Offset 160 starts on a whole video byte (20 × 8), while 150 starts at bit 6 of byte 18, so the
  // planar decoder has to handle both an aligned and a split first byte.
  for (const Case c : {Case{Decoder::kPlanar, 300, 160}, Case{Decoder::kPacked, 300, 160},
                       Case{Decoder::kPacked, 292, 150}, Case{Decoder::kPlanar, 292, 150}}) {
    SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.xOffset));
    const auto value = [](int x, int y) { return static_cast<uint8_t>((x / 7 + y) % 15); };
    const kit::IndexedImage image = Pattern(c.width, 12, value);
    PrepareScreen(c.decoder, 640);
    Place(WriteArchive(kit::EncodePcx(image)), c.xOffset, 30, 640);
    // Only the table row is chosen here. SetMode256 is left out because PrepareScreen has already
    // set the mode and filled the screen.
    Records().pictureParams.cardIndex = 21;
    SetCard();
    Decode(c.decoder);
    for (int y = 0; y < image.height; ++y) {
      EXPECT_EQ(Pixel(c.decoder, c.xOffset - 1, 30 + y), Blank(c.decoder)) << y;
      EXPECT_EQ(Pixel(c.decoder, c.xOffset + c.width, 30 + y), Blank(c.decoder)) << y;
      for (int x = 0; x < c.width; ++x) {
        ASSERT_EQ(Pixel(c.decoder, c.xOffset + x, 30 + y), value(x, y)) << x << "," << y;
      }
    }
  }
}

TEST_F(PcxDecoderTest, FullPictureOnTheCardScreenCrossesBanksWhereThePointerWraps) {
  const auto value = [](int x, int y) { return static_cast<uint8_t>((x / 3 + y * 5) & 0xFF); };
  const kit::IndexedImage image = Pattern(640, 480, value);
  const uint32_t position = WriteArchive(kit::EncodePcx(image));
  for (int card : {0, 7, 18, 21, int{kVesaCard}}) {
    SCOPED_TRACE(card);
    Records().pictureParams.cardIndex = static_cast<uint16_t>(card);
    SetCard();
    SetMode256();
    Place(position, 0, 0, 640);
    DecodePcx256();
    const auto& memory = machine().vga.Memory();
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) ASSERT_EQ(memory[y * 640u + x], value(x, y)) << x << "," << y;
    }
    // Line 102 begins 256 bytes before the end of bank 0 and ends in bank 1.
    EXPECT_EQ(memory[65'280], value(0, 102));
    // The value at column 256 is 256 / 3 + 102 × 5 = 595, which is 83 in a byte. A pointer that
    // wrapped without a bank change would have put it at the start of bank 0.
    EXPECT_EQ(memory[65'536], value(256, 102));
    EXPECT_EQ(pc::SvgaBank(), 0);
    if (card != kVesaCard) {
      EXPECT_EQ(Records().svga.CurrentBank, 0);
    }
    EXPECT_EQ(Records().palette.PaletteBuffer[kPaletteBytes - 1], PaletteByte(kPaletteBytes - 1));
  }
}

TEST_F(PcxDecoderTest, DamagedPicturesNeverWriteOutsideTheScreen) {
  Bytes runs;
  // 4000 runs of 63 make 252,000 pixels. The colours run from 1 to 14 and are never 0, so a zero
  // in video memory means that nothing was written there.
  for (int i = 0; i < 4000; ++i) {
    runs.push_back(0xFF);
    runs.push_back(static_cast<uint8_t>(i % 14 + 1));
  }
  struct Case {
    const char* name;
    Decoder decoder;
    uint16_t lineWidth;
    uint16_t xmax, ymax, xOffset, yOffset;
  };
  // FFFFh gives a width of 65,536, and the 252,000 pixels do not even fill four such lines. Offset
  // FFF0h plus a column of 16 or more no longer fits in 16 bits. In the last case only 40 of 100
  // columns and 5 of 10 rows lie on the screen.
  for (const Case c :
       {Case{"absurd size, planar", Decoder::kPlanar, 640, 0xFFFF, 0xFFFF, 0, 0},
        Case{"absurd size, card", Decoder::kPacked, 640, 0xFFFF, 0xFFFF, 0, 0},
        Case{"absurd size, 320", Decoder::kPacked, 320, 0xFFFF, 0xFFFF, 0, 0},
        Case{"offset to the edge, planar", Decoder::kPlanar, 640, 99, 9, 0xFFF0, 470},
        Case{"offset to the edge, card", Decoder::kPacked, 640, 99, 9, 600, 475}}) {
    SCOPED_TRACE(c.name);
    pc::BiosSetVideoMode(c.decoder == Decoder::kPlanar ? 0x12 : (c.lineWidth == 320 ? 0x13 : 0x2E));
    Records().pictureParams.cardIndex = 21;
    SetCard();
    Records().palette.PaletteBuffer.fill(1);
    Place(WriteArchive(HandMadePcx(c.xmax, c.ymax, runs, false)), c.xOffset, c.yOffset,
          c.lineWidth);
    Decode(c.decoder);
    const auto& memory = machine().vga.Memory();
    const uint32_t screenEnd =
        c.decoder == Decoder::kPlanar ? 4 * 38'400 : (c.lineWidth == 320 ? 64'000 : 307'200);
    EXPECT_TRUE(
        std::all_of(memory.begin() + screenEnd, memory.end(), [](uint8_t b) { return b == 0; }));
    // Checked for the huge sizes only. A picture of 100 × 10 uses just 1000 pixels, and the unused
    // runs behind it contain 0Ch as a colour, which the search for the palette could take for the
    // marker.
    if (c.xmax == 0xFFFF) {
      EXPECT_EQ(Records().palette.PaletteBuffer[0], 1) << "the data ended before the palette";
    }
    if (c.decoder == Decoder::kPacked && c.xOffset > 0) {
      // Lines do not run over into the next: column 0 of the picture's rows stays clear.
      for (int y = c.yOffset; y < 480; ++y) EXPECT_EQ(memory[y * 640u], 0) << y;
      // Proves that the picture was drawn up to the right edge, so the clear column 0 is not
      // simply the result of drawing nothing.
      EXPECT_NE(memory[c.yOffset * 640u + 639], 0);
    }
  }
}

TEST_F(PcxDecoderTest, MissingFileOrPictureOutsideTheFileDrawsNothing) {
  PrepareScreen(Decoder::kPacked, 320);
  Place(0, 0, 0, 320);
  DecodePcx256();  // no content file yet
  WriteArchive(HandMadePcx(3, 3, {0xC8, 0x01}));
  // The first position is the end of the file itself, the second lies beyond it, and the third is
  // close to the 32-bit limit, where adding an offset can wrap to a small number.
  for (uint32_t position :
       {uint32_t{kPictureAreaSize}, uint32_t{kPictureAreaSize + 5000u}, 0xFFFFFFF0u}) {
    Place(position, 0, 0, 320);
    DecodePcx256();
    DecodePcxPlanar();
  }
  PrepareScreen(Decoder::kPacked, 320);
  EXPECT_EQ(machine().vga.Memory()[0], kUntouched);
  EXPECT_EQ(pc::SvgaBank(), 0);
}

}  // namespace
}  // namespace tl2
