// The emulated PC: one instance holds the whole machine the magazine runs on (video card, keyboard,
// mouse driver, text console, DOS files, clock and sound output). The program reaches it only
// through the DOS-era services of services.h; backends (window, terminal, headless) drive it
// through Host.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "platform/json_writer.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/sound_output.h"
#include "platform/text_console.h"
#include "platform/vga.h"

namespace pc {

class Machine;

// Thrown to end the program; caught where the program was started (a backend's run function or a
// test), which turns it into the process's exit code.
struct ProgramEnd {
  int exitCode;
};

// What kind of poll found nothing: input polls count towards the time the program has spent
// waiting for the user (the headless runner's time-out, the terminal's end of input).
enum class PollKind { kInput, kOther };

// Costs of the emulated CPU's work, in nanoseconds of emulated time. The magazine's effects were
// paced by what a 486 with a local-bus VGA card could do between two retraces; charging that time
// keeps a slide or a fade at the length its author saw.
inline constexpr int64_t kPollStepNs = 10'000;      // a poll that finds nothing
inline constexpr int64_t kSpinIterationNs = 500;    // one iteration of a count-down loop
inline constexpr int64_t kVideoAccessNs = 100;      // one byte read or written in video memory
inline constexpr int64_t kPortAccessNs = 500;       // one I/O port read or write
inline constexpr int64_t kChargeSettleNs = 50'000;  // work is added to the clock in steps of this
// Between its deadlines a real-time host is serviced this often rather than at every short poll:
// input still arrives within a fraction of a millisecond, and a busy-waiting program costs far
// less of the host's processor.
inline constexpr int64_t kRealTimeServiceIntervalNs = 100'000;
inline constexpr int64_t kBiosPixelNs = 5'000;  // the video BIOS's write-pixel service
// How often a held run-time error report looks for the key, click or close that lets it go.
inline constexpr int64_t kReportHoldSliceNs = 10'000'000;
inline constexpr int64_t kDayNs = 24LL * 3600 * 1'000'000'000;

struct MachineOptions {
  bool hasVga = true;             // false: the graphics detection finds no VGA
  bool hasMouse = true;           // false: the mouse driver reset reports no mouse
  bool hasSound = true;           // false: no audio output (the sound output reports unavailable)
  uint16_t mouseStateSize = 160;  // what mouse service 15h reports
  int64_t startTimeOfDayNs = 12LL * 3600 * 1'000'000'000;  // virtual clock: time of day at start
  std::optional<uint64_t> diskFreeBytes;  // emulated free space; unset: the host's disk decides
};

// A backend: what stands around the emulated PC. Every call happens on the program's thread.
class Host {
 public:
  virtual ~Host() = default;

  // True when emulated time follows the wall clock (window, terminal); false for the virtual clock.
  virtual bool IsRealTime() const = 0;

  // Emulated time that may pass between two services before the next deadline; 0: every poll.
  virtual int64_t ServiceIntervalNs() const { return 0; }

  // The earliest emulated time at which Service must run (a scripted input, a frame to present).
  // Long waits are cut at this time. Never earlier than m.Now() unless Service is overdue.
  virtual int64_t NextDeadline(const Machine& m) const {
    (void)m;
    return std::numeric_limits<int64_t>::max();
  }

  // The clock has moved or the program has polled: deliver due input, record sound, present the
  // screen, pace against the wall clock. May end the program by throwing ProgramEnd.
  virtual void Service(Machine& m) = 0;

  // Nanoseconds since midnight, for the BIOS real-time clock.
  virtual int64_t TimeOfDayNs(const Machine& m) const;

  // True when a person watches this host's screen: a run-time error report then stays on the
  // text screen until they press a key, click or close; otherwise the program ends at once.
  virtual bool HoldsReports() const { return false; }

  // The program moved the pointer itself (mouse service 4): a window moves the host's pointer.
  virtual void PointerMovedByProgram(uint16_t x, uint16_t y) {
    (void)x;
    (void)y;
  }

  // Text written to the text console, in code page 437; a terminal or runner echoes it.
  virtual void ConsoleEcho(std::string_view cp437) { (void)cp437; }
  // The text console was cleared.
  virtual void ConsoleCleared() {}
};

class Machine {
 public:
  Machine(Host& host, const MachineOptions& options);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineOptions& Options() const { return options_; }
  Host& GetHost() { return host_; }

  // --- the clock ---
  int64_t Now() const { return now_; }
  // Let `ns` of emulated time pass (a delay, a count-down loop); the host is serviced on the way.
  void Wait(int64_t ns);
  // A poll that found nothing: the clock moves by the poll step.
  void IdlePoll(PollKind kind);
  // The program gave up `ns` while waiting for input: like a long input poll.
  void IdleSlice(int64_t ns);
  // Work of the emulated CPU: added to the clock in steps, without servicing in between.
  void Charge(int64_t ns);
  // Adds pending work to the clock now (before anything that reads the clock).
  void SettleCharges();
  // Emulated time the program has spent in input polls since the last input or scripted command.
  int64_t InputWaitNs() const { return inputWaitNs_; }
  void ResetInputWait() { inputWaitNs_ = 0; }
  // A real-time host moves the clock forward to the wall clock when the program fell behind it.
  void CatchUpTo(int64_t ns);
  // A real-time host slept while the program did nothing but poll for input: the clock moves
  // forward to `ns`, and the time counts as spent in those polls.
  void IdleUntil(int64_t ns);
  // Runs the host's Service now (a poll that found something still lets the host deliver input).
  void Service();

  // --- the program's end ---
  // Exit procedures run, last added first, when the program ends by EndProgram or RunError.
  void AddExitProc(std::function<void()> proc);
  [[noreturn]] void EndProgram(int exitCode);
  [[noreturn]] void RunError(uint16_t code, std::string_view location);
  // Ends the program with a report of its own (code page 437, lines separated by CR LF): shown
  // on the text screen (and held there by a host that holds reports), echoed and written to
  // stderr, as a run-time error's report is.
  [[noreturn]] void EndWithReport(std::string_view report, int exitCode);
  // What a close of the window, Ctrl+C or the end of input does; unset: EndProgram(0).
  void SetCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }
  // Called by a host from Service: once the host's Service has returned, the close handler runs
  // (then EndProgram(0) if it returns), with the machine serviced as usual while it works.
  void RequestClose() { closeRequested_ = true; }
  bool Closing() const { return closeRequested_ || closing_; }

  // --- the parts of the PC ---
  Vga vga;
  Keyboard keyboard;
  MouseDriver mouse;
  TextConsole console;
  DosFiles dos;
  SoundOutput sound;
  // The console library's half-read key: the scan code that follows a 0 from ReadKey.
  uint8_t pendingScanCode = 0;

  // Text for the snapshot of the machine: the program adds its records here (headless runner).
  using StateReporter = std::function<void(JsonWriter&)>;
  void SetStateReporter(StateReporter reporter) { stateReporter_ = std::move(reporter); }
  const StateReporter& GetStateReporter() const { return stateReporter_; }

 private:
  void MoveClockTo(int64_t ns);
  void SetNow(int64_t ns);
  void RunExitProcs();
  void CloseIfRequested();
  void ShowTextScreen();
  void HoldReport();

  Host& host_;
  MachineOptions options_;
  int64_t now_ = 0;
  int64_t lastServiceNs_ = 0;  // the clock at the host's last service
  int64_t pendingCharge_ = 0;
  int64_t inputWaitNs_ = 0;
  bool servicing_ = false;
  bool closeRequested_ = false;
  bool closing_ = false;
  bool ending_ = false;
  std::vector<std::function<void()>> exitProcs_;
  std::function<void()> closeHandler_;
  StateReporter stateReporter_;
};

// The machine the program runs on. Backends and tests install it for the time of a run.
Machine& CurrentMachine();
bool HasCurrentMachine();

class ScopedMachine {
 public:
  explicit ScopedMachine(Machine& machine);
  ~ScopedMachine();
  ScopedMachine(const ScopedMachine&) = delete;
  ScopedMachine& operator=(const ScopedMachine&) = delete;

 private:
  Machine* previous_;
};

// The program's entry, as the backends run it.
using ProgramEntry = std::function<void()>;

// Runs `entry` on `machine` (installed as the current machine), catching the end of the program.
// Returns the exit code: that of ProgramEnd, 0 when the entry returns, or the run-time error code
// of a failure the program did not foresee (203 for memory exhausted).
int RunProgram(Machine& machine, const ProgramEntry& entry);

}  // namespace pc
