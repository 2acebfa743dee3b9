// A real-time host at a prompt that reads keys in a loop without giving up time. Such a loop keeps
// the host's processor busy for nothing: short of input, nothing the program can see changes
// before the next retrace starts. The host sleeps until input comes or that retrace, then moves
// the clock on to the wall clock as if the program had polled all the while.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "platform/real_time.h"

namespace pc {

// Tells, at each look, whether the program did nothing but poll for input since the last look:
// its clock moved, and the time it spent in input polls grew as much.
class InputPollWatch {
 public:
  bool OnlyPolledSinceLastLook(const Machine& m);

 private:
  int64_t nowNs_ = 0;
  int64_t inputWaitNs_ = 0;
};

// The step of a real-time host with the emulated clock at m.Now() and the wall clock at `wallNs`
// (in emulated ns): DecidePace's, except that a program found only polling for input idles
// (kIdle) until the next retrace starts after both clocks, unless it is ahead and sleeps anyway.
PaceStep DecideRealTimePace(const Machine& m, int64_t wallNs, bool onlyPolledForInput);

// The two ways a real-time host waits: asleep until a wall-clock deadline, taking input as it
// comes, or idle until input or the emulated time `wakeNs`.
class RealTimeWaits {
 public:
  virtual void SleepUntil(Machine& m, WallClock::TimePoint deadline) = 0;
  virtual void IdleUntilInput(Machine& m, int64_t wakeNs) = 0;

 protected:
  ~RealTimeWaits() = default;
};

// Keeps the emulated clock with the wall clock at `wallNs`: catches up at once when behind, or
// waits in the host's own way when ahead or only polling for input.
void PaceInRealTime(Machine& m, int64_t wallNs, const WallClock& clock, InputPollWatch& watch,
                    RealTimeWaits& waits);

}  // namespace pc
