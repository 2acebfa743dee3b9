// The process's terminal while the program runs in it: keys one at a time without echo, and the
// signals that ask the program to close. Both are put back however the run ends.
#pragma once

namespace pc {

// Key-at-a-time input on a terminal: no line editing, no echo; Ctrl+C still raises SIGINT. The
// terminal's settings come back when this goes, at exit, on a second interrupt and before any
// signal ends the process the default way (Ctrl+\, an abort, a crash). Ctrl+Z gives the terminal
// back in its own settings while the program is stopped; when it goes on in the foreground, key
// at a time input comes back.
class RawTerminalMode {
 public:
  // Does nothing when `fd` is not a terminal.
  explicit RawTerminalMode(int fd);
  ~RawTerminalMode();
  RawTerminalMode(const RawTerminalMode&) = delete;
  RawTerminalMode& operator=(const RawTerminalMode&) = delete;

  bool Active() const { return active_; }

  // True once after the process went on from a stop: what the terminal showed may be gone.
  static bool TakeContinued();

 private:
  bool active_ = false;
};

// SIGINT, SIGTERM and SIGHUP become a close request, seen by polling; a second one while the
// program is still closing ends the process the default way. The old handlers come back when this
// goes.
class CloseSignals {
 public:
  CloseSignals();
  ~CloseSignals();
  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

  // True once a close signal arrived (stays true).
  static bool Raised();
};

}  // namespace pc
