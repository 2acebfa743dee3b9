/*
 * Steps through blocks of mixed 8-bit samples in 16.16 fixed point and blends neighbouring shaped
 * frames into 16-bit stereo.
 */
#include "music/resampler.h"

#include <algorithm>

namespace tl2 {

void Resampler::Begin(SignalKind kind, int mixRate, int outputRate) {
  kind_ = kind;
  const uint64_t mix = static_cast<uint64_t>(std::max(mixRate, 1));
  const uint64_t output = static_cast<uint64_t>(std::max(outputRate, 1));
  // 22050 Hz into 44100 Hz gives 32768, half a mixed frame per output frame; the cap keeps phase_
  // + step_ within 32 bits.
  step_ = static_cast<uint32_t>(std::min<uint64_t>((mix << 16) / output, UINT32_MAX / 2));
  step_ = std::max<uint32_t>(step_, 1);
  phase_ = 0;
  previous_ = {};
  next_ = {};
  // An empty block makes the first frame needed call the mixer.
  blockFrames_ = 0;
  blockPos_ = 0;
}

void Resampler::Interpolate(int16_t* out) const {
  const auto blend = [this](int a, int b) {
    // b - a can reach 65535, so its product with phase_ needs 64 bits.
    return static_cast<int16_t>(a + static_cast<int>((static_cast<int64_t>(b - a) * phase_) >> 16));
  };
  out[0] = blend(previous_.left, next_.left);
  out[1] = blend(previous_.right, next_.right);
}

void Resampler::Refill(bool mixed) {
  if (!mixed) block_.fill(0);
  blockFrames_ = kBlockFrames;
  blockPos_ = 0;
}

Resampler::Frame Resampler::FrameAt(int index) const {
  if (Stereo()) {
    const auto at = static_cast<size_t>(2 * index);
    return {ShapeSample(kind_, block_[at]), ShapeSample(kind_, block_[at + 1])};
  }
  const int16_t value = ShapeSample(kind_, block_[static_cast<size_t>(index)]);
  return {value, value};
}

}  // namespace tl2
