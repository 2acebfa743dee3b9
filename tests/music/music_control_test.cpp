#include "music/music_control.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/config.h"
#include "music/module_player.h"
#include "music/player_fixture.h"
#include "platform/headless/script.h"
#include "platform/json_writer.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/records.h"

namespace tl2::testing {
namespace {

constexpr int kSoundBlaster = 7;
constexpr int kCardRate = 22'233;
constexpr int kSpeakerRate = 16'510;
constexpr uint8_t kSpeedSlowest = 31;  // ticks a row: one pass of a tiny song lasts about 40 s
constexpr uint8_t kFiller = 0xEE;      // the content file's bytes around the sample slice

// A steady looped tone that plays for about 40 s before its song starts again, so that a song
// position says how long the module has played since it started.
std::vector<uint8_t> LongTone(int cycleBytes) {
  return TinyModule({{SquareSample(cycleBytes, 1)}},
                    {{0, 0, kPeriodC2, 1, kEffectSpeed, kSpeedSlowest}});
}

// The sample slice as the content file holds it: a module, then zeros to the slice's length.
std::vector<uint8_t> SampleSlice() {
  std::vector<uint8_t> slice = LongTone(24);
  slice.resize(kSampleModuleLength, 0);
  return slice;
}

std::vector<uint8_t> ContentFile() {
  std::vector<uint8_t> file(kSampleModuleOffset + kSampleModuleLength + 64, kFiller);
  const std::vector<uint8_t> slice = SampleSlice();
  std::copy(slice.begin(), slice.end(), file.begin() + kSampleModuleOffset);
  return file;
}

std::vector<uint8_t> ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int NumberAfter(const std::string& text, const std::string& key) {
  const size_t at = text.find("\"" + key + "\":");
  if (at == std::string::npos) return -1;
  return std::stoi(text.substr(at + key.size() + 3));
}

// The player as its snapshot record shows it.
struct PlayerView {
  bool playing = false;
  std::string module;
  int rate = 0;
  std::array<int, 4> volumes{};
  int songMs = 0;  // time into the song
};

PlayerView ViewPlayer() {
  pc::JsonWriter json;
  json.BeginObject();
  WritePlayerState(json);
  json.EndObject();
  const std::string& text = json.Text();
  PlayerView view;
  view.playing = text.find("\"playing\":true") != std::string::npos;
  const size_t name = text.find("\"module\":\"") + 10;
  view.module = text.substr(name, text.find('"', name) - name);
  view.rate = NumberAfter(text, "rate");
  size_t at = text.find("\"channelVolumes\":[") + 18;
  for (int& v : view.volumes) {
    v = std::stoi(text.substr(at));
    at = text.find_first_of(",]", at) + 1;
  }
  view.songMs = NumberAfter(text, "ms");
  return view;
}

std::array<int, 4> AllFour(int v) {
  return {v, v, v, v};
}

double Seconds(int64_t ns) {
  return double(ns) / 1e9;
}

class MusicControlTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    WriteFile(kBackgroundModule1, LongTone(32));
    WriteFile(kBackgroundModule2, LongTone(40));
    WriteFile(std::string(kArchiveFileName), ContentFile());
    AllocateCopyBuffer();
    UseSound(kSoundBlaster, kCardRate, kFullVolume);
  }

  // The configuration and the state the start-up leaves for this device.
  static void UseSound(int device, int rate, int volume) {
    Config& config = Records().config;
    config.soundDevice = static_cast<int16_t>(device);
    config.mixRate = static_cast<int16_t>(rate);
    config.volume = static_cast<int16_t>(volume);
    ProgramState& state = Records().state;
    state.soundAvailable = device != kDeviceNone;
    state.musicOn = state.soundAvailable;
    state.musicFadedOut = 0;
    state.moduleChoice = 1;
    state.moduleName = kBackgroundModule1;
  }

  double Now() { return Seconds(machine().Now()); }

  // Runs `action` and hands back the player as it was `afterSeconds` into it.
  PlayerView ViewDuring(double afterSeconds, const std::function<void()>& action) {
    PlayerView during;
    machine().SetStateReporter([&during](pc::JsonWriter&) { during = ViewPlayer(); });
    pc::ScriptCommand wait;
    wait.kind = pc::ScriptCommand::Kind::kWait;
    wait.ms = static_cast<int64_t>((Now() + afterSeconds) * 1'000);
    pc::ScriptCommand state;
    state.kind = pc::ScriptCommand::Kind::kState;
    state.text = "during.json";
    host().SetScript({wait, state});
    action();
    machine().SetStateReporter({});
    return during;
  }
};

// --- switching off and on ---

struct Wav {
  static constexpr int kRate = 44'100;
  std::vector<int16_t> frames;  // interleaved left, right

  double Rms(double from, double to) const {
    const auto at = [this](double s) {
      return frames.begin() +
             std::min<ptrdiff_t>(ptrdiff_t(s * kRate) * 2, ptrdiff_t(frames.size()));
    };
    return testing::Rms(std::vector<int16_t>(at(from), at(to)));
  }
};

Wav ReadWav(const std::string& path) {
  constexpr size_t kHeader = 44;
  const std::vector<uint8_t> bytes = ReadBytes(path);
  Wav wav;
  if (bytes.size() <= kHeader) return wav;
  wav.frames.resize((bytes.size() - kHeader) / 2);
  std::memcpy(wav.frames.data(), bytes.data() + kHeader, wav.frames.size() * 2);
  return wav;
}

TEST_F(MusicControlTest, OffAndOnRampTheVolumeWithoutRestartingTheModule) {
  pc::HeadlessOptions options = QuietHeadlessOptions();
  options.wavPath = "music.wav";
  double offAt = 0, offEnd = 0, onAt = 0, onEnd = 0;
  PlayerView whileOff, afterOn;
  {
    TestMachine recorded(pc::MachineOptions{}, options);
    const auto now = [&recorded] { return Seconds(recorded.machine().Now()); };
    StartBackgroundMusic();
    pc::Delay(1'000);
    offAt = now();
    ToggleMusic();
    offEnd = now();
    whileOff = ViewPlayer();
    EXPECT_FALSE(Records().state.musicOn);
    EXPECT_EQ(Records().state.musicFadedOut, 1);
    pc::Delay(500);
    onAt = now();
    ToggleMusic();
    onEnd = now();
    afterOn = ViewPlayer();
    EXPECT_TRUE(Records().state.musicOn);
    EXPECT_EQ(Records().state.musicFadedOut, 0);
    pc::Delay(500);
    recorded.host().Finish(recorded.machine());
    ShutDownPlayer();
  }
  EXPECT_NEAR(offEnd - offAt, 0.6, 0.1);
  EXPECT_NEAR(onEnd - onAt, 2.0, 0.15);
  EXPECT_TRUE(whileOff.playing);
  EXPECT_EQ(whileOff.volumes, AllFour(1));
  EXPECT_EQ(afterOn.volumes, AllFour(kFullVolume));
  EXPECT_EQ(afterOn.module, kBackgroundModule1);
  // The song went on through both ramps.
  EXPECT_NEAR(afterOn.songMs, onEnd * 1'000, 150);

  const Wav wav = ReadWav("music.wav");
  const double full = wav.Rms(0.5, offAt);
  ASSERT_GT(full, 500.0);
  const double early = wav.Rms(offAt + 0.1, offAt + 0.2);
  const double late = wav.Rms(offEnd - 0.2, offEnd - 0.1);
  EXPECT_LT(early, full);
  EXPECT_LT(late, early * 0.6);
  EXPECT_LT(wav.Rms(offEnd + 0.05, onAt), full * 0.02);
  EXPECT_LT(wav.Rms(onAt + 0.5, onAt + 0.6), wav.Rms(onAt + 1.5, onAt + 1.6));
  EXPECT_NEAR(wav.Rms(onEnd + 0.1, onEnd + 0.5), full, full * 0.1);
}

TEST_F(MusicControlTest, AtVolumeZeroTheSwitchKeepsTheChannelsSilent) {
  for (const int16_t fadedOut : {int16_t{0}, int16_t{1}}) {
    SCOPED_TRACE(fadedOut);
    UseSound(kSoundBlaster, kCardRate, 0);
    Records().state.musicFadedOut = fadedOut;
    StartBackgroundMusic();
    ToggleMusic();
    EXPECT_FALSE(Records().state.musicOn);
    EXPECT_EQ(Records().state.musicFadedOut, fadedOut);
    EXPECT_EQ(ViewPlayer().volumes, AllFour(0));
    ToggleMusic();
    EXPECT_TRUE(Records().state.musicOn);
    EXPECT_EQ(Records().state.musicFadedOut, fadedOut);
    EXPECT_EQ(ViewPlayer().volumes, AllFour(0));
    StopModule();
  }
}

// After a failed start the first ramp step starts the module.
TEST_F(MusicControlTest, ARampStartsTheModuleWhenNothingPlays) {
  std::filesystem::remove(kBackgroundModule1);
  StartBackgroundMusic();
  ASSERT_FALSE(ModulePlaying());
  WriteFile(kBackgroundModule1, LongTone(32));
  ToggleMusic();
  const PlayerView view = ViewPlayer();
  EXPECT_TRUE(view.playing);
  EXPECT_EQ(view.module, kBackgroundModule1);
  EXPECT_EQ(view.rate, kCardRate);
  EXPECT_EQ(view.volumes, AllFour(1));
  EXPECT_LT(view.songMs, 700);
}

// --- the music item's sample ---

TEST_F(MusicControlTest, TheSamplePlaysThenTheBackgroundModuleComesBackFromItsStart) {
  struct Case {
    const char* why;
    int device;
    int sampleRate;
    uint8_t moduleChoice;
    const char* background;
  };
  const Case cases[] = {
      {"a sound card", kSoundBlaster, kSampleCardRate, 1, kBackgroundModule1},
      {"the PC speaker, second module", kDeviceSpeaker, kSpeakerRate, 2, kBackgroundModule2},
  };
  constexpr int kVolume = 150;
  const std::vector<uint8_t> slice = SampleSlice();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    UseSound(c.device, c.device == kDeviceSpeaker ? kSpeakerRate : kCardRate, kVolume);
    Records().state.moduleChoice = c.moduleChoice;
    Records().state.moduleName = BackgroundModuleName(c.moduleChoice);
    WriteFile(kSampleModuleName, std::vector<uint8_t>(300'000, 0x77));  // replaced by the copy
    StartBackgroundMusic();
    pc::Delay(3'000);

    const double start = Now();
    const PlayerView during = ViewDuring(12.0, PlaySample);
    const double taken = Now() - start;
    const PlayerView after = ViewPlayer();

    EXPECT_EQ(ReadBytes(kSampleModuleName), slice);
    EXPECT_EQ(during.module, kSampleModuleName);
    EXPECT_EQ(during.rate, c.sampleRate);
    EXPECT_EQ(during.volumes, AllFour(kSampleVolume));
    // Two ramps of 0.6 s around 22 to 23 s by the clock.
    EXPECT_GT(taken, 22.0 + 1.2);
    EXPECT_LT(taken, 23.0 + 1.2 + 0.1);
    EXPECT_TRUE(after.playing);
    EXPECT_EQ(after.module, c.background);
    EXPECT_EQ(after.rate, c.device == kDeviceSpeaker ? kSpeakerRate : kCardRate);
    EXPECT_EQ(after.volumes, AllFour(kVolume));
    EXPECT_LT(after.songMs, 800);  // only the ramp-up has played of it
    EXPECT_EQ(Records().state.moduleName, c.background);
    EXPECT_TRUE(Records().state.musicOn);
    EXPECT_EQ(Records().state.musicFadedOut, 0);
    StopModule();
  }
}

// A sample chosen while the music is off leaves the music off.
TEST_F(MusicControlTest, ASampleWhileTheMusicIsOffLeavesItOff) {
  struct Case {
    int volume;
    int offLevel;
    int16_t fadedOut;
  };
  for (const Case& c : {Case{150, 1, 1}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.volume);
    UseSound(kSoundBlaster, kCardRate, c.volume);
    StartBackgroundMusic();
    ToggleMusic();
    ASSERT_FALSE(Records().state.musicOn);

    const double start = Now();
    const PlayerView during = ViewDuring(12.0, PlaySample);
    const double taken = Now() - start;
    const PlayerView after = ViewPlayer();
    EXPECT_EQ(during.module, kSampleModuleName);
    EXPECT_EQ(during.volumes, AllFour(kSampleVolume));
    EXPECT_GT(taken, 22.0);
    EXPECT_LT(taken, 23.1);  // no ramps
    EXPECT_EQ(after.module, kBackgroundModule1);
    EXPECT_EQ(after.volumes, AllFour(c.offLevel));
    EXPECT_FALSE(Records().state.musicOn);
    EXPECT_EQ(Records().state.musicFadedOut, c.fadedOut);

    ToggleMusic();
    EXPECT_TRUE(Records().state.musicOn);
    EXPECT_EQ(Records().state.musicFadedOut, 0);
    EXPECT_EQ(ViewPlayer().volumes, AllFour(c.volume));
    StopModule();
  }
}

// --- the options panel's settings ---

TEST_F(MusicControlTest, RateChangesRestartTheCurrentModuleAndTheSwitchChangesIt) {
  StartBackgroundMusic();
  pc::Delay(3'000);
  SetVolumeSetting(120);
  PlayerView view = ViewPlayer();
  EXPECT_EQ(Records().config.volume, 120);
  EXPECT_EQ(view.volumes, AllFour(120));
  EXPECT_GT(view.songMs, 2'500);  // the module went on

  SetRateSetting(10'349);
  view = ViewPlayer();
  EXPECT_EQ(Records().config.mixRate, 10'349);
  EXPECT_EQ(view.module, kBackgroundModule1);
  EXPECT_EQ(view.rate, 10'349);
  EXPECT_EQ(view.volumes, AllFour(120));
  EXPECT_LT(view.songMs, 100);

  pc::Delay(2'000);
  SwitchModule();
  view = ViewPlayer();
  EXPECT_EQ(Records().state.moduleChoice, 2);
  EXPECT_EQ(Records().state.moduleName, kBackgroundModule2);
  EXPECT_EQ(view.module, kBackgroundModule2);
  EXPECT_EQ(view.rate, 10'349);
  EXPECT_EQ(view.volumes, AllFour(120));
  EXPECT_LT(view.songMs, 100);

  pc::Delay(2'000);
  SetRateSetting(10'688);
  view = ViewPlayer();
  EXPECT_EQ(view.module, kBackgroundModule2);
  EXPECT_EQ(view.rate, 10'688);
  EXPECT_LT(view.songMs, 100);

  SwitchModule();
  EXPECT_EQ(Records().state.moduleChoice, 1);
  EXPECT_EQ(ViewPlayer().module, kBackgroundModule1);
}

TEST_F(MusicControlTest, WithoutSoundOrWhileFadedOutTheSettingsDoNothing) {
  struct Case {
    const char* why;
    int device;
    int16_t fadedOut;
    bool panelOnly;  // the switch and the sample still work
  };
  const Case cases[] = {
      {"no sound device", kDeviceNone, 0, false},
      {"faded out", kSoundBlaster, 1, true},
  };
  const std::function<void()> panelActions[] = {
      [] { SetVolumeSetting(99); },
      [] { SetRateSetting(12'000); },
      [] { SwitchModule(); },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    UseSound(c.device, kCardRate, 150);
    Records().state.musicFadedOut = c.fadedOut;
    if (c.device != kDeviceNone) StartBackgroundMusic();
    const Config config = Records().config;
    const PlayerView before = ViewPlayer();
    const double start = Now();
    for (const auto& action : panelActions) action();
    if (!c.panelOnly) {
      ToggleMusic();
      PlaySample();
    }
    const PlayerView after = ViewPlayer();
    EXPECT_EQ(Records().config, config);
    EXPECT_EQ(Records().state.moduleChoice, 1);
    EXPECT_EQ(Records().state.moduleName, kBackgroundModule1);
    EXPECT_EQ(Records().state.musicFadedOut, c.fadedOut);
    EXPECT_EQ(Records().state.musicOn, c.device != kDeviceNone);
    EXPECT_EQ(after.playing, before.playing);
    EXPECT_EQ(after.module, before.module);
    EXPECT_EQ(after.rate, before.rate);
    EXPECT_EQ(after.volumes, before.volumes);
    EXPECT_EQ(Now(), start);
    EXPECT_FALSE(std::filesystem::exists(kSampleModuleName));
    StopModule();
  }
}

// --- the end ---

TEST_F(MusicControlTest, TheFadeAtTheEndRampsOnlyWhenTheMusicIsOn) {
  for (const bool musicOn : {true, false}) {
    SCOPED_TRACE(musicOn);
    UseSound(kSoundBlaster, kCardRate, 150);
    StartBackgroundMusic();
    Records().state.musicOn = musicOn;
    const double start = Now();
    FadeOutMusic();
    EXPECT_NEAR(Now() - start, musicOn ? 0.6 : 0.0, 0.02);
    EXPECT_FALSE(ModulePlaying());
    if (musicOn) {
      EXPECT_EQ(ViewPlayer().volumes, AllFour(1));
    }
  }
}

TEST(BackgroundModuleNameTest, NamesTheChosenModule) {
  EXPECT_STREQ(BackgroundModuleName(1), kBackgroundModule1);
  EXPECT_STREQ(BackgroundModuleName(2), kBackgroundModule2);
}

}  // namespace
}  // namespace tl2::testing
