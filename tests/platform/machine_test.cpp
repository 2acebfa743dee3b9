// The machine's clock, its program end and the console library's keys, on a host of the test's
// own that records what the machine asks of it.
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "platform/services.h"

namespace {

class RecordingHost : public pc::Host {
 public:
  bool IsRealTime() const override { return false; }
  int64_t NextDeadline(const pc::Machine& m) const override {
    (void)m;
    return deadline;
  }
  void Service(pc::Machine& m) override {
    serviceTimes.push_back(m.Now());
    if (closeAt >= 0 && m.Now() >= closeAt) m.RequestClose();
  }
  void ConsoleEcho(std::string_view cp437) override { echo += cp437; }

  int64_t deadline = std::numeric_limits<int64_t>::max();
  int64_t closeAt = -1;
  std::vector<int64_t> serviceTimes;
  std::string echo;
};

class MachineCoreTest : public ::testing::Test {
 protected:
  RecordingHost host_;
  pc::Machine machine_{host_, pc::MachineOptions{}};
  pc::ScopedMachine scope_{machine_};
};

TEST_F(MachineCoreTest, LongWaitsStopAtTheHostsDeadline) {
  host_.deadline = 3'000'000;
  machine_.Wait(10'000'000);
  EXPECT_EQ(machine_.Now(), 10'000'000);
  ASSERT_GE(host_.serviceTimes.size(), 2u);
  EXPECT_EQ(host_.serviceTimes.front(), 3'000'000);
  EXPECT_EQ(host_.serviceTimes.back(), 10'000'000);
}

TEST_F(MachineCoreTest, WorkIsChargedInStepsAndSettledBeforeAWait) {
  machine_.Charge(pc::kChargeSettleNs - 1);
  EXPECT_EQ(machine_.Now(), 0);
  EXPECT_TRUE(host_.serviceTimes.empty());
  machine_.Charge(1);
  EXPECT_EQ(machine_.Now(), pc::kChargeSettleNs);
  machine_.Charge(10);
  machine_.Wait(0);
  EXPECT_EQ(machine_.Now(), pc::kChargeSettleNs + 10);
}

TEST_F(MachineCoreTest, OnlyInputPollsCountAsWaitingForTheUser) {
  machine_.IdlePoll(pc::PollKind::kInput);
  machine_.IdlePoll(pc::PollKind::kOther);
  machine_.IdlePoll(pc::PollKind::kInput);
  EXPECT_EQ(machine_.Now(), 3 * pc::kPollStepNs);
  EXPECT_EQ(machine_.InputWaitNs(), 2 * pc::kPollStepNs);
  machine_.ResetInputWait();
  EXPECT_EQ(machine_.InputWaitNs(), 0);
}

TEST_F(MachineCoreTest, ExitProceduresRunOnceLastAddedFirst) {
  std::string order;
  machine_.AddExitProc([&] { order += "a"; });
  machine_.AddExitProc([&] { order += "b"; });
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
  EXPECT_EQ(machine_.console.CharAt(0, 0), 'R');
}

TEST_F(MachineCoreTest, UnforeseenFailuresBecomeRunTimeErrors) {
  EXPECT_EQ(pc::RunProgram(machine_, [] { throw std::bad_alloc(); }), 203);
  RecordingHost other;
  pc::Machine fresh(other, pc::MachineOptions{});
  EXPECT_EQ(pc::RunProgram(fresh, [] { throw std::runtime_error("boom"); }), 216);
}

TEST_F(MachineCoreTest, ACloseRunsItsHandlerWithTheMachineStillServiced) {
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
    for (;;) pc::Delay(1);
  });
  EXPECT_EQ(code, 0);
  EXPECT_GE(handlerWaitedUntil, 6'000'000);
  EXPECT_GT(servicesInHandler, 0u);
}

TEST_F(MachineCoreTest, AKeyWithoutACharacterIsReadAsZeroThenItsScanCode) {
  machine_.keyboard.Push(pc::KeystrokeFor(pc::Key::kF1));
  machine_.keyboard.Push(pc::KeystrokeForChar('a'));
  EXPECT_TRUE(pc::KeyPressed());
  EXPECT_EQ(pc::ReadKey(), 0);
  EXPECT_TRUE(pc::KeyPressed());  // the scan code still waits, with the buffer moved on
  EXPECT_EQ(pc::ReadKey(), 59);
  EXPECT_EQ(pc::ReadKey(), 'a');
  EXPECT_EQ(machine_.Now(), 0);  // polls that found a key take no time
  EXPECT_FALSE(pc::KeyPressed());
  EXPECT_EQ(machine_.Now(), pc::kPollStepNs);
}

TEST_F(MachineCoreTest, StatusPollsAndClockReadsLetTimePass) {
  pc::BiosSetVideoMode(0x13);
  int polls = 0;
  while ((pc::PortIn(0x3DA) & 8) == 0) ++polls;
  EXPECT_GT(polls, 0);
  EXPECT_TRUE(machine_.vga.InRetrace(machine_.Now() - pc::kPollStepNs));
  const int64_t before = machine_.Now();
  (void)pc::BiosReadClock();
  EXPECT_GT(machine_.Now(), before);
}

TEST_F(MachineCoreTest, TheRealTimeClockIsInBcd) {
  RecordingHost other;
  pc::MachineOptions options;
  options.startTimeOfDayNs = (23LL * 3600 + 59 * 60 + 58) * 1'000'000'000;
  pc::Machine late(other, options);
  pc::ScopedMachine scope(late);
  const pc::BcdTime t = pc::BiosReadClock();
  EXPECT_EQ(t.hours, 0x23);
  EXPECT_EQ(t.minutes, 0x59);
  EXPECT_EQ(t.seconds, 0x58);
  pc::Delay(3000);
  const pc::BcdTime next = pc::BiosReadClock();
  EXPECT_EQ(next.hours, 0x00);
  EXPECT_EQ(next.minutes, 0x00);
  EXPECT_EQ(next.seconds, 0x01);
}

}  // namespace
