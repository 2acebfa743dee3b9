/*
 * Checks how the emulated clock is held to the wall clock and how time of day is derived from it.
 * The pacing decision is tested as a pure function of two times, so its limits can be hit to the
 * nanosecond without sleeping. The clock tests do read the host's clocks, and so check only
 * ranges, differences and round trips that hold at whatever moment they run.
 */
#include "platform/real_time.h"

#include <gtest/gtest.h>

namespace {

using Kind = pc::PaceStep::Kind;

struct PaceCase {
  int64_t now, wall;
  Kind kind;
  int64_t target;
};

TEST(RealTimePacing, CatchesUpWhenFarBehindAndSleepsWhenAhead) {
  constexpr int64_t kMs = 1'000'000;
  // Both limits are exclusive: exactly 20 ms behind or 1 ms ahead calls for nothing, and one
  // nanosecond more does. A catch-up aims at the wall time, a sleep at the machine's own time.
  const PaceCase kTable[] = {
      {100 * kMs, 100 * kMs, Kind::kNone, 0},
      {100 * kMs, 120 * kMs, Kind::kNone, 0},  // 20 ms behind: still running to it
      {100 * kMs, 120 * kMs + 1, Kind::kCatchUp, 120 * kMs + 1},
      {0, 5'000 * kMs, Kind::kCatchUp, 5'000 * kMs},  // the machine was suspended
      {101 * kMs, 100 * kMs, Kind::kNone, 0},         // 1 ms ahead: not worth a sleep
      {101 * kMs + 1, 100 * kMs, Kind::kSleep, 101 * kMs + 1},
      {900 * kMs, 100 * kMs, Kind::kSleep, 900 * kMs},  // a long wait: sleep it out
  };
  for (const PaceCase& row : kTable) {
    const pc::PaceStep step = pc::DecidePace(row.now, row.wall);
    EXPECT_EQ(step.kind, row.kind) << row.now << " vs " << row.wall;
    // A step of kind kNone has no target to check; the 0 in those rows is a filler.
    if (row.kind != Kind::kNone) {
      EXPECT_EQ(step.targetNs, row.target);
    }
  }
}

TEST(RealTimePacing, WallClockMapsBothWaysFromItsPin) {
  pc::WallClock clock;
  EXPECT_FALSE(clock.Pinned());
  clock.Pin(5'000'000'000);
  EXPECT_TRUE(clock.Pinned());
  const pc::WallClock::TimePoint later = clock.ToWall(5'250'000'000);
  EXPECT_EQ(clock.ToEmulated(later), 5'250'000'000);
  // Real time may pass between the pin and this reading, so only a lower bound can be checked.
  EXPECT_GE(clock.NowNs(), 5'000'000'000);
}

TEST(RealTimePacing, TimeOfDayIsWithinADay) {
  const int64_t ns = pc::LocalTimeOfDayNs();
  EXPECT_GE(ns, 0);
  EXPECT_LT(ns, 24LL * 3600 * 1'000'000'000);
}

TEST(RealTimeOfDayTest, MovesWithEmulatedTimeAlone) {
  const pc::RealTimeOfDay clock;
  constexpr int64_t kDay = 24LL * 3600 * 1'000'000'000;
  // The start depends on when the test runs, so the differences below are taken modulo a day.
  // Starting at 86,390 s, 23 s later reads 13 s, and (13 - 86,390 + 86,400) % 86,400 is again 23.
  const int64_t start = clock.At(5'000'000'000);
  EXPECT_GE(start, 0);
  EXPECT_LT(start, kDay);
  // Whatever the host's clock does meanwhile, the clock moves by emulated time only.
  EXPECT_EQ((clock.At(5'000'000'000 + 23'000'000'000) - start + kDay) % kDay, 23'000'000'000);
  EXPECT_EQ((clock.At(5'000'000'000 + kDay) - start + kDay) % kDay, 0);
}

}  // namespace
