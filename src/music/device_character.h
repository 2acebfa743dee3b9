// The output devices the player knows and the sound each one makes: every device is played through
// the machine's one sound output, so the player mixes in 8 bits, mono or stereo as the device
// could, shapes the samples as its hardware would (the speaker's few levels), and brings them from
// the mixing rate to the output's rate without changing the pitch.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tl2 {

inline constexpr int kDeviceSlots = 15;  // device numbers 0..14

enum class SignalKind : uint8_t {
  kNone,     // no such device (the reserved number 6, anything out of range)
  kSpeaker,  // the PC speaker: mono, a handful of levels
  kMono,     // an 8-bit D/A converter on one channel
  kStereo,   // two 8-bit D/A converters, left and right
};

struct OutputDevice {
  std::string_view name;  // as the device list shows it; empty for a number that is no device
  SignalKind kind;
};

// The device with number `device`; kind kNone for the reserved and unknown numbers.
OutputDevice DeviceInfo(int device);

// The speaker reproduces an 8-bit sample with this many distinct levels.
inline constexpr int kSpeakerLevels = 16;

// One 8-bit sample as the 16-bit output signal of a device of `kind`.
int16_t ShapeSample(SignalKind kind, int8_t sample);

// Turns 8-bit frames mixed at the mixing rate into 16-bit stereo frames at the output's rate, by
// linear interpolation between the device's shaped samples.
class DeviceSignal {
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
