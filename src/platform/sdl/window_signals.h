// SIGINT, SIGTERM and SIGHUP ask the window to close, as its close button does, so that every way
// a person or the system ends the window takes the program's one clean-up path.
#pragma once

#include <array>
#include <csignal>

namespace pc {

// Installs the handlers for the time of a run and puts back what was there before. A signal the
// caller ignores (nohup's SIGHUP, the shell's SIGINT of a background job) stays ignored.
class WindowCloseSignals {
 public:
  WindowCloseSignals();
  ~WindowCloseSignals();
  WindowCloseSignals(const WindowCloseSignals&) = delete;
  WindowCloseSignals& operator=(const WindowCloseSignals&) = delete;

  // True once for each run of signals since the last call.
  static bool TakeRaised();

 private:
  static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, kSignals.size()> previous_{};
  std::array<bool, kSignals.size()> installed_{};
};

}  // namespace pc
