// What the hosts that show the picture in real time (the window, the page) share: when the next
// frame is due, and whether the picture can have changed since the one shown.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace pc {

// What the picture depends on besides the retrace count: the card's and the pointer's state, and
// in text mode the blink phase.
struct PictureKey {
  uint64_t vga = 0;
  uint64_t mouse = 0;
  uint64_t textPhase = 0;
  friend bool operator==(const PictureKey&, const PictureKey&) = default;

  // The key of the machine's picture at retrace `frames`.
  static PictureKey Of(const Machine& m, uint64_t frames);
};

// The next retrace, for Host::NextDeadline: long waits are cut there, so that the pointer and the
// picture keep moving while the program waits. It stays the same until it has passed or a mode
// set (which changes the card's generation) restarts the display clock.
class RetraceDeadline {
 public:
  int64_t Next(const Machine& m);

 private:
  int64_t at_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace pc
