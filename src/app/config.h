// The configuration "tl2.cfg": five little-endian signed 16-bit values, read at the start and
// written back at the program's end.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "records/config_record.h"

namespace tl2 {

inline constexpr std::string_view kConfigFileName = "tl2.cfg";
inline constexpr uint32_t kConfigFileSize = 10;

// The bounds a stored value is brought into (see MendConfig).
inline constexpr int16_t kLastSoundDevice = 14;
inline constexpr int16_t kLowestMixRate = 7'995;    // the setup's slowest choice
inline constexpr int16_t kHighestMixRate = 30'030;  // the options panel's top for the speaker
inline constexpr int16_t kLastVideoCard = 24;
inline constexpr int16_t kFullVolume = 195;
inline constexpr int16_t kBrightestColourLevel = 48;  // its blue, level + 15, stays a 6-bit value

using ConfigBytes = std::array<uint8_t, kConfigFileSize>;

Config DecodeConfig(const ConfigBytes& bytes);
ConfigBytes EncodeConfig(const Config& config);

// Brings every stored value into the range the program can use:
// - soundDevice: 0..14 without the reserved 6, or 255; anything else becomes 255 (no sound),
//   since a device that cannot be named cannot be played on.
// - mixRate: with a device, clamped to 7995..30030; without one, 0 unless already in that range.
// - videoCard: outside 0..24 becomes 0, the first card of the table.
// - volume: clamped to 0..195.
// - colourLevel: clamped to 0..48.
Config MendConfig(const Config& stored);

// Opens "tl2.cfg" read-only and reads its five values, mended. False when the file cannot be
// opened or holds fewer than 10 bytes: both are a first start.
bool ReadConfig(Config& config);

}  // namespace tl2
