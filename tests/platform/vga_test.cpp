/*
 * Drives the emulated VGA card as a program would, through ports, the memory window and BIOS-style
 * calls, and compares its memory, registers, palette and retrace timing with worked-out values.
 * Input goes in by those routes, while results are mostly read straight from the card's state, so
 * a fault in one direction cannot hide one in the other. The clock is a nanosecond argument chosen
 * by the test. The planar and DAC tests share fixtures; the others build their own card, since
 * registers, latches and the clock carry over between calls.
 */
#include "platform/vga.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vga_ports.h"

namespace {

using pc::kAttributePort;
using pc::kCrtcIndexPort;
using pc::kDacDataPort;
using pc::kDacReadIndexPort;
using pc::kDacWriteIndexPort;
using pc::kGcIndexPort;
using pc::kInputStatusPort;
using pc::kSequencerIndexPort;
using pc::Vga;
using pc::VideoMode;

// Relies on the data port following its index port. The index stays selected afterwards, so a
// later read of the data port returns this same register.
void Indexed(Vga& vga, uint16_t indexPort, uint8_t index, uint8_t value) {
  vga.PortOut(indexPort, index);
  vga.PortOut(indexPort + 1, value);
}

using Planes = std::array<uint8_t, 4>;

// Planar memory is interleaved: the four plane bytes of one offset lie side by side, so offset 200
// is bytes 800 to 803. Reading them here leaves the latches alone.
Planes PlanesAt(const Vga& vga, uint32_t offset) {
  const auto& m = vga.Memory();
  return {m[4 * offset], m[4 * offset + 1], m[4 * offset + 2], m[4 * offset + 3]};
}

// Goes round the graphics controller, so neither masks, write mode nor latches affect the prepared
// bytes.
void SetPlanes(Vga& vga, uint32_t offset, const Planes& planes) {
  for (int p = 0; p < 4; ++p) vga.MutableMemory()[4 * offset + p] = planes[p];
}

// --- planar access through the graphics controller ---

class VgaPlanarTest : public ::testing::Test {
 protected:
  static constexpr uint16_t kLatchSource = 100;
  static constexpr uint16_t kTarget = 200;
  // The bytes differ between planes and from the target's, so swapped planes or a mix-up of latch
  // and memory show in the result.
  static constexpr Planes kLatchPattern = {0xF0, 0x0F, 0xAA, 0x55};
  static constexpr Planes kTargetPattern = {0x11, 0x22, 0x44, 0x88};

  void SetUp() override {
    // The mode set comes first because it clears the memory.
    ASSERT_TRUE(vga_.SetMode(0x12, 0));
    SetPlanes(vga_, kLatchSource, kLatchPattern);
    SetPlanes(vga_, kTarget, kTargetPattern);
  }
  void Gc(uint8_t index, uint8_t value) { Indexed(vga_, kGcIndexPort, index, value); }
  // Bit p of the mask lets writes through to plane p.
  void MapMask(uint8_t value) { Indexed(vga_, kSequencerIndexPort, 0x02, value); }
  // Loads the latches from one offset and writes another, so that a write that wrongly takes
  // memory instead of the latches shows.
  Planes WriteThroughLatches(uint8_t value) {
    vga_.WindowRead(kLatchSource);
    vga_.WindowWrite(kTarget, value);
    return PlanesAt(vga_, kTarget);
  }

  Vga vga_;
};

TEST_F(VgaPlanarTest, ReadLoadsAllFourLatches) {
  vga_.WindowRead(kLatchSource);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(vga_.Latch(p), kLatchPattern[p]) << "plane " << p;
}

// Each plane gets all ones or all zeros from its colour bit, but only where the bit mask 0x18 is
// set. Plane 0: 0xF0 & 0xE7 = 0xE0, then | 0x18 gives 0xF8. Plane 1 has colour bit 0, so 0x0F &
// 0xE7 leaves 0x07.
TEST_F(VgaPlanarTest, WriteMode2SetsOnlyUnmaskedBitsAndKeepsTheLatchElsewhere) {
  Gc(0x05, 0x02);
  Gc(0x08, 0x18);
  const Planes got = WriteThroughLatches(0x09);  // colour 9: planes 0 and 3
  EXPECT_EQ(got, (Planes{0xF8, 0x07, 0xA2, 0x5D}));
}

TEST_F(VgaPlanarTest, WriteMode2AsTheDecoderUsesItPaintsOnePixelAtATime) {
  Gc(0x05, 0x02);
  SetPlanes(vga_, kTarget, {0, 0, 0, 0});
  const std::array<uint8_t, 8> colours = {1, 2, 3, 4, 5, 6, 7, 15};
  for (int k = 0; k < 8; ++k) {
    // Reloads the latches with the pixels painted so far; without it, the write would put the old
    // bits back over the neighbours.
    vga_.WindowRead(kTarget);
    // The leftmost pixel is bit 7.
    Gc(0x08, static_cast<uint8_t>(0x80 >> k));
    vga_.WindowWrite(kTarget, colours[k]);
  }
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(vga_.BiosReadPixel(static_cast<uint16_t>(kTarget % 80 * 8 + k), kTarget / 80),
              colours[k])
        << "pixel " << k;
  }
}

struct WriteMode0Case {
  // Becomes part of the test's name, so letters, digits and underscores only.
  std::string name;
  uint8_t setReset, enableSetReset, rotate, bitMask, mapMask, value;
  Planes expected;
};

// Takes the planar fixture's card and patterns and adds the parameter, so each case starts from a
// fresh mode 0x12.
class VgaWriteMode0Test : public VgaPlanarTest,
                          public ::testing::WithParamInterface<WriteMode0Case> {};

// Leaves the write mode alone, as the mode set has selected mode 0. The data is rotated, replaced
// by set/reset where enabled, combined with the latches, and then filtered by the bit mask and the
// map mask.
TEST_P(VgaWriteMode0Test, CombinesDataLatchesAndMasks) {
  const WriteMode0Case& c = GetParam();
  Gc(0x00, c.setReset);
  Gc(0x01, c.enableSetReset);
  Gc(0x03, c.rotate);
  Gc(0x08, c.bitMask);
  MapMask(c.mapMask);
  EXPECT_EQ(WriteThroughLatches(c.value), c.expected);
}

// With set/reset 0x05 enabled by 0x03, plane 0 becomes 0xFF and plane 1 0x00, while planes 2 and 3
// take the data 0x3C. For XorUnderBitMask on plane 2, 0xFF ^ 0xAA = 0x55; the high half of that
// and the low half of the latch make 0x5A.
INSTANTIATE_TEST_SUITE_P(
    Cases, VgaWriteMode0Test,
    ::testing::Values(
        WriteMode0Case{"Replace", 0, 0, 0x00, 0xFF, 0x0F, 0x3C, {0x3C, 0x3C, 0x3C, 0x3C}},
        // Planes left out by the map mask keep their memory, not the latches.
        WriteMode0Case{"MapMask", 0, 0, 0x00, 0xFF, 0x05, 0x3C, {0x3C, 0x22, 0x3C, 0x88}},
        WriteMode0Case{"BitMaskTakesLatch", 0, 0, 0x00, 0x0F, 0x0F, 0x3C, {0xFC, 0x0C, 0xAC, 0x5C}},
        WriteMode0Case{"SetReset", 0x05, 0x03, 0x00, 0xFF, 0x0F, 0x3C, {0xFF, 0x00, 0x3C, 0x3C}},
        WriteMode0Case{"Rotate", 0, 0, 0x04, 0xFF, 0x0F, 0x3C, {0xC3, 0xC3, 0xC3, 0xC3}},
        WriteMode0Case{"And", 0, 0, 0x08, 0xFF, 0x0F, 0x3C, {0x30, 0x0C, 0x28, 0x14}},
        WriteMode0Case{"Or", 0, 0, 0x10, 0xFF, 0x0F, 0x3C, {0xFC, 0x3F, 0xBE, 0x7D}},
        WriteMode0Case{"XorUnderBitMask", 0, 0, 0x18, 0xF0, 0x0F, 0xFF, {0x00, 0xFF, 0x5A, 0xA5}}),
    [](const auto& param) { return param.param.name; });

// All four planes of the target take the latches; neither the written byte nor the mask of 0 has a
// say.
TEST_F(VgaPlanarTest, WriteMode1CopiesTheLatchesWhateverTheBitMask) {
  Gc(0x05, 0x01);
  Gc(0x08, 0x00);
  EXPECT_EQ(WriteThroughLatches(0x00), kLatchPattern);
}

TEST_F(VgaPlanarTest, WriteMode3MasksTheSetResetColourWithTheRotatedData) {
  Gc(0x05, 0x03);
  Gc(0x00, 0x06);  // colour 6: planes 1 and 2
  Gc(0x03, 0x01);  // rotate right by one
  Gc(0x08, 0xF0);
  // 0x1E rotated is 0x0F; AND with the bit mask leaves no bit, 0x3E rotated (0x1F) leaves 0x10.
  EXPECT_EQ(WriteThroughLatches(0x1E), kLatchPattern);
  // The mask is 0x1F & 0xF0 = 0x10. Planes 1 and 2 gain that bit (0x0F becomes 0x1F), planes 0 and
  // 3 lose it (0xF0 becomes 0xE0).
  EXPECT_EQ(WriteThroughLatches(0x3E), (Planes{0xE0, 0x1F, 0xBA, 0x45}));
}

// The leftmost pixels have the colours 11, 9 and 10, the other five colour 8. Comparing with 11 in
// all planes matches bit 7 only. With planes 1 and 2 left out, colour 9 matches too, giving 0xC0.
// With no plane compared, each pixel matches.
TEST_F(VgaPlanarTest, ReadModesSelectAPlaneOrCompareColours) {
  SetPlanes(vga_, kTarget, {0b1100'0000, 0b1010'0000, 0b0000'0000, 0b1111'1111});
  Gc(0x04, 0x03);
  EXPECT_EQ(vga_.WindowRead(kTarget), 0xFF);
  Gc(0x04, 0x01);
  EXPECT_EQ(vga_.WindowRead(kTarget), 0xA0);
  Gc(0x05, 0x08);  // read mode 1
  Gc(0x02, 0x0B);  // colour 11 = planes 0, 1, 3
  Gc(0x07, 0x0F);
  EXPECT_EQ(vga_.WindowRead(kTarget), 0x80);
  Gc(0x07, 0x09);  // plane 1 and 2 don't care
  EXPECT_EQ(vga_.WindowRead(kTarget), 0xC0);
  Gc(0x07, 0x00);
  EXPECT_EQ(vga_.WindowRead(kTarget), 0xFF);
}

TEST_F(VgaPlanarTest, BiosPixelIgnoresTheGraphicsControllerAndTheScreenEdge) {
  // With both masks at 0, a write through the window would change nothing; the BIOS pixel must get
  // through all the same.
  Gc(0x05, 0x02);
  Gc(0x08, 0x00);
  MapMask(0x00);
  vga_.BiosWritePixel(0x0B, 9, 3);
  EXPECT_EQ(vga_.BiosReadPixel(9, 3), 0x0B);
  // Pixel 9 is the second pixel of byte 1 on its line, hence bit 6 (0x40), set in the planes of
  // colour 11: 0, 1 and 3.
  EXPECT_EQ(PlanesAt(vga_, 3 * 80 + 1), (Planes{0x40, 0x40, 0x00, 0x40}));
  const auto before = vga_.Memory();
  vga_.BiosWritePixel(15, 640, 0);
  vga_.BiosWritePixel(15, 0, 480);
  EXPECT_EQ(vga_.Memory(), before);
}

// --- the packed modes and the window ---

TEST(VgaWindowTest, PackedWindowIsMovedByTheBankInBothModes) {
  for (uint8_t mode : {uint8_t{0x13}, uint8_t{0x5F}}) {
    Vga vga;
    ASSERT_TRUE(vga.SetMode(mode, 0));
    vga.SetBank(3);
    vga.WindowWrite(0x1234, 0xAB);
    EXPECT_EQ(vga.Memory()[3 * 65536 + 0x1234], 0xAB) << "mode " << int{mode};
    EXPECT_EQ(vga.WindowRead(0x1234), 0xAB);
    // The same offset in bank 0 is still clear, so the write went to bank 3 alone.
    vga.SetBank(0);
    EXPECT_EQ(vga.WindowRead(0x1234), 0x00);
  }
}

// The memory is eight banks of 64 KiB. Bank 8 falls on bank 0, and 255 % 8 = 7 is the last bank,
// whose offset 0xFFFF is the last byte.
TEST(VgaWindowTest, BanksBeyondTheMemoryWrapAround) {
  Vga vga;
  ASSERT_TRUE(vga.SetMode(0x5F, 0));
  vga.SetBank(8);
  vga.WindowWrite(5, 0x77);
  EXPECT_EQ(vga.Memory()[5], 0x77);
  vga.SetBank(255);
  vga.WindowWrite(0xFFFF, 0x66);
  EXPECT_EQ(vga.Memory()[pc::kVideoMemorySize - 1], 0x66);
}

TEST(VgaWindowTest, BiosPixelIsLinearAndIgnoresTheBank) {
  struct Case {
    uint8_t mode;
    uint16_t width, height;
  };
  for (const Case& c : {Case{0x13, 320, 200}, Case{0x62, 640, 480}}) {
    Vga vga;
    ASSERT_TRUE(vga.SetMode(c.mode, 0));
    vga.SetBank(2);
    // At 640 pixels per line this is byte 150 * 640 + 7 = 96007, past the first 64 KiB, so the
    // address cannot come from a single bank.
    vga.BiosWritePixel(0x42, 7, 150);
    EXPECT_EQ(vga.Memory()[150u * c.width + 7], 0x42);
    EXPECT_EQ(vga.BiosReadPixel(7, 150), 0x42);
    const auto before = vga.Memory();
    vga.BiosWritePixel(0x42, c.width, 0);
    vga.BiosWritePixel(0x42, 0, c.height);
    // The largest coordinates check that clipping happens before an address is used.
    vga.BiosWritePixel(0x42, 0xFFFF, 0xFFFF);
    EXPECT_EQ(vga.Memory(), before) << "mode " << int{c.mode};
  }
}

// In text mode the window reads as 0xFF, and neither a window write nor a BIOS pixel reaches the
// character cells.
TEST(VgaWindowTest, TextModeWindowDoesNothing) {
  Vga vga;
  ASSERT_TRUE(vga.SetMode(0x03, 0));
  const auto before = vga.Memory();
  vga.WindowWrite(0, 0x41);
  vga.BiosWritePixel(1, 0, 0);
  EXPECT_EQ(vga.WindowRead(0), 0xFF);
  EXPECT_EQ(vga.Memory(), before);
}

// --- the DAC ---

class VgaDacTest : public ::testing::Test {
 protected:
  // Writing the index starts again at red; the index moves on after blue.
  void WriteEntry(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    vga_.PortOut(kDacWriteIndexPort, index);
    for (uint8_t c : {r, g, b}) vga_.PortOut(kDacDataPort, c);
  }
  // Continues from the current read index. The order counts, since each read moves on to the next
  // component; a braced list is evaluated from left to right, unlike function arguments.
  std::array<uint8_t, 3> ReadNext() {
    return {vga_.PortIn(kDacDataPort, 0), vga_.PortIn(kDacDataPort, 0),
            vga_.PortIn(kDacDataPort, 0)};
  }
  using Rgb = std::array<uint8_t, 3>;
  Vga vga_;
};

TEST_F(VgaDacTest, WritesAdvanceAfterBlueAndAreMaskedToSixBits) {
  const Rgb before = vga_.Dac()[11];
  vga_.PortOut(kDacWriteIndexPort, 10);
  // Five bytes: entry 10 is complete, entry 11 has its red and green. Masking gives 0xFF & 0x3F =
  // 0x3F and 0x45 & 0x3F = 0x05.
  for (uint8_t c : {1, 2, 3, 0xFF, 0x45}) vga_.PortOut(kDacDataPort, c);
  EXPECT_EQ(vga_.Dac()[10], (Rgb{1, 2, 3}));
  EXPECT_EQ(vga_.Dac()[11], before);    // the entry changes only when its blue arrives
  EXPECT_EQ(vga_.DacWriteIndex(), 11);  // blue of entry 11 not written yet
  EXPECT_EQ(vga_.PortIn(kDacWriteIndexPort, 0), 11);
  vga_.PortOut(kDacDataPort, 9);
  EXPECT_EQ(vga_.Dac()[11], (Rgb{0x3F, 0x05, 9}));
  EXPECT_EQ(vga_.DacWriteIndex(), 12);
}

TEST_F(VgaDacTest, IndexWrapsFrom255ToZero) {
  WriteEntry(255, 1, 1, 1);
  EXPECT_EQ(vga_.DacWriteIndex(), 0);
  // No new index is set: the stream runs on from entry 255 into entry 0.
  for (uint8_t c : {7, 8, 9}) vga_.PortOut(kDacDataPort, c);
  EXPECT_EQ(vga_.Dac()[0], (Rgb{7, 8, 9}));
  vga_.PortOut(kDacReadIndexPort, 255);
  EXPECT_EQ(ReadNext(), (Rgb{1, 1, 1}));
  EXPECT_EQ(ReadNext(), (Rgb{7, 8, 9}));
}

TEST_F(VgaDacTest, ReadIndexIsSeparateFromTheWriteIndex) {
  WriteEntry(20, 20, 21, 22);
  WriteEntry(30, 30, 31, 32);
  vga_.PortOut(kDacWriteIndexPort, 40);
  // Set after the write index, yet the writes below still go to entry 40 and do not disturb the
  // reads of entry 20.
  vga_.PortOut(kDacReadIndexPort, 20);
  EXPECT_EQ(vga_.PortIn(kDacReadIndexPort, 0), 0x00);         // prepared for reads
  for (uint8_t c : {5, 6, 7}) vga_.PortOut(kDacDataPort, c);  // writes in between go to entry 40
  EXPECT_EQ(ReadNext(), (Rgb{20, 21, 22}));
  EXPECT_EQ(vga_.DacReadIndex(), 21);
  EXPECT_EQ(vga_.Dac()[40], (Rgb{5, 6, 7}));
  vga_.PortOut(kDacWriteIndexPort, 0);
  EXPECT_EQ(vga_.PortIn(kDacReadIndexPort, 0), 0x03);  // prepared for writes
}

// Three entries from 254 cover 254, 255 and 0, and leave the index at 1. Components are cut to six
// bits here too: 0x7F becomes 0x3F, 0x48 becomes 0x08.
TEST_F(VgaDacTest, BiosBlocksWrapAndLeaveTheIndexAfterTheBlock) {
  const std::vector<uint8_t> block = {1, 2, 3, 4, 5, 6, 0x7F, 0x48, 0x09};
  vga_.BiosWriteDacBlock(254, 3, block.data());
  EXPECT_EQ(vga_.Dac()[254], (Rgb{1, 2, 3}));
  EXPECT_EQ(vga_.Dac()[255], (Rgb{4, 5, 6}));
  EXPECT_EQ(vga_.Dac()[0], (Rgb{0x3F, 0x08, 0x09}));
  EXPECT_EQ(vga_.DacWriteIndex(), 1);

  std::vector<uint8_t> back(9);
  vga_.BiosReadDacBlock(254, 3, back.data());
  EXPECT_EQ(back, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0x3F, 0x08, 0x09}));
  EXPECT_EQ(vga_.DacReadIndex(), 1);

  std::vector<uint8_t> all(768);
  // A count of 256 covers the whole table and brings the index round to where it began, so the
  // count needs more than eight bits.
  vga_.BiosReadDacBlock(0, 256, all.data());
  EXPECT_EQ(vga_.DacReadIndex(), 0);
  EXPECT_EQ(all[3 * 255], 4);
}

// --- the attribute controller ---

TEST(VgaAttributeTest, InputStatusReadResetsTheFlipFlopToIndex) {
  Vga vga;
  // One port takes index and data in turn; this read makes the next write an index.
  vga.PortIn(kInputStatusPort, 0);
  vga.PortOut(kAttributePort, 0x22);  // index 2, display on
  vga.PortOut(kAttributePort, 0xFF);  // data: 6 bits kept
  EXPECT_EQ(vga.AttributePalette()[2], 0x3F);

  vga.PortOut(kAttributePort, 0x24);  // index 4 …
  vga.PortIn(kInputStatusPort, 0);    // … forgotten: the next write is an index again
  vga.PortOut(kAttributePort, 0x25);
  vga.PortOut(kAttributePort, 0x11);
  EXPECT_EQ(vga.AttributePalette()[5], 0x11);
  // Had the status read not reset the turn, 0x25 would have been stored here as data.
  EXPECT_EQ(vga.AttributePalette()[4], 0x04);
  // Selects entry 5 again for the read; bit 5 of 0x25 keeps the display on and is not part of the
  // index.
  vga.PortOut(kAttributePort, 0x25);
  EXPECT_EQ(vga.PortIn(pc::kAttributeReadPort, 0), 0x11);
}

TEST(VgaAttributeTest, IndexWithoutDisplayEnableBlanksButPaletteWritesStillCount) {
  Vga vga;
  ASSERT_TRUE(vga.SetMode(0x12, 0));
  EXPECT_TRUE(vga.DisplayEnabled());
  vga.PortIn(kInputStatusPort, 0);
  // Index 7 with bit 5 clear, which switches the display off.
  vga.PortOut(kAttributePort, 0x07);
  EXPECT_FALSE(vga.DisplayEnabled());
  vga.PortOut(kAttributePort, 0x2A);
  EXPECT_EQ(vga.AttributePalette()[7], 0x2A);
  // Index and data have both been written, so this counts as an index again, now with the display
  // bit set.
  vga.PortOut(kAttributePort, 0x20);
  EXPECT_TRUE(vga.DisplayEnabled());
}

// --- mode sets ---

TEST(VgaModeTest, EveryChipNumberSetsTheSuperVgaMode) {
  // These numbers share one mode, but BiosMode must report the one asked for. VesaMode stays 0, as
  // the mode was not set through VESA.
  for (uint8_t mode :
       {0x61, 0x62, 0x2A, 0x79, 0x5F, 0x30, 0x5C, 0x2D, 0x59, 0x53, 0x26, 0x5D, 0x2E}) {
    Vga vga;
    EXPECT_TRUE(vga.SetMode(mode, 0)) << int{mode};
    EXPECT_EQ(vga.Mode(), VideoMode::kPacked640x480) << int{mode};
    EXPECT_EQ(vga.BiosMode(), mode);
    EXPECT_EQ(vga.VesaMode(), 0);
  }
}

// AX is 0x004F on success and 0x014F on refusal. Plain BIOS numbers are accepted as well. A
// refused number leaves a new card in its text mode, with VesaMode at 0.
TEST(VgaModeTest, VesaAnswersForItsModesOnly) {
  struct Case {
    uint16_t number;
    uint16_t ax;
    VideoMode mode;
  };
  for (const Case& c :
       {Case{0x101, 0x004F, VideoMode::kPacked640x480},
        Case{0x65, 0x004F, VideoMode::kPacked640x480},
        Case{0x13, 0x004F, VideoMode::kPacked320x200},
        Case{0x12, 0x004F, VideoMode::kPlanar640x480}, Case{0x03, 0x004F, VideoMode::kText80x25},
        Case{0x100, 0x014F, VideoMode::kText80x25}, Case{0x103, 0x014F, VideoMode::kText80x25}}) {
    Vga vga;
    EXPECT_EQ(vga.VesaSetMode(c.number, 0), c.ax) << c.number;
    EXPECT_EQ(vga.Mode(), c.mode) << c.number;
    EXPECT_EQ(vga.VesaMode(), c.ax == 0x004F ? c.number : 0) << c.number;
  }
}

TEST(VgaModeTest, UnknownModeChangesNothing) {
  Vga vga;
  ASSERT_TRUE(vga.SetMode(0x13, 0));
  vga.WindowWrite(10, 0x99);
  const uint64_t generation = vga.Generation();
  EXPECT_FALSE(vga.SetMode(0x07, 1000));
  // 0x4101 is 0x101 with bit 14 set; the extra bit is not stripped, so the number is unknown.
  EXPECT_EQ(vga.VesaSetMode(0x4101, 1000), 0x014F);
  EXPECT_EQ(vga.Mode(), VideoMode::kPacked320x200);
  EXPECT_EQ(vga.BiosMode(), 0x13);
  // A refused mode set must not clear the memory as a successful one does.
  EXPECT_EQ(vga.Memory()[10], 0x99);
  EXPECT_EQ(vga.Generation(), generation);
}

TEST(VgaModeTest, ModeSetClearsMemoryAndResetsRegisters) {
  Vga vga;
  ASSERT_TRUE(vga.SetMode(0x12, 0));
  vga.MutableMemory().fill(0x5A);
  // Read after the fill, so the latches hold 0x5A and their reset can be seen.
  vga.WindowRead(0);
  Indexed(vga, kGcIndexPort, 0x05, 0x02);
  Indexed(vga, kGcIndexPort, 0x08, 0x01);
  Indexed(vga, kSequencerIndexPort, 0x02, 0x03);
  // Bit 5 of this register hides the cursor.
  Indexed(vga, kCrtcIndexPort, 0x0A, 0x20);
  Indexed(vga, kCrtcIndexPort, 0x0E, 0x01);
  Indexed(vga, kCrtcIndexPort, 0x0C, 0x12);
  vga.SetBank(4);
  vga.SetStartBit16(true);
  // Passes a retrace so that the new start address is latched; otherwise the check for a latched 0
  // after the mode set would prove nothing.
  vga.AdvanceTo(100'000'000);
  ASSERT_NE(vga.LatchedDisplayStart(), 0u);

  ASSERT_TRUE(vga.SetMode(0x12, 200'000'000));
  for (uint8_t b : vga.Memory()) ASSERT_EQ(b, 0);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(vga.Latch(p), 0);
  EXPECT_EQ(vga.GraphicsController(0x05) & 0x03, 0);
  EXPECT_EQ(vga.GraphicsController(0x08), 0xFF);
  EXPECT_EQ(vga.Sequencer(0x02), 0x0F);
  EXPECT_TRUE(vga.CursorShown());
  EXPECT_EQ(vga.CursorLocation(), 0);
  EXPECT_EQ(vga.Bank(), 0);
  EXPECT_FALSE(vga.StartBit16());
  EXPECT_EQ(vga.DisplayStart(), 0u);
  EXPECT_EQ(vga.LatchedDisplayStart(), 0u);
  EXPECT_TRUE(vga.DisplayEnabled());

  ASSERT_TRUE(vga.SetMode(0x03, 300'000'000));
  // Text mode is cleared to blanks instead of zeros: in each group of four bytes, the first is the
  // character and the second the attribute.
  for (uint32_t cell = 0; cell < 80 * 25; ++cell) {
    ASSERT_EQ(vga.Memory()[4 * cell], 0x20);
    ASSERT_EQ(vga.Memory()[4 * cell + 1], 0x07);
  }
}

using Rgb = std::array<uint8_t, 3>;

TEST(VgaModeTest, SixteenColourModesLoadTheEgaPalette) {
  for (uint8_t mode : {uint8_t{0x03}, uint8_t{0x12}}) {
    Vga vga;
    ASSERT_TRUE(vga.SetMode(0x13, 0));
    // Overwrites all 256 entries of three components, so the colours checked below can only come
    // from the mode set that follows.
    vga.PortOut(kDacWriteIndexPort, 0);
    for (int i = 0; i < 768; ++i) vga.PortOut(kDacDataPort, 33);
    ASSERT_TRUE(vga.SetMode(mode, 0));
    EXPECT_EQ(vga.AttributePalette(),
              (std::array<uint8_t, 16>{0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C,
                                       0x3D, 0x3E, 0x3F}));
    // In an index below 64, bits 0 to 2 add 42 to blue, green and red, and bits 3 to 5 add 21 in
    // the same order. 0x14 has bits 2 and 4, giving red 42 and green 21; 0x3C has bits 2 to 5,
    // giving red 42 + 21 = 63 with green and blue at 21.
    const auto& dac = vga.Dac();
    EXPECT_EQ(dac[0x01], (Rgb{0, 0, 42}));
    EXPECT_EQ(dac[0x14], (Rgb{42, 21, 0}));  // brown
    EXPECT_EQ(dac[0x07], (Rgb{42, 42, 42}));
    EXPECT_EQ(dac[0x38], (Rgb{21, 21, 21}));
    EXPECT_EQ(dac[0x3C], (Rgb{63, 21, 21}));
    EXPECT_EQ(dac[0x3F], (Rgb{63, 63, 63}));
    EXPECT_EQ(dac[0x2A], (Rgb{21, 42, 21}));  // bits 1, 3, 5: green strong, blue and red weak
    EXPECT_EQ(dac[0x68], (Rgb{0, 0, 28}));    // above 63: the 256-colour table
    EXPECT_EQ(dac[0xFF], (Rgb{0, 0, 0}));
  }
}

TEST(VgaModeTest, PackedModesLoadTheStandard256ColourTable) {
  struct Entry {
    int index;
    Rgb rgb;
  };
  for (uint8_t mode : {uint8_t{0x13}, uint8_t{0x2E}}) {
    Vga vga;
    ASSERT_TRUE(vga.SetMode(mode, 0));
    // The attribute palette maps straight through here, unlike in the 16-colour modes, where
    // colour 6 goes to 0x14.
    for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(vga.AttributePalette()[i], i);
    // Samples from the parts of the table: the 16 basic colours, the greys from 16 to 31, the
    // colour ramps from 32 on, and the black entries from 248.
    for (const Entry& e :
         {Entry{0, {0, 0, 0}}, Entry{6, {42, 21, 0}}, Entry{9, {21, 21, 63}},
          Entry{15, {63, 63, 63}}, Entry{16, {0, 0, 0}}, Entry{23, {24, 24, 24}},
          Entry{31, {63, 63, 63}}, Entry{32, {0, 0, 63}}, Entry{36, {63, 0, 63}},
          Entry{40, {63, 0, 0}}, Entry{45, {47, 63, 0}}, Entry{55, {0, 16, 63}},
          Entry{56, {31, 31, 63}}, Entry{104, {0, 0, 28}}, Entry{130, {21, 14, 28}},
          Entry{176, {0, 0, 16}}, Entry{247, {11, 12, 16}}, Entry{248, {0, 0, 0}},
          Entry{255, {0, 0, 0}}}) {
      EXPECT_EQ(vga.Dac()[e.index], e.rgb) << "entry " << e.index;
    }
  }
}

// --- the display clock ---

struct TimingCase {
  uint8_t mode;
  // Counts the blanked lines too, so it sets the length of a frame.
  int totalLines;
  // Counted from the first visible line, as a frame begins with the picture.
  int vsyncStart;
  // 1007 frames of 800 × totalLines clocks at 25.175 MHz are a whole number of nanoseconds.
  int64_t ns1007Frames;
  // Start of the first retrace pulse: ceil(vsyncStart × 800 / 25.175 MHz).
  int64_t firstPulseNs;
};

// Holds no card: each test sets its mode at a time of its own, which is where the first frame
// begins.
class VgaTimingTest : public ::testing::TestWithParam<TimingCase> {};

TEST_P(VgaTimingTest, RetracePulsesAreExactOverAnHour) {
  const TimingCase& c = GetParam();
  // An odd, non-zero start shows whether frames are counted from the mode set or from time zero.
  constexpr int64_t kEpoch = 1'234'567'891;
  Vga vga;
  ASSERT_TRUE(vga.SetMode(c.mode, kEpoch));
  EXPECT_EQ(vga.Timing().totalLines, c.totalLines);
  EXPECT_EQ(vga.NextRetraceStart(kEpoch), kEpoch + c.firstPulseNs);

  // About an hour: 250 × 1007 frames.
  const int64_t start = kEpoch + 250 * c.ns1007Frames + c.firstPulseNs;
  // The frames before this pulse last a whole number of nanoseconds, so even an hour on it must be
  // exact; a rounded frame length would have drifted.
  EXPECT_EQ(vga.NextRetraceStart(start - 1), start);
  // The answer lies strictly after the given time: asked at the very start of a pulse, it names
  // the next one.
  EXPECT_EQ(vga.NextRetraceStart(start), vga.NextRetraceStart(start + 1));
  EXPECT_GT(vga.NextRetraceStart(start), start);
  EXPECT_FALSE(vga.InRetrace(start - 1));
  EXPECT_TRUE(vga.InRetrace(start));

  // Two lines of 800 clocks: 63,555.1 ns.
  EXPECT_TRUE(vga.InRetrace(start + 63'554));
  EXPECT_FALSE(vga.InRetrace(start + 63'556));
  // Bit 3 reports the retrace.
  EXPECT_EQ(vga.PortIn(kInputStatusPort, start) & 0x08, 0x08);
  EXPECT_EQ(vga.PortIn(kInputStatusPort, start - 1) & 0x08, 0x00);

  const uint64_t framesBefore = vga.Frames();
  // The frame counter moves with AdvanceTo; the queries and port reads above, though made for
  // later times, have not counted a retrace. One nanosecond before the pulse there are 250 * 1007
  // of them, and the pulse itself adds one.
  vga.AdvanceTo(start - 1);
  EXPECT_EQ(vga.Frames() - framesBefore, 250u * 1007);
  vga.AdvanceTo(start);
  EXPECT_EQ(vga.Frames() - framesBefore, 250u * 1007 + 1);
}

TEST_P(VgaTimingTest, InputStatusShowsBlankingOutsideTheActiveArea) {
  const TimingCase& c = GetParam();
  Vga vga;
  ASSERT_TRUE(vga.SetMode(c.mode, 0));
  // Gives the first whole nanosecond at or after a pixel clock, one clock being 40000/1007 ns.
  // Clock 640 falls at 25422.05 ns and gives 25423. Rounding down would land just before the edge.
  auto nsAtClock = [](int64_t clock) { return (clock * 40'000 + 1006) / 1007; };
  // Mode 0x13 has 200 rows but is scanned as 400 lines, so the total decides, not the resolution.
  const int activeLines = c.totalLines == 449 ? 400 : 480;
  // Clocks 0 to 639 of a line are picture and 640 to 799 blanking. Below the last active line, bit
  // 0 stays set. The retrace adds bit 3 for two lines, making 0x09, and the next frame starts at 0
  // again.
  EXPECT_EQ(vga.PortIn(kInputStatusPort, nsAtClock(639)), 0x00);
  EXPECT_EQ(vga.PortIn(kInputStatusPort, nsAtClock(640)), 0x01);
  EXPECT_EQ(vga.PortIn(kInputStatusPort, nsAtClock(800)), 0x00);
  EXPECT_EQ(vga.PortIn(kInputStatusPort, nsAtClock(800LL * activeLines)), 0x01);
  EXPECT_EQ(vga.PortIn(kInputStatusPort, nsAtClock(800LL * c.vsyncStart)), 0x09);
  EXPECT_EQ(vga.PortIn(kInputStatusPort, nsAtClock(800LL * (c.vsyncStart + 2))), 0x01);
  EXPECT_EQ(vga.PortIn(kInputStatusPort, nsAtClock(800LL * c.totalLines)), 0x00);
}

INSTANTIATE_TEST_SUITE_P(Modes, VgaTimingTest,
                         ::testing::Values(TimingCase{0x03, 449, 412, 14'368'000'000, 13'092'354},
                                           TimingCase{0x13, 449, 412, 14'368'000'000, 13'092'354},
                                           TimingCase{0x12, 525, 490, 16'800'000'000, 15'571'003},
                                           TimingCase{0x79, 525, 490, 16'800'000'000, 15'571'003}));

TEST(VgaRetraceTest, DisplayStartTakesEffectAtTheNextRetrace) {
  Vga vga;
  ASSERT_TRUE(vga.SetMode(0x5F, 0));
  const int64_t first = vga.NextRetraceStart(0);
  // The registers change once this pulse has begun, which is too late for it; the new start has to
  // wait for the following one.
  vga.AdvanceTo(first);
  Indexed(vga, kCrtcIndexPort, 0x0C, 0x2C);
  Indexed(vga, kCrtcIndexPort, 0x0D, 0x01);
  vga.SetStartBit16(true);
  // The two registers give 0x2C01, and the extra start bit adds 0x10000.
  EXPECT_EQ(vga.DisplayStart(), 0x12C01u);
  const int64_t second = vga.NextRetraceStart(first);
  vga.AdvanceTo(second - 1);
  EXPECT_EQ(vga.LatchedDisplayStart(), 0u);
  const uint64_t generation = vga.Generation();
  vga.AdvanceTo(second);
  EXPECT_EQ(vga.LatchedDisplayStart(), 0x12C01u);
  // Nothing was drawn, but the card now shows another part of its memory.
  EXPECT_GT(vga.Generation(), generation);
}

TEST(VgaRetraceTest, FramesKeepCountingAcrossModeSets) {
  Vga vga;
  ASSERT_TRUE(vga.SetMode(0x03, 0));
  vga.AdvanceTo(1'000'000'000);  // 70 retraces in the first second at 70.086 Hz
  EXPECT_EQ(vga.Frames(), 70u);
  // The retraces between the last look at the clock and the switch still count.
  ASSERT_TRUE(vga.SetMode(0x12, 2'000'000'000));
  // The first retrace comes 13.09 ms after the mode set and the others every 14.27 ms, which makes
  // 140 by the end of the second second.
  EXPECT_EQ(vga.Frames(), 140u);
  // A mode set begins a new frame at its own time, so the old mode's phase plays no part, while
  // the frame count carries on.
  EXPECT_EQ(vga.NextRetraceStart(2'000'000'000), 2'000'000'000 + 15'571'003);
  vga.AdvanceTo(3'000'000'000);  // 60 in the next second at 59.94 Hz
  EXPECT_EQ(vga.Frames(), 200u);
  vga.AdvanceTo(2'500'000'000);  // the clock never runs back
  EXPECT_EQ(vga.Frames(), 200u);
}

// A program that waits for the retrace reads the input status until the pulse is on; the card
// counts each such wait once, and those that follow a change of the picture as frames presented.
TEST(VgaRetraceTest, WaitsAreTheReadsThatFindThePulseBegunAndFramesTheOnesAfterDrawing) {
  Vga vga;
  ASSERT_TRUE(vga.SetMode(0x13, 0));
  const auto pulse = [&vga](int n) {  // a moment inside the n-th retrace pulse (1, 2, …)
    int64_t start = 0;
    for (int i = 0; i < n; ++i) start = vga.NextRetraceStart(start);
    // A pulse lasts about 63,555 ns, so this moment and the one 20,000 ns later both lie within
    // it.
    return start + 10'000;
  };
  // The next pulse is about 14.3 ms after the last, so 5 ms on the retrace bit is off.
  const auto between = [&pulse](int n) { return pulse(n) + 5'000'000; };  // after pulse n
  struct Step {
    const char* name;
    std::function<void()> act;
    // Running totals after the step, not what the step adds.
    uint64_t waits, frames;
  };
  // The steps share one card and depend on their order: each builds on the last status read and on
  // any change not yet presented.
  const std::vector<Step> steps = {
      {"before the first pulse", [&] { vga.PortIn(kInputStatusPort, 1'000'000); }, 0, 0},
      {"in it: the mode set changed the picture", [&] { vga.PortIn(kInputStatusPort, pulse(1)); }, 1,
       1},
      {"again in the same pulse", [&] { vga.PortIn(kInputStatusPort, pulse(1) + 20'000); }, 1, 1},
      {"the next pulse, nothing drawn",
       [&] {
         // This read finds the pulse off, which is what lets the read in pulse 2 count as a new
         // wait.
         vga.PortIn(kInputStatusPort, between(1));
         vga.PortIn(kInputStatusPort, pulse(2));
       },
       2, 1},
      {"a pixel drawn, then the next pulse",
       [&] {
         vga.PortIn(kInputStatusPort, between(2));
         vga.WindowWrite(5, 9);
         vga.PortIn(kInputStatusPort, pulse(3));
       },
       3, 2},
      {"the DAC changed, then a pulse the reads went past unseen",
       [&] {
         for (uint8_t c : {1, 2, 3}) vga.PortOut(kDacDataPort, c);
         // The last read was inside pulse 3. With none made while the bit was off, finding it on
         // again does not count as a wait, and the DAC change stays unpresented.
         vga.PortIn(kInputStatusPort, pulse(5));
       },
       3, 2},
      {"the change shown at the next pulse waited for",
       [&] {
         // Seeing the bit off first makes the read in pulse 6 a wait, and it presents the change
         // left over from the step before.
         vga.PortIn(kInputStatusPort, between(5));
         vga.PortIn(kInputStatusPort, pulse(6));
       },
       4, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(vga.RetraceWaits(), step.waits);
    EXPECT_EQ(vga.FramesPresented(), step.frames);
  }
}

// --- ports and change tracking ---

TEST(VgaPortsTest, RegisterFilesReadBackAndUnknownPortsFloat) {
  Vga vga;
  Indexed(vga, kCrtcIndexPort, 0x0E, 0x03);
  Indexed(vga, kCrtcIndexPort, 0x0F, 0x21);
  EXPECT_EQ(vga.CursorLocation(), 0x0321);
  // The index is still 0x0F from the last write, so the low byte of the cursor location comes
  // back.
  EXPECT_EQ(vga.PortIn(pc::kCrtcDataPort, 0), 0x21);
  // 0x2D has bit 5 set, which hides the cursor.
  Indexed(vga, kCrtcIndexPort, 0x0A, 0x2D);
  EXPECT_FALSE(vga.CursorShown());
  Indexed(vga, kGcIndexPort, 0x03, 0x18);
  EXPECT_EQ(vga.PortIn(pc::kGcDataPort, 0), 0x18);
  vga.PortOut(pc::kMiscOutputWritePort, 0xE3);
  EXPECT_EQ(vga.PortIn(pc::kMiscOutputReadPort, 0), 0xE3);
  for (uint16_t port : {0x0000, 0x0201, 0x03B4, 0x03D6, 0x1CE, 0xFFFF}) {
    // Written first, to show that an unknown port keeps nothing and still reads as 0xFF.
    vga.PortOut(port, 0x12);
    EXPECT_EQ(vga.PortIn(port, 0), 0xFF) << port;
  }
  // Extended indices of Super VGA chips do not alias the standard registers.
  Indexed(vga, kGcIndexPort, 0x21, 0x01);
  Indexed(vga, kSequencerIndexPort, 0xF2, 0x00);
  // The values written differ from what these registers hold by default, so an index cut down to
  // its low bits would show.
  EXPECT_EQ(vga.GraphicsController(0x01), 0x00);
  EXPECT_EQ(vga.Sequencer(0x02), 0x0F);
}

// The generation is how a viewer can tell that the picture needs drawing again. It has to grow
// with a change; by how much is left open.
TEST(VgaGenerationTest, EveryChangeToThePictureBumpsTheGeneration) {
  struct Case {
    std::string name;
    std::function<void(Vga&)> change;
  };
  const std::vector<Case> cases = {
      {"window write", [](Vga& v) { v.WindowWrite(0, 1); }},
      {"bios pixel", [](Vga& v) { v.BiosWritePixel(1, 0, 0); }},
      {"dac port",
       [](Vga& v) {
         // Three bytes, because an entry changes only when its blue arrives.
         for (uint8_t c : {1, 2, 3}) v.PortOut(kDacDataPort, c);
       }},
      {"dac block",
       [](Vga& v) {
         const uint8_t rgb[3] = {1, 2, 3};
         v.BiosWriteDacBlock(0, 1, rgb);
       }},
      {"attribute palette",
       [](Vga& v) {
         v.PortIn(kInputStatusPort, 0);
         // Index 1 with the display bit kept on, so it is the palette value that makes the change.
         v.PortOut(kAttributePort, 0x21);
         v.PortOut(kAttributePort, 0x09);
       }},
      {"display off", [](Vga& v) { v.PortOut(kAttributePort, 0x00); }},
      {"cursor", [](Vga& v) { Indexed(v, kCrtcIndexPort, 0x0F, 0x05); }},
      {"mode set", [](Vga& v) { v.SetMode(0x13, 0); }},
      {"marked dirty", [](Vga& v) { v.MarkDirty(); }},
  };
  for (const Case& c : cases) {
    Vga vga;
    ASSERT_TRUE(vga.SetMode(0x12, 0));
    // Makes the next attribute write an index; the "display off" case relies on that for its
    // single write.
    vga.PortIn(kInputStatusPort, 0);
    // Taken after the setup, so the first mode set does not count as the change.
    const uint64_t before = vga.Generation();
    c.change(vga);
    EXPECT_GT(vga.Generation(), before) << c.name;
  }
}

}  // namespace
