// The browser backend: the program runs on the page's only thread and gives it back at every
// sleep (Asyncify turns each sleep into a return to the browser). Input queued by the page is
// taken at polls, the picture is scanned out once per retrace when it changed, and emulated time
// follows the page's monotonic clock, standing still while the tab is hidden.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/presentation.h"
#include "platform/real_time.h"
#include "platform/real_time_idle.h"
#include "platform/scanout.h"

namespace pc::web {

class WebHost : public Host, private RealTimeWaits {
 public:
  bool IsRealTime() const override { return true; }
  int64_t ServiceIntervalNs() const override { return kRealTimeServiceIntervalNs; }
  int64_t NextDeadline(const Machine& m) const override;
  void Service(Machine& m) override;
  int64_t TimeOfDayNs(const Machine& m) const override;
  // The page would otherwise show the report only until the program ends, which it does at once.
  bool HoldsReports() const override { return true; }

  // Shows the screen as the program left it: the page keeps it once the program has ended.
  void ShowLastPicture(Machine& m);

 private:
  bool DeliverInput(Machine& m);
  static void ApplyKey(Machine& m, int32_t usage, int32_t character, int32_t mods);
  void Present(Machine& m);
  void Pace(Machine& m);
  void WaitWhileHidden(Machine& m);
  void Yield(int ms);
  void SleepUntil(Machine& m, WallClock::TimePoint deadline) override;
  void IdleUntilInput(Machine& m, int64_t wakeNs) override;

  WallClock clock_;
  RealTimeOfDay timeOfDay_;
  InputPollWatch pollWatch_;
  int64_t lastPaceCheckNs_ = -(int64_t{1} << 62);
  mutable RetraceDeadline deadline_;
  std::chrono::steady_clock::time_point lastYield_{};
  std::chrono::steady_clock::time_point lastPictureChange_{};
  uint64_t checkedFrames_ = 0;
  PictureKey shownKey_{};
  bool shownAny_ = false;
  Frame frame_;
  std::vector<uint8_t> rgba_;
  std::vector<int32_t> events_;
};

}  // namespace pc::web
