/*
 * Checks palette fades, DAC transfers and the waiting routines against a simulated VGA and clock,
 * so that durations can be compared with exact figures. Fades run between the DAC and
 * PaletteBuffer in the global records: a test loads one of them, runs the operation and reads the
 * other side back. Time is measured as frames gone by or as nanoseconds on the machine's clock,
 * with outstanding charges settled before the final reading.
 */
#include "toolkit/palette_timing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/services.h"
#include "records/records.h"
#include "support/test_machine.h"

namespace tl2 {
namespace {

constexpr int64_t kSecondNs = 1'000'000'000;

class PaletteTimingTest : public testing::MachineTest {
 protected:
  PaletteTimingTest() {
    pc::BiosSetVideoMode(0x12);
    // The shortest delay used here keeps a pass well inside one frame, which RetraceWaits depends
    // on: a pass longer than a frame would be counted as several waits.
    Records().pictureParams.fadeDelay = 1;
  }

  PaletteRecords& palette() { return Records().palette; }
  const std::array<uint8_t, 3>& Dac(int entry) { return machine().vga.Dac()[entry]; }

  void LoadDac(const Palette& p) { pc::BiosWriteDacBlock(0, kDacEntries, p.data()); }

  // Every pass of a fade but the last one of FadeInPalette waits for one retrace, and a pass is
  // far shorter than a frame: the frames that go by count the waits.
  template <typename Fade>
  uint64_t RetraceWaits(Fade fade) {
    const uint64_t before = machine().vga.Frames();
    fade();
    machine().SettleCharges();
    return machine().vga.Frames() - before;
  }

  int64_t ElapsedNs(void (*operation)()) {
    // Settling on both sides keeps time owed by earlier calls out of the measurement and brings
    // the operation's own time into it.
    machine().SettleCharges();
    const int64_t before = machine().Now();
    operation();
    machine().SettleCharges();
    return machine().Now() - before;
  }
};

TEST_F(PaletteTimingTest, FadeToBlackMakesOnePassPerStepOfTheBrightestComponent) {
  struct Case {
    uint8_t brightest;
    uint64_t passes;
  };
  // The pass count is the brightest component, but at least 1: an all-black DAC still costs one
  // pass. With 63, entry 77 needs 63 passes while entry 5 starts at 31 and has to wait at the
  // bottom for the rest.
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{63, 63}}) {
    Palette p{};
    p[3 * 77 + 2] = c.brightest;
    p[3 * 5] = c.brightest / 2;
    LoadDac(p);
    EXPECT_EQ(RetraceWaits(FadeToBlack), c.passes) << int{c.brightest};
    EXPECT_EQ(Dac(77)[2], c.brightest > 0 ? 1 : 0) << "the last pass writes at most 1";
    EXPECT_LE(Dac(5)[0], 1);
  }
}

TEST_F(PaletteTimingTest, FadeInTowardsBlackStopsRightAfterEntry254) {
  palette().PaletteBuffer.fill(0);
  EXPECT_EQ(RetraceWaits(FadeInPalette), 0u);
  // The DAC moves its write index on after each complete entry, so 255 means that entry 254 was
  // the last one written and entry 255 was not touched.
  EXPECT_EQ(machine().vga.DacWriteIndex(), 255);
}

TEST_F(PaletteTimingTest, FadeInWithTwoEntriesAtTheTopEndsInPass64AtTheTarget) {
  Palette& target = palette().PaletteBuffer;
  for (int i = 0; i < kPaletteBytes; ++i) target[i] = static_cast<uint8_t>(i % 40);
  target[3 * 9] = 63;
  target[3 * 200 + 1] = 63;
  // Level 63 takes 63 waits, and the 64th pass ends without one. The other components stay below
  // 40 and must hold their targets while the two bright ones go on rising.
  EXPECT_EQ(RetraceWaits(FadeInPalette), 63u);
  EXPECT_EQ(Dac(9)[0], 63);
  EXPECT_EQ(Dac(200)[1], 63);
  for (int entry = 0; entry < 255; ++entry) {
    for (int c = 0; c < 3; ++c) ASSERT_EQ(Dac(entry)[c], target[3 * entry + c]) << entry;
  }
}

TEST_F(PaletteTimingTest, FadeInLeavesALoneBrightestEntryBelowItsTarget) {
  Palette& target = palette().PaletteBuffer;
  target.fill(0);
  target[3 * 3] = target[3 * 3 + 1] = target[3 * 3 + 2] = 20;
  target[3 * 7] = 40;
  // Entry 7 has the only component above 20. The fade is over once the level reaches 20, so that
  // component stays at half of its target of 40.
  EXPECT_EQ(RetraceWaits(FadeInPalette), 20u);
  EXPECT_EQ(Dac(7)[0], 20);
  EXPECT_EQ(Dac(3), (std::array<uint8_t, 3>{20, 20, 20}));
}

TEST_F(PaletteTimingTest, FadesTakeTheirDelayFromPictureParams) {
  Records().pictureParams.fadeDelay = 10;
  palette().PaletteBuffer.fill(0);
  FadeInPalette();
  EXPECT_EQ(palette().FadeDelay, 10);
  Records().pictureParams.fadeDelay = 2;
  FadeToBlack();
  EXPECT_EQ(palette().FadeDelay, 2);
}

TEST_F(PaletteTimingTest, OneEntryWritesAndReadsBackWithItsDelay) {
  machine().SettleCharges();
  const int64_t before = machine().Now();
  SetDacEntry(12, 34, 56, 200, 1);
  machine().SettleCharges();
  const int64_t elapsed = machine().Now() - before;
  EXPECT_GE(elapsed, 1'000'000);
  EXPECT_LT(elapsed, 1'100'000);
  GetDacEntry(200);
  EXPECT_EQ(palette().LastReadColour, (std::array<uint8_t, 3>{12, 34, 56}));
  EXPECT_EQ(Dac(200), (std::array<uint8_t, 3>{12, 34, 56}));
}

TEST_F(PaletteTimingTest, BlockTransfersAndTheSavedCopy) {
  Palette p{};
  // The DAC keeps 6 bits per component; values below 64 come back unchanged, which the comparison
  // with p needs.
  for (int i = 0; i < kPaletteBytes; ++i) p[i] = static_cast<uint8_t>((i * 7) % 64);
  LoadDac(p);
  ReadDacBlock();
  EXPECT_EQ(palette().PaletteBuffer, p);
  SavePalette();
  palette().PaletteBuffer.fill(1);
  WriteDacBlock();
  EXPECT_EQ(Dac(128), (std::array<uint8_t, 3>{1, 1, 1}));
  RestorePalette();
  EXPECT_EQ(palette().PaletteBuffer, p);
}

TEST_F(PaletteTimingTest, IdentityAttributePaletteMapsColourIToEntryI) {
  SetIdentityAttributePalette();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(machine().vga.AttributePalette()[i], i);
  // On a VGA, loading the attribute palette takes the display off until the controller's index is
  // written with its enable bit, so the screen must be on again afterwards.
  EXPECT_TRUE(machine().vga.DisplayEnabled());
}

TEST_F(PaletteTimingTest, BusyDelayOfZeroRunsTheFullCount) {
  // A count of 0 means 65536 turns and not none, as with a 16-bit counter that is decremented
  // before it is tested.
  EXPECT_EQ(ElapsedNs([] { BusyDelay(0); }), 65536 * pc::kSpinIterationNs);
  EXPECT_EQ(ElapsedNs([] { BusyDelay(800); }), 800 * pc::kSpinIterationNs);
}

TEST_F(PaletteTimingTest, WaitVerticalRetraceReturnsInsideARetrace) {
  WaitVerticalRetrace();
  EXPECT_TRUE(machine().vga.InRetrace(machine().Now()));
  const uint64_t frames = machine().vga.Frames();
  WaitVerticalRetrace();  // still in the same pulse: no new retrace is waited for
  EXPECT_EQ(machine().vga.Frames(), frames);
}

struct ClockWait {
  int hours, minutes, seconds;  // start
  uint8_t wait;                 // BCD
  pc::BcdTime end;
  int64_t secondsWaited;
};

class WaitSecondsTest : public testing::MachineTest,
                        public ::testing::WithParamInterface<ClockWait> {};

TEST_P(WaitSecondsTest, EndsWhenTheClockShowsTheTarget) {
  const ClockWait& c = GetParam();
  host().SetStartTimeOfDay((c.hours * 3600LL + c.minutes * 60 + c.seconds) * kSecondNs);
  Records().pictureParams.waitSeconds = c.wait;
  WaitSeconds();
  const pc::BcdTime now = pc::BiosReadClock();
  EXPECT_EQ(now.hours, c.end.hours);
  EXPECT_EQ(now.minutes, c.end.minutes);
  EXPECT_EQ(now.seconds, c.end.seconds);
  machine().SettleCharges();
  const int64_t waited = machine().Now();  // the clock started on the full second
  EXPECT_GE(waited, c.secondsWaited * kSecondNs);
  EXPECT_LT(waited, c.secondsWaited * kSecondNs + kSecondNs / 100);
}

// The sums need decimal carries although the clock is BCD: 58 + 5 is 5Dh in plain binary addition
// but has to become 03 with a carry, which here runs through the minutes into the hour. The first
// case also passes midnight, and the last one needs no carry at all.
INSTANTIATE_TEST_SUITE_P(Carries, WaitSecondsTest,
                         ::testing::Values(ClockWait{23, 59, 50, 0x23, {0x00, 0x00, 0x13}, 23},
                                           ClockWait{12, 59, 58, 0x05, {0x13, 0x00, 0x03}, 5},
                                           ClockWait{9, 15, 30, 0x40, {0x09, 0x16, 0x10}, 40},
                                           ClockWait{9, 15, 30, 0x09, {0x09, 0x15, 0x39}, 9}));

}  // namespace
}  // namespace tl2
