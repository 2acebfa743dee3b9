#include "platform/web/web_host.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/key_table.h"
#include "platform/web/page_glue.h"

namespace pc::web {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kPaceCheckStepNs = 100'000;
// The page gets its thread back at least this often, even while the program computes, so that
// it keeps drawing, playing and taking input.
constexpr auto kYieldInterval = std::chrono::milliseconds(16);
// While the program only polls for input and its picture cannot change by itself, the page sleeps
// until input comes or this long has passed: every wake-up costs a page far more than a native
// program, and nothing the program can see happens in between.
constexpr int64_t kQuietIdleNs = 250'000'000;
// Once the picture has stood still this long, the program may run this far ahead of the page's
// clock between two sleeps: a program that waits for every retrace then wakes the page ten times a
// second instead of seventy. Input still ends a sleep at once, and the first change of the picture
// brings back the sleep at every retrace; what runs ahead is a picture that does not change.
constexpr auto kStillPicture = std::chrono::milliseconds(250);
constexpr auto kStillLead = std::chrono::milliseconds(100);
// A hidden tab is looked at again this often.
constexpr int kHiddenCheckMs = 200;
constexpr int kMaxEventsPerTake = 64;

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

double Fraction(int32_t value) {
  return std::clamp(static_cast<double>(value) / kFractionOne, 0.0, 1.0);
}

int CoordinateAt(double fraction, int extent) {
  if (extent <= 0) return 0;
  return std::clamp(static_cast<int>(fraction * extent), 0, extent - 1);
}

}  // namespace

int64_t WebHost::NextDeadline(const Machine& m) const {
  return deadline_.Next(m);
}

void WebHost::Service(Machine& m) {
  if (!clock_.Pinned()) {
    clock_.Pin(m.Now());
    lastYield_ = Clock::now();
  }
  if (tl2_page_has_events() != 0) DeliverInput(m);
  Present(m);
  Pace(m);
  if (Clock::now() - lastYield_ >= kYieldInterval) Yield(0);
}

int64_t WebHost::TimeOfDayNs(const Machine& m) const {
  return timeOfDay_.At(m.Now());
}

bool WebHost::DeliverInput(Machine& m) {
  events_.resize(static_cast<size_t>(kMaxEventsPerTake) * kEventFields);
  const int count = tl2_page_take_events(events_.data(), kMaxEventsPerTake);
  if (count <= 0) return false;
  m.ResetInputWait();
  for (int i = 0; i < count; ++i) {
    const int32_t* e = &events_[static_cast<size_t>(i) * kEventFields];
    switch (static_cast<PageEvent>(e[0])) {
      case PageEvent::kKey:
        ApplyKey(m, e[1], e[2], e[3]);
        break;
      case PageEvent::kMove:
        m.mouse.HostMoveTo(CoordinateAt(Fraction(e[1]), m.mouse.VirtualWidth()),
                           CoordinateAt(Fraction(e[2]), m.mouse.VirtualHeight()));
        break;
      case PageEvent::kButton:
        m.mouse.HostButton(e[1] != 0, e[2] != 0);
        break;
      case PageEvent::kClose:
        m.RequestClose();
        break;
    }
  }
  return true;
}

void WebHost::ApplyKey(Machine& m, int32_t usage, int32_t character, int32_t mods) {
  const bool ctrl = (mods & kModCtrl) != 0;
  const bool alt = (mods & kModAlt) != 0;
  if (usage > 0 && usage <= 0xFFFF) {
    const auto named = NamedKeyForUsage(static_cast<uint16_t>(usage), (mods & kModNumLock) != 0);
    if (named) {
      m.keyboard.Push(KeystrokeFor(*named));
      return;
    }
  }
  // Ctrl with a letter types its control character, as on a PC; with AltGr (Ctrl+Alt) the
  // layout's own character comes instead.
  if (ctrl && !alt) {
    const int32_t lower = character | 0x20;
    if (lower >= 'a' && lower <= 'z')
      m.keyboard.Push(KeystrokeForChar(static_cast<uint8_t>(lower - 'a' + 1)));
    return;
  }
  if (character <= 0) return;
  const std::optional<uint8_t> c = Cp437FromUnicode(static_cast<char32_t>(character));
  // Control characters come from their own keys, never from text.
  if (c && *c >= 0x20 && *c != 0x7F) m.keyboard.Push(KeystrokeForChar(*c));
}

void WebHost::ShowLastPicture(Machine& m) {
  shownAny_ = false;
  Present(m);
}

void WebHost::Present(Machine& m) {
  const uint64_t frames = m.vga.Frames();
  if (shownAny_ && frames == checkedFrames_) return;
  checkedFrames_ = frames;
  const PictureKey key = PictureKey::Of(m, frames);
  if (shownAny_ && key == shownKey_) return;
  ScanOut(m.vga, &m.mouse, frames, frame_);
  rgba_.resize(frame_.pixels.size() * 4);
  uint8_t* out = rgba_.data();
  for (const uint32_t p : frame_.pixels) {
    *out++ = static_cast<uint8_t>(p >> 16);
    *out++ = static_cast<uint8_t>(p >> 8);
    *out++ = static_cast<uint8_t>(p);
    *out++ = 0xFF;
  }
  tl2_page_present(rgba_.data(), frame_.width, frame_.height);
  lastPictureChange_ = Clock::now();
  shownKey_ = key;
  shownAny_ = true;
}

void WebHost::Pace(Machine& m) {
  if (m.Now() >= lastPaceCheckNs_ && m.Now() - lastPaceCheckNs_ < kPaceCheckStepNs) return;
  lastPaceCheckNs_ = m.Now();
  if (tl2_page_hidden() != 0) WaitWhileHidden(m);
  PaceInRealTime(m, clock_.NowNs(), clock_, pollWatch_, *this);
}

void WebHost::WaitWhileHidden(Machine& m) {
  // The browser barely runs a hidden tab's timers, and the page holds its sound: the program's
  // time stands still until the tab is back, instead of racing through what it missed.
  while (tl2_page_hidden() != 0) Yield(kHiddenCheckMs);
  clock_.Pin(m.Now());
  shownAny_ = false;  // the picture is due again
}

void WebHost::Yield(int ms) {
  tl2_page_sleep(ms);
  lastYield_ = Clock::now();
}

void WebHost::SleepUntil(Machine& m, WallClock::TimePoint deadline) {
  const auto now = Clock::now();
  if (now - lastPictureChange_ >= kStillPicture && deadline - now < kStillLead) return;
  // Input ends the sleep early and is delivered at once; the sleep then goes on to the deadline.
  for (;;) {
    const int ms = MillisecondsUntil(deadline);
    if (ms <= 0) return;
    Yield(ms);
    DeliverInput(m);
  }
}

void WebHost::IdleUntilInput(Machine& m, int64_t wakeNs) {
  // Text blinks with the retraces; a graphics picture changes only when the program draws.
  if (m.vga.Mode() != VideoMode::kText80x25) wakeNs = std::max(wakeNs, m.Now() + kQuietIdleNs);
  // The clock stands still while the page sleeps, then jumps to the wall clock; input that came
  // meanwhile comes at the time it came.
  Yield(MillisecondsUntil(clock_.ToWall(wakeNs)));
  if (tl2_page_has_events() != 0) {
    m.CatchUpTo(clock_.NowNs());
    DeliverInput(m);
  } else {
    m.IdleUntil(clock_.NowNs());
  }
}

}  // namespace pc::web
