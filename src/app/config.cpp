/*
 * Converts the ten stored bytes to a Config and back. ReadConfig passes them through DecodeConfig
 * and then MendConfig, so its caller sees only values in range; DecodeConfig and EncodeConfig
 * check nothing themselves.
 */
#include "app/config.h"

#include <algorithm>

#include "music/module_player.h"
#include "platform/services.h"

namespace tl2 {
namespace {

bool SoundDeviceKnown(int16_t device) {
  // 255 lies above kLastSoundDevice, so the range test below would refuse it.
  if (device == kDeviceNone) return true;
  return device >= 0 && device <= kLastSoundDevice && device != kDeviceReserved;
}

int16_t MendMixRate(int16_t rate, int16_t device) {
  if (device == kDeviceNone) {
    return rate >= kLowestMixRate && rate <= kHighestMixRate ? rate : int16_t{0};
  }
  return std::clamp(rate, kLowestMixRate, kHighestMixRate);
}

}  // namespace

Config DecodeConfig(const ConfigBytes& bytes) {
  const auto field = [&bytes](size_t record) {
    return static_cast<int16_t>(bytes[record * 2] | (bytes[record * 2 + 1] << 8));
  };
  // Fills Config in member order, which must match the list in EncodeConfig.
  return Config{field(0), field(1), field(2), field(3), field(4)};
}

ConfigBytes EncodeConfig(const Config& config) {
  ConfigBytes bytes{};
  const int16_t values[] = {config.soundDevice, config.mixRate, config.videoCard, config.volume,
                            config.colourLevel};
  for (size_t record = 0; record < 5; ++record) {
    // Unsigned, so a negative value splits into its two's complement bytes: -2 gives FE, FF.
    const auto value = static_cast<uint16_t>(values[record]);
    bytes[record * 2] = static_cast<uint8_t>(value & 0xFF);
    bytes[record * 2 + 1] = static_cast<uint8_t>(value >> 8);
  }
  return bytes;
}

Config MendConfig(const Config& stored) {
  Config c = stored;
  if (!SoundDeviceKnown(c.soundDevice)) c.soundDevice = kDeviceNone;
  // Needs the device already mended: reserved device 6 with rate 5000 ends as 255 and 0, not 7995.
  c.mixRate = MendMixRate(c.mixRate, c.soundDevice);
  if (c.videoCard < 0 || c.videoCard > kLastVideoCard) c.videoCard = 0;
  c.volume = std::clamp(c.volume, int16_t{0}, kFullVolume);
  c.colourLevel = std::clamp(c.colourLevel, int16_t{0}, kBrightestColourLevel);
  return c;
}

bool ReadConfig(Config& config) {
  pc::DosHandle handle = 0;
  if (pc::DosOpen(kConfigFileName, pc::DosAccess::kRead, handle) != pc::kDosOk) return false;
  ConfigBytes bytes{};
  const uint16_t read = pc::DosReadExact(handle, bytes.data(), kConfigFileSize);
  // Closed before the result is tested, so a short file leaves no handle open; config then keeps
  // its old values.
  pc::DosClose(handle);
  if (read != pc::kDosOk) return false;
  config = MendConfig(DecodeConfig(bytes));
  return true;
}

}  // namespace tl2
