// When a real-time host may sleep through a program's polls for input, on a machine of the test's
// own whose host does nothing.
#include "platform/real_time_idle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Kind = pc::PaceStep::Kind;

constexpr int64_t kMs = 1'000'000;

// Reports itself as not real-time and ignores each call to Service, so the emulated clock moves
// only by what a test does to the machine.
class QuietHost : public pc::Host {
 public:
  bool IsRealTime() const override { return false; }
  void Service(pc::Machine& m) override { (void)m; }
};

class RealTimeIdleTest : public ::testing::Test {
 protected:
  // Declared before machine_, which is built with a reference to it: members are constructed in
  // this order and destroyed in reverse, so the host outlives the machine.
  QuietHost host_;
  pc::Machine machine_{host_, pc::MachineOptions{}};
};

struct WatchCase {
  const char* what;
  std::function<void(pc::Machine&)> between;  // what the program does between two looks
  // The answer expected from the second look, the one taken after `between` has run.
  bool onlyPolled;
};

TEST_F(RealTimeIdleTest, OnlyTimeSpentPollingForInputCountsAsIdle) {
  const auto inputPolls = [](pc::Machine& m) {
    for (int i = 0; i < 10; ++i) m.IdlePoll(pc::PollKind::kInput);
  };
  // The rows that expect false after input polls show that one other event spoils the whole
  // interval, however many polls came before it.
  const WatchCase kTable[] = {
      {"input polls", inputPolls, true},
      {"a time slice given up", [](pc::Machine& m) { m.IdleSlice(5 * kMs); }, true},
      {"an idle of the host", [](pc::Machine& m) { m.IdleUntil(m.Now() + 14 * kMs); }, true},
      {"nothing at all", [](pc::Machine&) {}, false},
      {"a status poll among input polls",
       [&](pc::Machine& m) {
         inputPolls(m);
         m.IdlePoll(pc::PollKind::kOther);
       },
       false},
      {"a delay", [](pc::Machine& m) { m.Wait(kMs); }, false},
      {"work",
       [&](pc::Machine& m) {
         inputPolls(m);
         m.Charge(pc::kChargeSettleNs);
       },
       false},
      {"a catch-up to the wall clock",
       [&](pc::Machine& m) {
         inputPolls(m);
         m.CatchUpTo(m.Now() + 30 * kMs);
       },
       false},
      {"input that came",
       [&](pc::Machine& m) {
         inputPolls(m);
         m.ResetInputWait();
       },
       false},
  };
  for (const WatchCase& row : kTable) {
    // Each row gets a new watch, but the machine carries on from the row before, so targets are
    // given relative to Now().
    pc::InputPollWatch watch;
    inputPolls(machine_);
    // The result is dropped on purpose: this look only sets the point from which the next one
    // measures.
    watch.OnlyPolledSinceLastLook(machine_);
    row.between(machine_);
    EXPECT_EQ(watch.OnlyPolledSinceLastLook(machine_), row.onlyPolled) << row.what;
  }
}

TEST_F(RealTimeIdleTest, AHostsIdleCountsAsWaitingAndNeverTurnsTheClockBack) {
  machine_.Wait(10 * kMs);
  machine_.IdleUntil(25 * kMs);
  EXPECT_EQ(machine_.Now(), 25 * kMs);
  // Only the idle from 10 to 25 ms is counted; the 10 ms spent in Wait are not.
  EXPECT_EQ(machine_.InputWaitNs(), 15 * kMs);
  // A target already past changes neither the clock nor the waiting time.
  machine_.IdleUntil(20 * kMs);
  EXPECT_EQ(machine_.Now(), 25 * kMs);
  EXPECT_EQ(machine_.InputWaitNs(), 15 * kMs);
}

struct DecisionCase {
  int64_t now, wall;
  bool onlyPolled;
  Kind kind;
};

TEST_F(RealTimeIdleTest, APromptIdlesToTheNextRetraceAfterBothClocksUnlessItIsAhead) {
  const DecisionCase kTable[] = {
      {100 * kMs, 100 * kMs, true, Kind::kIdle},
      {100 * kMs, 103 * kMs, true, Kind::kIdle},  // a little behind: the wall clock's retrace
      {100 * kMs, 150 * kMs, true, Kind::kIdle},  // far behind: no catch-up of its own needed
      {100 * kMs + 500'000, 100 * kMs, true, Kind::kIdle},  // ahead by less than a sleep
      {105 * kMs, 100 * kMs, true, Kind::kSleep},  // ahead: the sleep it is due comes first
      {100 * kMs, 100 * kMs, false, Kind::kNone},
      {100 * kMs, 150 * kMs, false, Kind::kCatchUp},
      {105 * kMs, 100 * kMs, false, Kind::kSleep},
  };
  for (const DecisionCase& row : kTable) {
    // The rows are not in order of time, so each starts a machine of its own and moves it to
    // `now`.
    pc::Machine m(host_, pc::MachineOptions{});
    m.CatchUpTo(row.now);
    const pc::PaceStep step = pc::DecideRealTimePace(m, row.wall, row.onlyPolled);
    EXPECT_EQ(step.kind, row.kind) << row.now << " vs " << row.wall;
    if (row.kind == Kind::kIdle) {
      // With the machine at 100 ms and the wall clock at 103 ms, the target must be the first
      // retrace after 103 ms, so that the idle ends ahead of both clocks.
      const int64_t later = std::max(row.now, row.wall);
      EXPECT_GT(step.targetNs, later);
      EXPECT_EQ(step.targetNs, m.vga.NextRetraceStart(later)) << row.now << " vs " << row.wall;
    }
  }
}

}  // namespace
