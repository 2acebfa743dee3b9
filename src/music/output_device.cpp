/*
 * Looks up a device's name and signal kind by number, and turns 8-bit samples into 16-bit output,
 * rounding them to coarse steps first when the kind is the speaker.
 */
#include "music/output_device.h"

#include <algorithm>
#include <array>

namespace tl2 {
namespace {

// The position in this table is the device number, so the empty entry has to stay for the later
// devices to keep theirs.
constexpr std::array<OutputDevice, kDeviceSlots> kDevices = {{
    {"PC Speaker", SignalKind::kSpeaker},
    {"DAC on LPT1", SignalKind::kMono},
    {"DAC on LPT2", SignalKind::kMono},
    {"DAC on LPT3", SignalKind::kMono},
    {"Stereo DAC on LPT1+LPT2", SignalKind::kStereo},
    {"Mono DAC on LPT1+LPT2", SignalKind::kMono},
    {"", SignalKind::kNone},  // reserved
    {"Sound Blaster", SignalKind::kMono},
    {"Mono DAC, user defined", SignalKind::kMono},
    {"Stereo DAC, user defined", SignalKind::kStereo},
    {"Stereo-on-1 (LPT)", SignalKind::kStereo},
    {"Disney Sound Source on LPT1", SignalKind::kMono},
    {"Disney Sound Source on LPT2", SignalKind::kMono},
    {"Disney Sound Source on LPT3", SignalKind::kMono},
    {"Quad-on-one (LPT)", SignalKind::kStereo},
}};

constexpr int kSampleToOutputShift = 8;  // 8-bit sample to 16-bit output
constexpr int kSpeakerShift = 4;
constexpr int kSpeakerStep = 1 << kSpeakerShift;
constexpr int kSpeakerTop = kSpeakerLevels / 2 - 1;
static_assert(256 >> kSpeakerShift == kSpeakerLevels);

// The speaker's levels sit symmetrically around silence, so a quiet passage stays quiet rather
// than humming at half a step.
int SpeakerLevel(int8_t sample) {
  // Adding half a step rounds to the nearest level, so samples -8 to 7 all give 0. Sample 127
  // gives 135 >> 4 = 8, one level too many, which the clamp brings down to 7.
  const int level = (sample + kSpeakerStep / 2) >> kSpeakerShift;
  return std::clamp(level, -kSpeakerTop - 1, kSpeakerTop);
}

}  // namespace

OutputDevice DeviceInfo(int device) {
  if (device < 0 || device >= kDeviceSlots) return {"", SignalKind::kNone};
  return kDevices[static_cast<size_t>(device)];
}

int16_t ShapeSample(SignalKind kind, int8_t sample) {
  switch (kind) {
    case SignalKind::kNone:
      return 0;
    case SignalKind::kSpeaker:
      // Levels -8 to 7 become -32768 to 28672, so the cast loses nothing.
      return static_cast<int16_t>(SpeakerLevel(sample) * kSpeakerStep *
                                  (1 << kSampleToOutputShift));
    case SignalKind::kMono:
    case SignalKind::kStereo:
      break;
  }
  return static_cast<int16_t>(sample * (1 << kSampleToOutputShift));
}

}  // namespace tl2
