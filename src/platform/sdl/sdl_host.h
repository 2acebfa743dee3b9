// The window backend's half on the program's thread. The program polls and waits on its own
// thread; every poll ends here, where input from the window is delivered, a changed picture is
// scanned out and handed to the window's thread, and emulated time is held to the wall clock.
// Presenting (and its vertical sync) happens on the window's thread only, so it never paces the
// emulated clock.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/machine.h"
#include "platform/presentation.h"
#include "platform/real_time.h"
#include "platform/real_time_idle.h"
#include "platform/sdl/frame_mailbox.h"
#include "platform/sdl/host_input.h"

namespace pc {

// What the window's thread and the program's thread share for one run.
struct WindowLink {
  // Codes of the user event that wakes the window's thread.
  enum Event : int32_t { kFrameReady = 1, kWarpPointer = 2, kProgramEnded = 3 };

  // Wakes the window's thread (safe from any thread).
  void Notify(Event event) const;

  uint32_t eventType = 0;  // the SDL user event registered for the run; 0: none (it polls)
  InputQueue input;
  FrameMailbox frames;
  std::atomic<bool> pictureVisible{true};     // false while the window is minimised or hidden
  std::atomic<bool> republish{false};         // the window needs a frame, changed or not
  std::atomic<bool> frameEventQueued{false};  // a kFrameReady is on its way
  std::atomic<bool> programEnded{false};

  struct PointerFraction {
    double fx, fy;
  };
  std::mutex warpMutex;
  std::optional<PointerFraction> warp;  // where the program put the pointer, not yet shown
};

class SdlHost : public Host, private RealTimeWaits {
 public:
  explicit SdlHost(WindowLink& link) : link_(link) {}

  // The machine this host serves (for the driver's screen when the program moves the pointer).
  void Attach(const Machine& machine) { machine_ = &machine; }

  bool IsRealTime() const override { return true; }
  int64_t ServiceIntervalNs() const override { return kRealTimeServiceIntervalNs; }
  int64_t NextDeadline(const Machine& m) const override;
  void Service(Machine& m) override;
  int64_t TimeOfDayNs(const Machine& m) const override;
  void PointerMovedByProgram(uint16_t x, uint16_t y) override;
  // The window would otherwise vanish with the report still unread.
  bool HoldsReports() const override { return true; }

 private:
  static constexpr int64_t kPaceNeverNs = int64_t{1} << 62;

  void DeliverInput(Machine& m);
  static void Apply(Machine& m, const HostInput& input);
  void PublishFrame(Machine& m);
  void Pace(Machine& m);
  void SleepUntil(Machine& m, WallClock::TimePoint deadline) override;
  void IdleUntilInput(Machine& m, int64_t wakeNs) override;

  WindowLink& link_;
  const Machine* machine_ = nullptr;
  WallClock clock_;
  RealTimeOfDay timeOfDay_;
  int64_t lastPaceCheckNs_ = -kPaceNeverNs;
  InputPollWatch pollWatch_;
  mutable RetraceDeadline deadline_;
  uint64_t checkedFrames_ = 0;
  PictureKey publishedKey_{};
  bool publishedAny_ = false;
  // A slow host (a sanitizer build, a loaded machine) must not spend the program's thread on
  // pictures nobody can follow: the next scan-out waits for a multiple of the last one's time.
  std::chrono::steady_clock::time_point nextScanAllowed_{};
};

}  // namespace pc
