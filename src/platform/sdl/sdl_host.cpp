#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include "platform/scanout.h"
#include "platform/sdl/window_geometry.h"

namespace pc {

namespace {

// The wall clock is read once per this much emulated time: a poll moves the clock by far less, and
// reading the clock would cost more than the poll.
constexpr int64_t kPaceCheckStepNs = 100'000;
// A scan-out may take at most one part in this many of the program thread's time.
constexpr int kScanTimeShare = 5;

}  // namespace

void WindowLink::Notify(Event event) const {
  if (eventType == 0) return;
  SDL_Event e{};
  e.type = eventType;
  e.user.code = event;
  SDL_PushEvent(&e);
}

int64_t SdlHost::NextDeadline(const Machine& m) const {
  return deadline_.Next(m);
}

void SdlHost::Service(Machine& m) {
  if (!clock_.Pinned()) clock_.Pin(m.Now());
  if (link_.input.Pending()) DeliverInput(m);
  PublishFrame(m);
  Pace(m);
}

int64_t SdlHost::TimeOfDayNs(const Machine& m) const {
  return timeOfDay_.At(m.Now());
}

void SdlHost::PointerMovedByProgram(uint16_t x, uint16_t y) {
  if (machine_ == nullptr) return;
  const WindowLink::PointerFraction at{FractionOfCoordinate(x, machine_->mouse.VirtualWidth()),
                                       FractionOfCoordinate(y, machine_->mouse.VirtualHeight())};
  {
    std::lock_guard<std::mutex> lock(link_.warpMutex);
    link_.warp = at;
  }
  link_.Notify(WindowLink::kWarpPointer);
}

void SdlHost::DeliverInput(Machine& m) {
  std::vector<HostInput> inputs;
  link_.input.Drain(inputs);
  if (inputs.empty()) return;
  m.ResetInputWait();
  for (const HostInput& input : inputs) Apply(m, input);
}

void SdlHost::Apply(Machine& m, const HostInput& input) {
  switch (input.kind) {
    case HostInput::Kind::kKey:
      m.keyboard.Push(KeystrokeFor(input.key));
      break;
    case HostInput::Kind::kChar:
      m.keyboard.Push(KeystrokeForChar(input.character));
      break;
    case HostInput::Kind::kMove:
      m.mouse.HostMoveTo(CoordinateAt(input.fx, m.mouse.VirtualWidth()),
                         CoordinateAt(input.fy, m.mouse.VirtualHeight()));
      break;
    case HostInput::Kind::kButton:
      m.mouse.HostButton(input.left, input.down);
      break;
    case HostInput::Kind::kClose:
      m.RequestClose();
      break;
  }
}

void SdlHost::PublishFrame(Machine& m) {
  const uint64_t frames = m.vga.Frames();
  // One look per retrace: what changes within a frame shows at the next one.
  if (publishedAny_ && frames == checkedFrames_) return;
  if (!link_.pictureVisible.load(std::memory_order_relaxed)) return;
  checkedFrames_ = frames;
  const PictureKey key = PictureKey::Of(m, frames);
  const bool forced = link_.republish.load(std::memory_order_relaxed) &&
                      link_.republish.exchange(false, std::memory_order_acq_rel);
  if (publishedAny_ && !forced && key == publishedKey_) return;
  const auto scanStart = std::chrono::steady_clock::now();
  if (publishedAny_ && !forced && scanStart < nextScanAllowed_) return;
  ScanOut(m.vga, &m.mouse, frames, link_.frames.Back());
  nextScanAllowed_ = scanStart + (std::chrono::steady_clock::now() - scanStart) * kScanTimeShare;
  link_.frames.Publish();
  publishedKey_ = key;
  publishedAny_ = true;
  if (!link_.frameEventQueued.exchange(true, std::memory_order_acq_rel)) {
    link_.Notify(WindowLink::kFrameReady);
  }
}

void SdlHost::Pace(Machine& m) {
  if (m.Now() >= lastPaceCheckNs_ && m.Now() - lastPaceCheckNs_ < kPaceCheckStepNs) return;
  lastPaceCheckNs_ = m.Now();
  PaceInRealTime(m, clock_.NowNs(), clock_, pollWatch_, *this);
}

void SdlHost::SleepUntil(Machine& m, WallClock::TimePoint deadline) {
  // Input wakes the sleep and is delivered at once (the mouse handler runs in time); the sleep
  // then goes on to the same deadline.
  while (link_.input.WaitUntil(deadline)) DeliverInput(m);
}

void SdlHost::IdleUntilInput(Machine& m, int64_t wakeNs) {
  // The clock stands still while the host sleeps, then jumps to the wall clock. Input ends the
  // sleep and comes at the time it came (the mouse handler sees the clock of its event).
  if (link_.input.WaitUntil(clock_.ToWall(wakeNs))) {
    m.CatchUpTo(clock_.NowNs());
    DeliverInput(m);
  } else {
    m.IdleUntil(clock_.NowNs());
  }
}

}  // namespace pc
