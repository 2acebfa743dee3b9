// Emulated time against the wall clock, shared by the hosts that run in real time (the window and
// the terminal): the program's clock may fall behind the wall clock (it computed for long) or run
// ahead of it (it waited); the host catches up or sleeps, always against a monotonic clock.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>

namespace pc {

// Behind by more than this: the clock jumps to the wall clock rather than racing to catch up.
inline constexpr int64_t kCatchUpThresholdNs = 20'000'000;
// Ahead by more than this: the host sleeps until the wall clock reaches emulated time.
inline constexpr int64_t kSleepThresholdNs = 1'000'000;

struct PaceStep {
  // kIdle: the program only polls for input; the host sleeps until input comes or `targetNs`,
  // then moves the clock on to the wall clock (real_time_idle.h).
  enum class Kind { kNone, kCatchUp, kSleep, kIdle };
  Kind kind = Kind::kNone;
  // kCatchUp: where the clock moves to; kSleep, kIdle: when to wake at the latest (emulated ns)
  int64_t targetNs = 0;
};

// What to do when the emulated clock shows `now` and the wall clock shows `wall` (both in
// emulated nanoseconds).
constexpr PaceStep DecidePace(int64_t now, int64_t wall) {
  if (wall - now > kCatchUpThresholdNs) return {PaceStep::Kind::kCatchUp, wall};
  if (now - wall > kSleepThresholdNs) return {PaceStep::Kind::kSleep, now};
  return {};
}

// The monotonic wall clock, expressed in emulated nanoseconds from the moment it was pinned.
class WallClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  bool Pinned() const { return pinned_; }
  // From now on the wall clock reads `emulatedNs` at this instant.
  void Pin(int64_t emulatedNs) {
    origin_ = std::chrono::steady_clock::now();
    originNs_ = emulatedNs;
    pinned_ = true;
  }
  int64_t NowNs() const { return ToEmulated(std::chrono::steady_clock::now()); }
  int64_t ToEmulated(TimePoint t) const {
    return originNs_ + std::chrono::duration_cast<std::chrono::nanoseconds>(t - origin_).count();
  }
  TimePoint ToWall(int64_t emulatedNs) const {
    return origin_ + std::chrono::nanoseconds(emulatedNs - originNs_);
  }

 private:
  TimePoint origin_{};
  int64_t originNs_ = 0;
  bool pinned_ = false;
};

// Local wall time since midnight.
inline int64_t LocalTimeOfDayNs() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return 0;
  const int64_t sub =
      duration_cast<nanoseconds>(now - system_clock::from_time_t(seconds)).count() % 1'000'000'000;
  const int64_t secondsToday =
      (int64_t{local.tm_hour} * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59);
  return secondsToday * 1'000'000'000 + (sub < 0 ? 0 : sub);
}

// The BIOS real-time clock of a real host: the local time of day when the program started, moved
// on by emulated time. Emulated time follows the wall clock, so the clock shows the real time; but
// it never jumps (a daylight-saving change, a clock set by hand), so a wait for a clock time always
// ends.
class RealTimeOfDay {
 public:
  int64_t At(int64_t emulatedNs) const {
    if (!started_) {
      started_ = true;
      startOfDayNs_ = LocalTimeOfDayNs() - emulatedNs;
    }
    constexpr int64_t kDay = 24LL * 3600 * 1'000'000'000;
    return ((startOfDayNs_ + emulatedNs) % kDay + kDay) % kDay;
  }

 private:
  mutable bool started_ = false;
  mutable int64_t startOfDayNs_ = 0;
};

}  // namespace pc
