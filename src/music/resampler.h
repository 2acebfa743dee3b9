// Brings the 8-bit frames the player mixes, mono or stereo as the device could, from the mixing
// rate to the output's rate without changing the pitch, shaped as the device's hardware would.
#pragma once

#include <array>
#include <cstdint>

#include "music/output_device.h"

namespace tl2 {

// Turns 8-bit frames mixed at the mixing rate into 16-bit stereo frames at the output's rate, by
// linear interpolation between the device's shaped samples.
class Resampler {
 public:
  static constexpr int kBlockFrames = 64;  // mixed frames asked for at a time: a few ms

  // Starts a new signal; rates below 1 are taken as 1.
  void Begin(SignalKind kind, int mixRate, int outputRate);
  bool Stereo() const { return kind_ == SignalKind::kStereo; }
  // Bytes of one mixed frame: 1 (mono) or 2 (stereo).
  int MixedFrameBytes() const { return Stereo() ? 2 : 1; }

  // Fills `frameCount` interleaved stereo frames. `mix(buffer, bytes)` renders the next `bytes`
  // bytes of 8-bit frames at the mixing rate; it returns false once there is nothing more to play,
  // and from there the signal is silence.
  template <typename Mix>
  void Produce(int16_t* frames, int frameCount, Mix&& mix) {
    for (int i = 0; i < frameCount; ++i) {
      Interpolate(frames + 2 * i);
      Advance(mix);
    }
  }

 private:
  struct Frame {
    int left = 0;
    int right = 0;
  };
  static constexpr uint32_t kPhaseOne = 1u << 16;

  void Interpolate(int16_t* out) const;
  template <typename Mix>
  void Advance(Mix& mix) {
    phase_ += step_;
    while (phase_ >= kPhaseOne) {
      phase_ -= kPhaseOne;
      previous_ = next_;
      if (blockPos_ >= blockFrames_) Refill(mix(block_.data(), kBlockFrames * MixedFrameBytes()));
      next_ = FrameAt(blockPos_++);
    }
  }
  void Refill(bool mixed);
  Frame FrameAt(int index) const;

  SignalKind kind_ = SignalKind::kNone;
  uint32_t step_ = kPhaseOne;  // mixed frames per output frame, 16.16 fixed point
  uint32_t phase_ = 0;         // position between previous_ and next_
  Frame previous_;
  Frame next_;
  std::array<int8_t, kBlockFrames * 2> block_{};
  int blockFrames_ = 0;
  int blockPos_ = 0;
};

}  // namespace tl2
