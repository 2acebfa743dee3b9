#include "platform/machine.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "platform/cp437.h"

namespace pc {

namespace {

Machine* gCurrentMachine = nullptr;

// A wait whose deadline does not move after servicing would otherwise spin on the spot.
constexpr int kMaxStalledServices = 2;

// DOS's text screen, and the mouse driver's coordinates on it.
constexpr uint8_t kTextBiosMode = 0x03;
constexpr int kTextMouseWidth = 640;
constexpr int kTextMouseHeight = 200;

}  // namespace

int64_t Host::TimeOfDayNs(const Machine& m) const {
  return (m.Options().startTimeOfDayNs + m.Now()) % kDayNs;
}

Machine::Machine(Host& host, const MachineOptions& options)
    : mouse(options.hasMouse, options.mouseStateSize), host_(host), options_(options) {
  console.Attach(&vga);
  dos.SetDiskFree(options.diskFreeBytes);
  sound.Configure(false, 44100);
  // The machine comes up as DOS leaves it: text mode, the mouse driver's text-mode coordinates.
  vga.SetMode(kTextBiosMode, 0);
  mouse.SetVirtualScreen(kTextMouseWidth, kTextMouseHeight);
}

void Machine::SetNow(int64_t ns) {
  now_ = ns;
  vga.AdvanceTo(now_);
}

void Machine::Service() {
  // The host may call back into the program (the mouse handler) and that code may poll again; the
  // inner polls only move the clock. A close runs after the host is done, serviced as usual.
  if (servicing_) return;
  servicing_ = true;
  lastServiceNs_ = now_;
  try {
    host_.Service(*this);
  } catch (...) {
    servicing_ = false;
    throw;
  }
  servicing_ = false;
  CloseIfRequested();
}

void Machine::CloseIfRequested() {
  // Once the program is ending, a close only hurries a held report along.
  if (!closeRequested_ || closing_ || ending_) return;
  closing_ = true;
  if (closeHandler_) closeHandler_();
  EndProgram(0);
}

void Machine::MoveClockTo(int64_t target) {
  int stalled = 0;
  for (;;) {
    const int64_t deadline = host_.NextDeadline(*this);
    const int64_t before = now_;
    SetNow(deadline > now_ ? std::min(deadline, target) : now_);
    if (now_ >= deadline || now_ - lastServiceNs_ >= host_.ServiceIntervalNs()) Service();
    if (now_ >= target) return;
    stalled = (now_ == before) ? stalled + 1 : 0;
    if (stalled >= kMaxStalledServices) SetNow(target);
  }
}

void Machine::Wait(int64_t ns) {
  SettleCharges();
  MoveClockTo(now_ + std::max<int64_t>(ns, 0));
}

void Machine::IdlePoll(PollKind kind) {
  SettleCharges();
  if (kind == PollKind::kInput) inputWaitNs_ += kPollStepNs;
  MoveClockTo(now_ + kPollStepNs);
}

void Machine::IdleSlice(int64_t ns) {
  SettleCharges();
  inputWaitNs_ += ns;
  MoveClockTo(now_ + ns);
}

void Machine::Charge(int64_t ns) {
  pendingCharge_ += ns;
  if (pendingCharge_ >= kChargeSettleNs) SettleCharges();
}

void Machine::SettleCharges() {
  if (pendingCharge_ <= 0) return;
  const int64_t work = pendingCharge_;
  pendingCharge_ = 0;
  MoveClockTo(now_ + work);
}

void Machine::CatchUpTo(int64_t ns) {
  if (ns > now_) SetNow(ns);
}

void Machine::IdleUntil(int64_t ns) {
  if (ns <= now_) return;
  inputWaitNs_ += ns - now_;
  SetNow(ns);
}

void Machine::AddExitProc(std::function<void()> proc) {
  exitProcs_.push_back(std::move(proc));
}

void Machine::RunExitProcs() {
  if (ending_) return;
  ending_ = true;
  while (!exitProcs_.empty()) {
    auto proc = std::move(exitProcs_.back());
    exitProcs_.pop_back();
    try {
      proc();
    } catch (const ProgramEnd&) {
      // An exit procedure cannot end the program a second time.
    }
  }
}

void Machine::EndProgram(int exitCode) {
  RunExitProcs();
  throw ProgramEnd{exitCode};
}

void Machine::RunError(uint16_t code, std::string_view location) {
  EndWithReport("Runtime error " + std::to_string(code) + " at " + std::string(location) + ".",
                code);
}

void Machine::EndWithReport(std::string_view report, int exitCode) {
  RunExitProcs();
  // A report from inside a service or a close could never see the input that lets it go.
  const bool hold = host_.HoldsReports() && !servicing_ && !closing_;
  if (hold) ShowTextScreen();
  const std::string lines = std::string(report) + "\r\n";
  console.Write(lines);
  host_.ConsoleEcho(lines);
  std::string plain;
  for (char c : Utf8FromCp437(report)) {
    if (c != '\r') plain.push_back(c);
  }
  std::fprintf(stderr, "%s\n", plain.c_str());
  if (hold) HoldReport();
  throw ProgramEnd{exitCode};
}

// The error may come on a graphics screen or in the middle of a fade: a graphics mode gives way to
// the text screen (cleared, as the mode set clears it), a text screen keeps its text and gets the
// card's own palette back.
void Machine::ShowTextScreen() {
  SettleCharges();
  if (vga.Mode() == VideoMode::kText80x25) {
    vga.ShowDefaultPalette();
    return;
  }
  vga.SetMode(kTextBiosMode, now_);
  mouse.SetVirtualScreen(kTextMouseWidth, kTextMouseHeight);
  console.Clear();
}

void Machine::HoldReport() {
  // Keys typed before the report came were not meant for it.
  keyboard.Clear();
  const uint64_t presses = mouse.Presses();
  while (!closeRequested_ && !keyboard.Available() && mouse.Presses() == presses) {
    IdleSlice(kReportHoldSliceNs);
  }
}

Machine& CurrentMachine() {
  return *gCurrentMachine;
}
bool HasCurrentMachine() {
  return gCurrentMachine != nullptr;
}

ScopedMachine::ScopedMachine(Machine& machine) : previous_(gCurrentMachine) {
  gCurrentMachine = &machine;
}

ScopedMachine::~ScopedMachine() {
  gCurrentMachine = previous_;
}

int RunProgram(Machine& machine, const ProgramEntry& entry) {
  ScopedMachine scope(machine);
  int exitCode = 0;
  try {
    try {
      entry();
      machine.EndProgram(0);
    } catch (const std::bad_alloc&) {
      machine.RunError(203, "heap overflow");
    } catch (const std::exception& failure) {
      machine.RunError(216, failure.what());
    }
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
  }
  machine.dos.CloseAll();
  return exitCode;
}

}  // namespace pc
