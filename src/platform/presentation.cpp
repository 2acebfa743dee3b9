#include "platform/presentation.h"

namespace pc {

namespace {

// Text mode blinks its cursor and blinking characters by the retrace count alone; a frame is due
// whenever this many retraces have passed, which catches every phase change.
constexpr int kTextPhaseShift = 3;

}  // namespace

PictureKey PictureKey::Of(const Machine& m, uint64_t frames) {
  const bool text = m.vga.Mode() == VideoMode::kText80x25;
  return {m.vga.Generation(), m.mouse.Generation(), text ? frames >> kTextPhaseShift : 0};
}

int64_t RetraceDeadline::Next(const Machine& m) {
  const uint64_t generation = m.vga.Generation();
  if (m.Now() >= at_ || generation != generation_) {
    at_ = m.vga.NextRetraceStart(m.Now());
    generation_ = generation;
  }
  return at_;
}

}  // namespace pc
