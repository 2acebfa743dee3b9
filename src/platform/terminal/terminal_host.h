// The terminal backend, used when no display can be opened: the program runs on the calling
// thread, its console text goes to stdout as UTF-8, and keys come from stdin one at a time (raw
// mode on a terminal, plain bytes from a pipe). The machine has no VGA and no mouse.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/real_time.h"
#include "platform/real_time_idle.h"
#include "platform/terminal/console_echo.h"
#include "platform/terminal/terminal_keys.h"

namespace pc {

class SoundOutput;

struct TerminalOptions {
  // A sound device lent by the caller, since the terminal itself knows no audio API: attached to
  // the machine's sound output before the program starts and detached (nullptr) after it ended.
  bool hasSound = false;
  std::function<void(SoundOutput*)> attachSound;
};

// Runs `entry` in the terminal of this process; returns the program's exit code.
int RunInTerminal(const ProgramEntry& entry, const TerminalOptions& options = {});

// Once input has ended and the program has waited this long for a key, it is asked to close, so
// that a piped run never hangs.
inline constexpr int64_t kEndOfInputWaitNs = 1'000'000'000;

class TerminalHost : public Host, private RealTimeWaits {
 public:
  // `clearScreen`: the bytes that clear the output terminal; empty when it cannot clear (a pipe,
  // a dumb terminal), and then no control sequence is ever written.
  TerminalHost(int inputFd, bool inputIsTerminal, std::FILE* output, bool outputIsTerminal,
               std::string clearScreen);

  bool IsRealTime() const override { return true; }
  int64_t ServiceIntervalNs() const override { return kRealTimeServiceIntervalNs; }
  void Service(Machine& m) override;
  int64_t TimeOfDayNs(const Machine& m) const override;
  void ConsoleEcho(std::string_view cp437) override;
  void ConsoleCleared() override;

 private:
  bool ReadingAllowed() const;
  void ReadAvailable();
  bool Deliver(Machine& m);
  void CloseAtEndOfInput(Machine& m);
  void CheckSignals(Machine& m);
  void Redraw(const Machine& m);
  void Pace(Machine& m, int64_t wallNs);
  void SleepUntil(Machine& m, WallClock::TimePoint deadline) override;
  void IdleUntilInput(Machine& m, int64_t wakeNs) override;
  WallClock::TimePoint WakeTime(WallClock::TimePoint deadline) const;
  bool WaitReadable(WallClock::TimePoint until);

  int inputFd_;
  bool inputIsTerminal_;
  std::FILE* output_;
  bool outputIsTerminal_;
  std::string clearScreen_;
  TerminalKeyParser parser_;
  ConsoleEchoText echo_;
  WallClock clock_;
  RealTimeOfDay timeOfDay_;
  std::vector<Keystroke> parsed_;
  std::deque<Keystroke> backlog_;  // keys from a pipe waiting for room in the keyboard buffer
  bool endOfInput_ = false;
  WallClock::TimePoint nextInputCheck_{};
  int64_t lastWallCheckNs_ = -(int64_t{1} << 62);
  InputPollWatch pollWatch_;
};

}  // namespace pc
