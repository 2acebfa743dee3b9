/*
 * Chooses what a real-time host does next and carries it out: PaceInRealTime looks at the poll
 * watch once, gets a step from both clocks, then moves the clock itself or hands the wait to
 * RealTimeWaits.
 */
#include "platform/real_time_idle.h"

#include <algorithm>

namespace pc {

bool InputPollWatch::OnlyPolledSinceLastLook(const Machine& m) {
  const int64_t ran = m.Now() - nowNs_;
  const int64_t waited = m.InputWaitNs() - inputWaitNs_;
  // Both marks move at each look, so a second look with the clock unmoved finds ran = 0 and
  // answers false.
  nowNs_ = m.Now();
  inputWaitNs_ = m.InputWaitNs();
  return ran > 0 && waited >= ran;
}

PaceStep DecideRealTimePace(const Machine& m, int64_t wallNs, bool onlyPolledForInput) {
  const PaceStep step = DecidePace(m.Now(), wallNs);
  if (step.kind == PaceStep::Kind::kSleep || !onlyPolledForInput) return step;
  // Counting from the later clock keeps the wake time from falling behind the wall clock when
  // emulated time lags.
  return {PaceStep::Kind::kIdle, m.vga.NextRetraceStart(std::max(m.Now(), wallNs))};
}

void PaceInRealTime(Machine& m, int64_t wallNs, const WallClock& clock, InputPollWatch& watch,
                    RealTimeWaits& waits) {
  const PaceStep step = DecideRealTimePace(m, wallNs, watch.OnlyPolledSinceLastLook(m));
  switch (step.kind) {
    case PaceStep::Kind::kCatchUp:
      m.CatchUpTo(step.targetNs);
      break;
    case PaceStep::Kind::kSleep:
      waits.SleepUntil(m, clock.ToWall(step.targetNs));
      break;
    case PaceStep::Kind::kIdle:
      waits.IdleUntilInput(m, step.targetNs);
      break;
    case PaceStep::Kind::kNone:
      break;
  }
}

}  // namespace pc
