// The output devices the player knows and the sound each one makes: every device is played through
// the machine's one sound output, so the player mixes in 8 bits, mono or stereo as the device
// could, and shapes the samples as its hardware would (the speaker's few levels).
#pragma once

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

}  // namespace tl2
