#include "platform/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_io.h"

namespace pc {

namespace {

using Clock = std::chrono::steady_clock;

// Input is looked at no more often than this while the program computes or polls without waiting:
// a poll of the emulated keyboard is far cheaper than a system call.
constexpr auto kInputCheckInterval = std::chrono::milliseconds(1);
constexpr int64_t kWallCheckStepNs = 100'000;
// A pipe is read ahead only this far; the rest waits in the pipe.
constexpr size_t kMaxBacklog = 64;
constexpr size_t kReadChunk = 256;

int64_t SteadyNs(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

timespec TimespecUntil(Clock::time_point until) {
  const int64_t ns = std::max<int64_t>(0, SteadyNs(until) - SteadyNs(Clock::now()));
  timespec t{};
  t.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  t.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  return t;
}

// Attaches the lent sound device for the time of the run.
class SoundAttachment {
 public:
  SoundAttachment(const TerminalOptions& options, SoundOutput& sound) : options_(options) {
    if (Active()) options_.attachSound(&sound);
  }
  ~SoundAttachment() {
    if (Active()) options_.attachSound(nullptr);
  }
  SoundAttachment(const SoundAttachment&) = delete;
  SoundAttachment& operator=(const SoundAttachment&) = delete;

  bool Active() const { return options_.hasSound && options_.attachSound != nullptr; }

 private:
  const TerminalOptions& options_;
};

}  // namespace

TerminalHost::TerminalHost(int inputFd, bool inputIsTerminal, std::FILE* output,
                           bool outputIsTerminal, std::string clearScreen)
    : inputFd_(inputFd),
      inputIsTerminal_(inputIsTerminal),
      output_(output),
      outputIsTerminal_(outputIsTerminal),
      clearScreen_(outputIsTerminal ? std::move(clearScreen) : std::string()),
      parser_(inputIsTerminal ? TerminalKeyParser::Source::kTerminal
                              : TerminalKeyParser::Source::kPipe),
      echo_(outputIsTerminal) {}

void TerminalHost::Service(Machine& m) {
  if (!clock_.Pinned()) clock_.Pin(m.Now());
  CheckSignals(m);
  if (!backlog_.empty()) Deliver(m);
  // The wall clock is read once per step of emulated time: a poll moves the clock by far less,
  // and reading the clock would cost more than the poll.
  if (m.Now() >= lastWallCheckNs_ && m.Now() - lastWallCheckNs_ < kWallCheckStepNs) return;
  lastWallCheckNs_ = m.Now();
  const Clock::time_point now = Clock::now();
  if (now >= nextInputCheck_) {
    nextInputCheck_ = now + kInputCheckInterval;
    ReadAvailable();
  }
  parser_.Expire(SteadyNs(now), parsed_);
  Deliver(m);
  CloseAtEndOfInput(m);
  Pace(m, clock_.ToEmulated(now));
}

int64_t TerminalHost::TimeOfDayNs(const Machine& m) const {
  return timeOfDay_.At(m.Now());
}

void TerminalHost::ConsoleEcho(std::string_view cp437) {
  const std::string text = echo_.Convert(cp437);
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), output_);
  std::fflush(output_);
}

void TerminalHost::ConsoleCleared() {
  echo_.Reset();
  if (clearScreen_.empty()) return;
  std::fwrite(clearScreen_.data(), 1, clearScreen_.size(), output_);
  std::fflush(output_);
}

void TerminalHost::CheckSignals(Machine& m) {
  if (RawTerminalMode::TakeContinued()) Redraw(m);
  // Once closing, the request has been made; the program is on its way out.
  if (CloseSignals::Raised() && !m.Closing()) m.RequestClose();
}

void TerminalHost::Redraw(const Machine& m) {
  // While the program was stopped the shell wrote to the terminal: the text screen is shown again
  // from its top to the cursor, so that a prompt is seen where the next key will echo.
  if (!outputIsTerminal_) return;
  std::string cp437;
  const TextConsole& console = m.console;
  for (int row = 0; row <= console.Row(); ++row) {
    std::string line;
    const int width = row == console.Row() ? console.Column() : TextConsole::kColumns;
    for (int column = 0; column < width; ++column) {
      const uint8_t c = console.CharAt(column, row);
      line += static_cast<char>(c == 0 ? ' ' : c);
    }
    if (row != console.Row()) {
      line.erase(line.find_last_not_of(' ') + 1);
      line += "\r\n";
    }
    cp437 += line;
  }
  std::fwrite(clearScreen_.data(), 1, clearScreen_.size(), output_);
  echo_.Reset();
  ConsoleEcho(cp437);
}

bool TerminalHost::ReadingAllowed() const {
  return !endOfInput_ && backlog_.size() < kMaxBacklog;
}

void TerminalHost::ReadAvailable() {
  std::array<uint8_t, kReadChunk> buffer{};
  while (ReadingAllowed()) {
    pollfd p{inputFd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return;
    const ssize_t got =
        (p.revents & POLLIN) != 0 ? read(inputFd_, buffer.data(), buffer.size()) : 0;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0) {
      // On a terminal in raw mode a read of nothing is no end; a hang-up is.
      if (got == 0 && inputIsTerminal_ && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) {
        return;
      }
      endOfInput_ = true;
      parser_.Finish(parsed_);
      return;
    }
    const int64_t now = SteadyNs(Clock::now());
    for (ssize_t i = 0; i < got; ++i) parser_.Feed(buffer[static_cast<size_t>(i)], now, parsed_);
    if (static_cast<size_t>(got) < buffer.size()) return;
  }
}

bool TerminalHost::Deliver(Machine& m) {
  bool delivered = false;
  if (inputIsTerminal_) {
    // Typed keys meet a full buffer as on the real keyboard: dropped.
    for (Keystroke key : parsed_) m.keyboard.Push(key);
    delivered = !parsed_.empty();
  } else {
    backlog_.insert(backlog_.end(), parsed_.begin(), parsed_.end());
    while (!backlog_.empty() && m.keyboard.Count() < Keyboard::kCapacity) {
      m.keyboard.Push(backlog_.front());
      backlog_.pop_front();
      delivered = true;
    }
  }
  parsed_.clear();
  if (delivered) m.ResetInputWait();
  return delivered;
}

void TerminalHost::CloseAtEndOfInput(Machine& m) {
  if (!endOfInput_ || !backlog_.empty() || m.keyboard.Available() || m.Closing()) return;
  if (m.InputWaitNs() >= kEndOfInputWaitNs) m.RequestClose();
}

void TerminalHost::Pace(Machine& m, int64_t wallNs) {
  PaceInRealTime(m, wallNs, clock_, pollWatch_, *this);
}

void TerminalHost::SleepUntil(Machine& m, WallClock::TimePoint deadline) {
  for (;;) {
    CheckSignals(m);
    if (Clock::now() >= deadline) return;
    if (WaitReadable(WakeTime(deadline))) ReadAvailable();
    parser_.Expire(SteadyNs(Clock::now()), parsed_);
    Deliver(m);
  }
}

void TerminalHost::IdleUntilInput(Machine& m, int64_t wakeNs) {
  // The clock stands still while the host sleeps, then jumps to the wall clock.
  const WallClock::TimePoint until = clock_.ToWall(wakeNs);
  bool delivered = false;
  while (!delivered && !CloseSignals::Raised() && Clock::now() < until) {
    if (WaitReadable(WakeTime(until))) ReadAvailable();
    parser_.Expire(SteadyNs(Clock::now()), parsed_);
    delivered = Deliver(m);
  }
  // Once a key has come, the time since is no longer spent waiting for it.
  if (delivered) {
    m.CatchUpTo(clock_.NowNs());
  } else {
    m.IdleUntil(clock_.NowNs());
  }
}

WallClock::TimePoint TerminalHost::WakeTime(WallClock::TimePoint deadline) const {
  if (const std::optional<int64_t> esc = parser_.Deadline()) {
    return std::min(deadline, Clock::time_point(std::chrono::nanoseconds(*esc)));
  }
  return deadline;
}

bool TerminalHost::WaitReadable(WallClock::TimePoint until) {
  const timespec timeout = TimespecUntil(until);
  pollfd p{inputFd_, POLLIN, 0};
  const bool watch = ReadingAllowed();
  // A signal ends the wait early (EINTR); the caller looks at the flag.
  const int ready = ppoll(watch ? &p : nullptr, watch ? 1 : 0, &timeout, nullptr);
  return ready > 0;
}

int RunInTerminal(const ProgramEntry& entry, const TerminalOptions& options) {
  const bool inputIsTerminal = isatty(STDIN_FILENO) != 0;
  RawTerminalMode raw(STDIN_FILENO);
  CloseSignals signals;
  const bool outputIsTerminal = isatty(STDOUT_FILENO) != 0;
  TerminalHost host(STDIN_FILENO, inputIsTerminal, stdout, outputIsTerminal,
                    outputIsTerminal ? ClearScreenSequence(std::getenv("TERM")) : std::string());

  MachineOptions machineOptions;
  machineOptions.hasVga = false;
  machineOptions.hasMouse = false;
  machineOptions.hasSound = options.hasSound && options.attachSound != nullptr;
  Machine machine(host, machineOptions);
  SoundAttachment sound(options, machine.sound);
  if (!sound.Active()) machine.sound.Configure(false, 44100);
  return RunProgram(machine, entry);
}

}  // namespace pc
