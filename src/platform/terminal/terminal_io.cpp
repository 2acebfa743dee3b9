#include "platform/terminal/terminal_io.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>

namespace pc {

namespace {

// The signal handler and the exit hook reach the saved settings without the object.
termios gSavedTermios{};
int gRawFd = -1;
volatile std::sig_atomic_t gRawActive = 0;
volatile std::sig_atomic_t gCloseSignalled = 0;

constexpr std::array<int, 3> kCloseSignals{SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kCloseSignals.size()> gPreviousActions{};

// Async-signal-safe: tcsetattr is on the list.
void RestoreTerminal() {
  if (gRawActive == 0) return;
  gRawActive = 0;
  tcsetattr(gRawFd, TCSANOW, &gSavedTermios);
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

}  // namespace

RawTerminalMode::RawTerminalMode(int fd) {
  if (isatty(fd) == 0 || tcgetattr(fd, &gSavedTermios) != 0) return;
  termios raw = gSavedTermios;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  static const bool registered = std::atexit(RestoreAtExit) == 0;
  (void)registered;
  gRawFd = fd;
  gRawActive = 1;
  if (tcsetattr(fd, TCSANOW, &raw) != 0) {
    gRawActive = 0;
    return;
  }
  active_ = true;
}

RawTerminalMode::~RawTerminalMode() {
  if (active_) RestoreTerminal();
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
