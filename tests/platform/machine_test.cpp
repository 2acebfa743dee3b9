// The machine's clock, its program end and the console library's keys, on a host of the test's
// own that records what the machine asks of it.
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <array>
#include <new>
#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/vga_ports.h"

namespace {

// Gives the machine whatever deadline the test sets, and keeps the virtual time of each service
// call and all echoed text for later checks.
class RecordingHost : public pc::Host {
 public:
  bool IsRealTime() const override { return false; }
  int64_t NextDeadline(const pc::Machine& m) const override {
    (void)m;
    return deadline;
  }
  void Service(pc::Machine& m) override {
    serviceTimes.push_back(m.Now());
    // A negative closeAt turns this off. Otherwise each service at or after that time asks for the
    // close again.
    if (closeAt >= 0 && m.Now() >= closeAt) m.RequestClose();
  }
  void ConsoleEcho(std::string_view cp437) override { echo += cp437; }

  // The largest value means that no host deadline cuts a wait short.
  int64_t deadline = std::numeric_limits<int64_t>::max();
  int64_t closeAt = -1;
  std::vector<int64_t> serviceTimes;
  std::string echo;
};

class MachineCoreTest : public ::testing::Test {
 protected:
  // Declaration order matters: the machine is built on the host and the scope on the machine, and
  // they are destroyed in reverse.
  RecordingHost host_;
  pc::Machine machine_{host_, pc::MachineOptions{}};
  // Free functions such as pc::ReadKey take no machine argument; this scope makes them act on
  // machine_.
  pc::ScopedMachine scope_{machine_};
};

TEST_F(MachineCoreTest, LongWaitsStopAtTheHostsDeadline) {
  // The deadline stays at 3 ms even once it has passed, so the wait must still get to its end at
  // 10 ms and not stick there.
  host_.deadline = 3'000'000;
  machine_.Wait(10'000'000);
  EXPECT_EQ(machine_.Now(), 10'000'000);
  ASSERT_GE(host_.serviceTimes.size(), 2u);
  EXPECT_EQ(host_.serviceTimes.front(), 3'000'000);
  EXPECT_EQ(host_.serviceTimes.back(), 10'000'000);
}

TEST_F(MachineCoreTest, WorkIsChargedInStepsAndSettledBeforeAWait) {
  // One nanosecond short of a step, the charge is held back: neither the clock nor the host sees
  // it. The next nanosecond completes the step.
  machine_.Charge(pc::kChargeSettleNs - 1);
  EXPECT_EQ(machine_.Now(), 0);
  EXPECT_TRUE(host_.serviceTimes.empty());
  machine_.Charge(1);
  EXPECT_EQ(machine_.Now(), pc::kChargeSettleNs);
  machine_.Charge(10);
  // Even a wait of zero settles the 10 ns still held back.
  machine_.Wait(0);
  EXPECT_EQ(machine_.Now(), pc::kChargeSettleNs + 10);
}

TEST_F(MachineCoreTest, OnlyInputPollsCountAsWaitingForTheUser) {
  machine_.IdlePoll(pc::PollKind::kInput);
  machine_.IdlePoll(pc::PollKind::kOther);
  machine_.IdlePoll(pc::PollKind::kInput);
  // All three polls move the clock by one step, but only the two input polls add to the input
  // wait.
  EXPECT_EQ(machine_.Now(), 3 * pc::kPollStepNs);
  EXPECT_EQ(machine_.InputWaitNs(), 2 * pc::kPollStepNs);
  machine_.ResetInputWait();
  EXPECT_EQ(machine_.InputWaitNs(), 0);
}

TEST_F(MachineCoreTest, ExitProceduresRunOnceLastAddedFirst) {
  std::string order;
  machine_.AddExitProc([&] { order += "a"; });
  machine_.AddExitProc([&] { order += "b"; });
  // EndProgram does not return to the program; its number comes out as the result of RunProgram,
  // after the exit procedures have run.
  const int code = pc::RunProgram(machine_, [] { pc::EndProgram(7); });
  EXPECT_EQ(code, 7);
  EXPECT_EQ(order, "ba");
}

TEST_F(MachineCoreTest, RunErrorReportsOnTheConsoleAndEndsWithItsNumber) {
  bool playerStopped = false;
  const int code = pc::RunProgram(machine_, [&] {
    pc::AddExitProc([&] { playerStopped = true; });
    pc::RunError(100, "LoadPageTable");
  });
  EXPECT_EQ(code, 100);
  EXPECT_TRUE(playerStopped);
  EXPECT_EQ(host_.echo, "Runtime error 100 at LoadPageTable.\r\n");
  // The report goes to the machine's own text screen as well as to the host's echo.
  EXPECT_EQ(machine_.console.CharAt(0, 0), 'R');
}

// --- a run-time error report on a screen a person watches ---

// Holds reports as the window does; at `inputAt` the user dismisses the report in one way.
class WatchedHost : public RecordingHost {
 public:
  enum class Dismiss { kKey, kClick, kClose };
  bool HoldsReports() const override { return holds; }
  void Service(pc::Machine& m) override {
    RecordingHost::Service(m);
    // The input is given once, at the first service at or after inputAt. Without the flag, later
    // services would push more keys or clicks.
    if (m.Now() < inputAt || given) return;
    given = true;
    switch (dismiss) {
      case Dismiss::kKey:
        m.keyboard.Push(pc::KeystrokeForChar('x'));
        break;
      case Dismiss::kClick:  // both halves arrive in one delivery
        // The button is already up again when the machine next looks, so checking only its current
        // state would miss the click.
        m.mouse.HostButton(true, true);
        m.mouse.HostButton(true, false);
        break;
      case Dismiss::kClose:
        m.RequestClose();
        break;
    }
  }

  bool holds = true;
  Dismiss dismiss = Dismiss::kKey;
  int64_t inputAt = 0;
  bool given = false;
};

struct HeldReportCase {
  const char* name;
  bool holds;
  bool graphics;  // the error comes on the 640x480 screen; otherwise on the text screen
  WatchedHost::Dismiss dismiss;
};

TEST(HeldReport, StaysReadableOnTheTextScreenUntilTheUserDismissesIt) {
  using Dismiss = WatchedHost::Dismiss;
  constexpr int64_t kInputAt = 3'000'000'000;
  const HeldReportCase cases[] = {
      {"graphics, then a key", true, true, Dismiss::kKey},
      {"faded text, then a click", true, false, Dismiss::kClick},
      {"graphics, then the close button", true, true, Dismiss::kClose},
      {"nobody watching", false, true, Dismiss::kKey},
  };
  for (const HeldReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host and machine for each case keep the palette, the screen text and the given flag
    // from carrying over.
    WatchedHost host;
    host.holds = c.holds;
    host.dismiss = c.dismiss;
    host.inputAt = kInputAt;
    pc::Machine machine(host, pc::MachineOptions{});
    bool closeHandlerRan = false;
    const int code = pc::RunProgram(machine, [&] {
      pc::SetCloseHandler([&] { closeHandlerRan = true; });
      pc::WriteLn("before");
      if (c.graphics) pc::BiosSetVideoMode(0x12);
      // 256 entries of three components, all zero, turn every colour black. The report can be read
      // only if the palette is put back.
      const std::vector<uint8_t> black(3 * 256, 0);
      pc::BiosWriteDacBlock(0, 256, black.data());
      // This key must not dismiss the report. If it did, the run would end before kInputAt and the
      // time check below would fail.
      machine.keyboard.Push(pc::KeystrokeForChar('a'));  // typed before the report came
      pc::RunError(2, "LoadPageTable");
    });
    EXPECT_EQ(code, 2);
    // Dismissing the report with the close button does not run the program's close handler either,
    // and the exit code stays that of the error.
    EXPECT_FALSE(closeHandlerRan);
    if (!c.holds) {
      // With nobody watching, the run ends without waiting for input and the graphics mode is left
      // as it was.
      EXPECT_LT(machine.Now(), kInputAt);
      EXPECT_EQ(machine.vga.BiosMode(), 0x12);
      continue;
    }
    EXPECT_GE(machine.Now(), kInputAt);
    // Once dismissed, the report must let go within 50 ms of virtual time.
    EXPECT_LT(machine.Now(), kInputAt + 50'000'000);
    EXPECT_EQ(machine.vga.Mode(), pc::VideoMode::kText80x25);
    // Light grey on black, as DOS leaves the text screen.
    EXPECT_EQ(machine.vga.Dac()[machine.vga.AttributePalette()[7]],
              (std::array<uint8_t, 3>{42, 42, 42}));
    EXPECT_TRUE(machine.vga.DisplayEnabled());
    // A mode set clears the screen; on the text screen the report follows what was there.
    const int row = c.graphics ? 0 : 1;
    std::string shown;
    // The message is 33 characters long; the two extra columns show that the cell after it is
    // blank.
    for (int col = 0; col < 35; ++col) shown += static_cast<char>(machine.console.CharAt(col, row));
    EXPECT_EQ(shown, "Runtime error 2 at LoadPageTable.  ");
    // On the text screen the first row still starts with the b of "before".
    EXPECT_EQ(machine.console.CharAt(0, 0), c.graphics ? 'R' : 'b');
  }
}

TEST_F(MachineCoreTest, UnforeseenFailuresBecomeRunTimeErrors) {
  EXPECT_EQ(pc::RunProgram(machine_, [] { throw std::bad_alloc(); }), 203);
  RecordingHost other;
  // The second failure runs on a machine of its own, so nothing is left over from the first run.
  pc::Machine fresh(other, pc::MachineOptions{});
  EXPECT_EQ(pc::RunProgram(fresh, [] { throw std::runtime_error("boom"); }), 216);
}

TEST_F(MachineCoreTest, ACloseRunsItsHandlerWithTheMachineStillServiced) {
  // The close comes at 1 ms at the earliest and the handler then waits 5 ms, hence the 6 ms bound
  // below.
  host_.closeAt = 1'000'000;
  int64_t handlerWaitedUntil = 0;
  size_t servicesInHandler = 0;
  const int code = pc::RunProgram(machine_, [&] {
    pc::SetCloseHandler([&] {
      const size_t before = host_.serviceTimes.size();
      pc::Delay(5);  // clean-up steps that wait are paced like any other
      servicesInHandler = host_.serviceTimes.size() - before;
      handlerWaitedUntil = machine_.Now();
    });
    // The loop has no exit of its own: the close has to take effect inside Delay.
    for (;;) pc::Delay(1);
  });
  EXPECT_EQ(code, 0);
  EXPECT_GE(handlerWaitedUntil, 6'000'000);
  EXPECT_GT(servicesInHandler, 0u);
}

TEST_F(MachineCoreTest, AKeyWithoutACharacterIsReadAsZeroThenItsScanCode) {
  // F1 is keystroke 0x3B00: its zero low byte is read first, then 0x3B, which is 59.
  machine_.keyboard.Push(pc::KeystrokeFor(pc::Key::kF1));
  machine_.keyboard.Push(pc::KeystrokeForChar('a'));
  EXPECT_TRUE(pc::KeyPressed());
  EXPECT_EQ(pc::ReadKey(), 0);
  EXPECT_TRUE(pc::KeyPressed());  // the scan code still waits, with the buffer moved on
  EXPECT_EQ(pc::ReadKey(), 59);
  EXPECT_EQ(pc::ReadKey(), 'a');
  EXPECT_EQ(machine_.Now(), 0);  // polls that found a key take no time
  EXPECT_FALSE(pc::KeyPressed());
  // Only the last poll, which found nothing, costs a step.
  EXPECT_EQ(machine_.Now(), pc::kPollStepNs);
}

TEST_F(MachineCoreTest, StatusPollsAndClockReadsLetTimePass) {
  pc::BiosSetVideoMode(0x13);
  int polls = 0;
  while ((pc::PortIn(pc::kInputStatusPort) & pc::kVerticalRetraceBit) == 0) ++polls;
  // The loop ends only because each port read moves the clock; with time standing still it would
  // spin forever.
  EXPECT_GT(polls, 0);
  // The read that saw the bit sampled the screen before its own step was added, so one step is
  // taken off again.
  EXPECT_TRUE(machine_.vga.InRetrace(machine_.Now() - pc::kPollStepNs));
  const int64_t before = machine_.Now();
  (void)pc::BiosReadClock();
  EXPECT_GT(machine_.Now(), before);
}

TEST_F(MachineCoreTest, TheRealTimeClockIsInBcd) {
  RecordingHost other;
  pc::MachineOptions options;
  // The LL suffix makes the whole product 64-bit; 86,398 seconds in nanoseconds would overflow an
  // int.
  options.startTimeOfDayNs = (23LL * 3600 + 59 * 60 + 58) * 1'000'000'000;
  pc::Machine late(other, options);
  // This inner scope makes the free functions below act on the late machine instead of the
  // fixture's.
  pc::ScopedMachine scope(late);
  const pc::BcdTime t = pc::BiosReadClock();
  // Each hex digit is one decimal digit, so hour 23 reads as 0x23, not 0x17.
  EXPECT_EQ(t.hours, 0x23);
  EXPECT_EQ(t.minutes, 0x59);
  EXPECT_EQ(t.seconds, 0x58);
  // Three seconds after 23:59:58 is 00:00:01, so the seconds, minutes and hours all have to roll
  // over at midnight.
  pc::Delay(3000);
  const pc::BcdTime next = pc::BiosReadClock();
  EXPECT_EQ(next.hours, 0x00);
  EXPECT_EQ(next.minutes, 0x00);
  EXPECT_EQ(next.seconds, 0x01);
}

}  // namespace
