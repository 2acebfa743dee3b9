// What the player's tests share: small "M.K." modules built to order (a known note, a song of known
// length), a fresh working directory on a fresh machine, and measures of the rendered sound.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "music/module_player.h"
#include "platform/services.h"
#include "platform/sound_output.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace tl2::testing {

inline constexpr uint16_t kPeriodC2 = 428;  // the mixer plays a sample at 8,363 Hz at this period
inline constexpr double kSampleRateC2 = 8363.0;
inline constexpr uint8_t kEffectBreak = 0x0D;  // pattern break: the song ends after this row
inline constexpr uint8_t kEffectSpeed = 0x0F;

struct ModCell {
  int row;
  int channel;
  uint16_t period;  // 0: no note
  uint8_t sample;   // 1-based; 0: none
  uint8_t effect = 0;
  uint8_t parameter = 0;
};

struct ModSample {
  std::vector<int8_t> data;  // an even length
  bool looped = true;
};

// A square wave of `cycleBytes` bytes per cycle, `cycles` times.
inline std::vector<int8_t> SquareSample(int cycleBytes, int cycles, int8_t level = 64) {
  std::vector<int8_t> data;
  for (int c = 0; c < cycles; ++c) {
    for (int i = 0; i < cycleBytes; ++i) data.push_back(i < cycleBytes / 2 ? level : -level);
  }
  return data;
}

// One pattern played once per song pass, with the samples given.
inline std::vector<uint8_t> TinyModule(const std::vector<ModSample>& samples,
                                       const std::vector<ModCell>& cells) {
  constexpr size_t kTitle = 20, kSampleHeader = 30, kSlots = 31, kRows = 64, kChannels = 4;
  std::vector<uint8_t> out(kTitle + kSlots * kSampleHeader, 0);
  const auto word = [&out](size_t at, size_t value) {
    out[at] = static_cast<uint8_t>(value >> 9);
    out[at + 1] = static_cast<uint8_t>((value >> 1) & 0xFF);
  };
  for (size_t i = 0; i < samples.size() && i < kSlots; ++i) {
    const size_t at = kTitle + i * kSampleHeader;
    const size_t bytes = samples[i].data.size();
    word(at + 22, bytes);
    out[at + 25] = 64;                             // volume
    word(at + 28, samples[i].looped ? bytes : 2);  // one word: no loop
  }
  out.push_back(1);    // song length
  out.push_back(127);  // restart byte
  out.resize(out.size() + 128, 0);
  for (const char c : std::string("M.K.")) out.push_back(static_cast<uint8_t>(c));
  std::vector<uint8_t> pattern(kRows * kChannels * 4, 0);
  for (const ModCell& cell : cells) {
    const size_t at =
        (static_cast<size_t>(cell.row) * kChannels + static_cast<size_t>(cell.channel)) * 4;
    pattern[at] = static_cast<uint8_t>((cell.sample & 0xF0) | (cell.period >> 8));
    pattern[at + 1] = static_cast<uint8_t>(cell.period & 0xFF);
    pattern[at + 2] = static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F));
    pattern[at + 3] = cell.parameter;
  }
  out.insert(out.end(), pattern.begin(), pattern.end());
  for (const ModSample& sample : samples) {
    for (const int8_t v : sample.data) out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

// A looped square of `cycleBytes` per cycle held on channel 1 from the first row.
inline std::vector<uint8_t> SteadyToneModule(int cycleBytes) {
  return TinyModule({{SquareSample(cycleBytes, 1)}}, {{0, 0, kPeriodC2, 1}});
}

inline double Rms(const std::vector<int16_t>& frames) {
  if (frames.empty()) return 0.0;
  double sum = 0.0;
  for (const int16_t v : frames) sum += double(v) * double(v);
  return std::sqrt(sum / double(frames.size()));
}

inline bool AllSilent(const std::vector<int16_t>& frames) {
  for (const int16_t v : frames) {
    if (v != 0) return false;
  }
  return true;
}

// Sign changes of the left channel, with a dead band so that ripple around zero does not count.
inline int ZeroCrossings(const std::vector<int16_t>& frames) {
  constexpr int kDeadBand = 1'000;
  int crossings = 0;
  int side = 0;
  for (size_t i = 0; i < frames.size(); i += 2) {
    const int now = frames[i] > kDeadBand ? 1 : frames[i] < -kDeadBand ? -1 : 0;
    if (now != 0 && side != 0 && now != side) ++crossings;
    if (now != 0) side = now;
  }
  return crossings;
}

inline pc::MachineOptions SoundOptions(bool hasSound) {
  pc::MachineOptions options;
  options.hasSound = hasSound;
  return options;
}

// Each case in a fresh directory (modules are read from the current one) on a fresh machine; the
// player is shut down afterwards so the next case starts from a new run.
class PlayerTest : public MachineTest {
 protected:
  void SetUp() override {
    work_.emplace("player_test");
    dir_ = work_->path();
    ASSERT_FALSE(dir_.empty());
  }

  void TearDown() override {
    ShutDownPlayer();
    work_.reset();
  }

  static void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  // What the output plays next, as the host's audio side would pull it.
  static std::vector<int16_t> Pull(double seconds) {
    pc::SoundOutput& sound = pc::Sound();
    const int frames = static_cast<int>(seconds * sound.SampleRate());
    std::vector<int16_t> out(static_cast<size_t>(frames) * pc::SoundOutput::kChannels, 1);
    sound.Pull(out.data(), frames);
    return out;
  }

  static PlayStatus Start(int device, int rate, const std::string& name, int endMode = kEndLoop) {
    return StartModule(device, rate, name, kEffectsAll, endMode);
  }

  std::optional<tl2::testing::TempWorkDir> work_;
  std::string dir_;
};

}  // namespace tl2::testing
