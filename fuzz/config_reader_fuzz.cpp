// Any bytes as "tl2.cfg". Fewer than ten bytes are a first start and leave the configuration as
// it was; otherwise every value read lies in the range the program can use, a stored value that
// already lay in its range is kept, and the configuration written back at the end reads back the
// same, with no file left open and no temporary file left behind.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/intro_exit.h"
#include "fuzz_machine.h"
#include "music/module_player.h"
#include "records/records.h"

namespace {

using tl2::Config;
using tl2::fuzz::Require;

// What no read can give: a read that reports a first start must leave it in place.
constexpr Config kUntouched{-7, -7, -7, -7, -7};

bool DeviceUsable(int16_t device) {
  return device == tl2::kDeviceNone ||
         (device >= 0 && device <= tl2::kLastSoundDevice && device != tl2::kDeviceReserved);
}

bool RateInRange(int16_t rate) {
  return rate >= tl2::kLowestMixRate && rate <= tl2::kHighestMixRate;
}

bool Within(int16_t value, int16_t last) {
  return value >= 0 && value <= last;
}

bool Usable(const Config& c) {
  const bool rateUsable =
      RateInRange(c.mixRate) || (c.soundDevice == tl2::kDeviceNone && c.mixRate == 0);
  return DeviceUsable(c.soundDevice) && rateUsable && Within(c.videoCard, tl2::kLastVideoCard) &&
         Within(c.volume, tl2::kFullVolume) && Within(c.colourLevel, tl2::kBrightestColourLevel);
}

// Each field that was stored within its range comes back as it was stored.
bool KeepsUsableFields(const Config& stored, const Config& read) {
  const auto kept = [](bool usable, int16_t before, int16_t after) {
    return !usable || before == after;
  };
  return kept(DeviceUsable(stored.soundDevice), stored.soundDevice, read.soundDevice) &&
         kept(RateInRange(stored.mixRate), stored.mixRate, read.mixRate) &&
         kept(Within(stored.videoCard, tl2::kLastVideoCard), stored.videoCard, read.videoCard) &&
         kept(Within(stored.volume, tl2::kFullVolume), stored.volume, read.volume) &&
         kept(Within(stored.colourLevel, tl2::kBrightestColourLevel), stored.colourLevel,
              read.colourLevel);
}

std::vector<uint8_t> FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void CheckRead(const uint8_t* data, size_t size) {
  Config read = kUntouched;
  const bool loaded = tl2::ReadConfig(read);
  Require(loaded == (size >= tl2::kConfigFileSize));
  if (!loaded) {
    Require(read == kUntouched);
    return;
  }
  tl2::ConfigBytes stored{};
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = data[i];
  Require(Usable(read));
  Require(KeepsUsableFields(tl2::DecodeConfig(stored), read));
  Require(tl2::MendConfig(read) == read);
  Require(tl2::DecodeConfig(tl2::EncodeConfig(read)) == read);
}

// The end of a run writes the live configuration back over the file it was read from.
void CheckWriteBack() {
  Config live = kUntouched;
  if (!tl2::ReadConfig(live)) live = tl2::MendConfig(live);
  tl2::Records().config = live;
  Require(tl2::WriteConfigFile());
  const tl2::ConfigBytes expected = tl2::EncodeConfig(live);
  Require(FileBytes(std::string(tl2::kConfigFileName)) ==
          std::vector<uint8_t>(expected.begin(), expected.end()));
  Require(!std::filesystem::exists(std::string(tl2::kConfigTempName)));
  Config again = kUntouched;
  Require(tl2::ReadConfig(again) && again == live);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tl2::fuzz::ScratchDirectory scratch("tl2_config_fuzz");
  tl2::fuzz::WriteWholeFile(tl2::kConfigFileName, data, size);
  pc::Machine& machine = tl2::fuzz::FuzzMachine();
  tl2::ResetRecords();
  const int exitCode = pc::RunProgram(machine, [&] {
    CheckRead(data, size);
    CheckWriteBack();
  });
  Require(exitCode == 0);
  Require(machine.dos.OpenCount() == 0);
  return 0;
}
