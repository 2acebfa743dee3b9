#include "platform/terminal/terminal_io.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace pc {

namespace {

// The signal handlers and the exit hook reach the settings without the object.
termios gSavedTermios{};
termios gRawTermios{};
int gRawFd = -1;
volatile std::sig_atomic_t gRawWanted = 0;  // a RawTerminalMode is alive
volatile std::sig_atomic_t gRawActive = 0;  // the terminal is in raw mode now
volatile std::sig_atomic_t gContinued = 0;
volatile std::sig_atomic_t gCloseSignalled = 0;

constexpr std::array<int, 3> kCloseSignals{SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kCloseSignals.size()> gPreviousActions{};

// Signals whose default action ends the process, some with a core dump.
constexpr std::array<int, 16> kEndingSignals{SIGQUIT, SIGABRT, SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,
                                             SIGTRAP, SIGSYS,  SIGPIPE,   SIGALRM, SIGUSR1, SIGUSR2,
                                             SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
// The job-control signals handled while the terminal is raw, then the ending ones.
constexpr size_t kJobSignalCount = 2;
constexpr size_t kRawSignalCount = kJobSignalCount + kEndingSignals.size();
std::array<struct sigaction, kRawSignalCount> gRawPreviousActions{};
std::array<bool, kRawSignalCount> gRawInstalled{};

// Async-signal-safe: tcsetattr is on the list.
void RestoreTerminal() {
  if (gRawActive == 0) return;
  gRawActive = 0;
  tcsetattr(gRawFd, TCSANOW, &gSavedTermios);
}

void EnterRaw() {
  gRawActive = 1;
  if (tcsetattr(gRawFd, TCSANOW, &gRawTermios) != 0) gRawActive = 0;
}

void RestoreAtExit() {
  RestoreTerminal();
}

void OnCloseSignal(int signal) {
  if (gCloseSignalled == 0) {
    gCloseSignalled = 1;
    return;
  }
  // The program did not end after the first request: the user insists.
  RestoreTerminal();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Installed with SA_RESETHAND | SA_NODEFER: the default action is back and acts at once.
void OnEndingSignal(int signal) {
  RestoreTerminal();
  std::raise(signal);
}

// Ctrl+Z: the shell gets its terminal back as it lent it, then the process stops as it would
// have without this handler. It goes on here after SIGCONT.
void OnStopSignal(int signal) {
  const int savedErrno = errno;
  RestoreTerminal();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction own {};
  sigaction(signal, &stop, &own);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  std::raise(signal);
  sigaction(signal, &own, nullptr);
  errno = savedErrno;
}

// The shell may have set its own modes while the program was stopped; raw mode is taken again
// only in the foreground, as a background process touching the terminal would be stopped.
void OnContinueSignal(int /*signal*/) {
  const int savedErrno = errno;
  if (gRawWanted != 0 && tcgetpgrp(gRawFd) == getpgrp()) EnterRaw();
  gContinued = 1;
  errno = savedErrno;
}

void InstallRawSignal(size_t index, int signal, void (*handler)(int), int flags) {
  struct sigaction current {};
  // A signal someone else handles or ignores (a sanitizer, nohup) is left to them.
  if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  gRawInstalled[index] = sigaction(signal, &action, &gRawPreviousActions[index]) == 0;
}

int RawSignalAt(size_t index) {
  if (index == 0) return SIGTSTP;
  if (index == 1) return SIGCONT;
  return kEndingSignals[index - kJobSignalCount];
}

void InstallRawSignals() {
  // SA_RESTART: a stop in the middle of a write must not make the write fail.
  InstallRawSignal(0, SIGTSTP, OnStopSignal, SA_RESTART);
  InstallRawSignal(1, SIGCONT, OnContinueSignal, 0);  // a sleeping poll returns at once
  for (size_t i = kJobSignalCount; i < kRawSignalCount; ++i) {
    InstallRawSignal(i, RawSignalAt(i), OnEndingSignal, SA_RESETHAND | SA_NODEFER);
  }
}

void RemoveRawSignals() {
  for (size_t i = 0; i < kRawSignalCount; ++i) {
    if (gRawInstalled[i]) sigaction(RawSignalAt(i), &gRawPreviousActions[i], nullptr);
    gRawInstalled[i] = false;
  }
}

}  // namespace

RawTerminalMode::RawTerminalMode(int fd) {
  if (isatty(fd) == 0 || tcgetattr(fd, &gSavedTermios) != 0) return;
  gRawTermios = gSavedTermios;
  gRawTermios.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  gRawTermios.c_cc[VMIN] = 0;
  gRawTermios.c_cc[VTIME] = 0;
  static const bool registered = std::atexit(RestoreAtExit) == 0;
  (void)registered;
  gRawFd = fd;
  gContinued = 0;
  // The handlers come first: a signal right after the switch still finds them.
  gRawWanted = 1;
  InstallRawSignals();
  EnterRaw();
  if (gRawActive == 0) {
    gRawWanted = 0;
    RemoveRawSignals();
    return;
  }
  active_ = true;
}

RawTerminalMode::~RawTerminalMode() {
  if (!active_) return;
  gRawWanted = 0;
  RestoreTerminal();
  RemoveRawSignals();
}

bool RawTerminalMode::TakeContinued() {
  if (gContinued == 0) return false;
  gContinued = 0;
  return true;
}

CloseSignals::CloseSignals() {
  gCloseSignalled = 0;
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a sleeping poll returns at once
  for (size_t i = 0; i < kCloseSignals.size(); ++i) {
    sigaction(kCloseSignals[i], &action, &gPreviousActions[i]);
  }
}

CloseSignals::~CloseSignals() {
  for (size_t i = 0; i < kCloseSignals.size(); ++i) {
    sigaction(kCloseSignals[i], &gPreviousActions[i], nullptr);
  }
}

bool CloseSignals::Raised() {
  return gCloseSignalled != 0;
}

}  // namespace pc
