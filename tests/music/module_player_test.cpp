#include "music/module_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "demo_generators.h"
#include "music/player_fixture.h"
#include "platform/json_writer.h"

namespace tl2::testing {
namespace {

constexpr uint16_t kDacLpt1 = 1;
constexpr uint16_t kStereoDac = 4;
constexpr uint16_t kSoundBlaster = 7;
constexpr int kRate = 22'050;

class ModulePlayerTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    WriteFile("tune.mod", kit::DemoModule(kit::DemoTune::kBackground1));
    WriteFile("other.mod", kit::DemoModule(kit::DemoTune::kBackground2));
  }
};

TEST_F(ModulePlayerTest, ASecondStartChangesNothing) {
  ASSERT_EQ(Start(kSoundBlaster, kRate, "tune.mod"), kPlaying);
  Pull(0.2);
  EXPECT_EQ(Start(kDacLpt1, 7'995, "other.mod"), kAlreadyPlaying);
  EXPECT_EQ(Start(kSoundBlaster, kRate, "tune.mod"), kAlreadyPlaying);

  pc::JsonWriter json;
  json.BeginObject();
  WritePlayerState(json);
  json.EndObject();
  const std::string& text = json.Text();
  EXPECT_NE(text.find("\"module\":\"tune.mod\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"rate\":22050"), std::string::npos) << text;
  EXPECT_NE(text.find("\"device\":7"), std::string::npos) << text;
  EXPECT_GT(Rms(Pull(0.5)), 100.0);
}

TEST_F(ModulePlayerTest, AFailedStartLeavesSilence) {
  WriteFile("junk.mod", std::vector<uint8_t>(3'000, 0x5A));
  WriteFile("empty.mod", {});
  std::filesystem::create_directory("folder.mod");
  struct Case {
    const char* why;
    int device;
    std::string name;
  };
  const Case cases[] = {
      {"a missing file", kSoundBlaster, "missing.mod"},
      {"bytes that are no module", kSoundBlaster, "junk.mod"},
      {"an empty file", kSoundBlaster, "empty.mod"},
      {"a folder", kSoundBlaster, "folder.mod"},
      {"no name", kSoundBlaster, ""},
      {"no sound chosen", kDeviceNone, "tune.mod"},
      {"the reserved device", kDeviceReserved, "tune.mod"},
      {"a device beyond the table", 15, "tune.mod"},
      {"a negative device", -1, "tune.mod"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const PlayStatus status = Start(c.device, kRate, c.name);
    EXPECT_NE(status, kPlaying);
    EXPECT_NE(status, kAlreadyPlaying);
    EXPECT_NE(status, kNoMemory);
    EXPECT_FALSE(ModulePlaying());
    EXPECT_TRUE(AllSilent(Pull(0.1)));
    StopModule();
  }
  EXPECT_EQ(Start(kSoundBlaster, kRate, "missing.mod"), kModuleUnreadable);
  EXPECT_EQ(Start(kSoundBlaster, kRate, "junk.mod"), kNotAModule);
  // After failures the player still starts a good module.
  EXPECT_EQ(Start(kSoundBlaster, kRate, "tune.mod"), kPlaying);
}

TEST_F(ModulePlayerTest, StopSilencesAndAStopTooManyDoesNothing) {
  StopModule();
  ASSERT_EQ(Start(kStereoDac, kRate, "tune.mod"), kPlaying);
  EXPECT_GT(Rms(Pull(0.5)), 100.0);
  StopModule();
  EXPECT_FALSE(ModulePlaying());
  EXPECT_TRUE(AllSilent(Pull(0.2)));
  StopModule();
  EXPECT_TRUE(AllSilent(Pull(0.2)));
  EXPECT_EQ(Start(kStereoDac, kRate, "other.mod"), kPlaying);
}

TEST_F(ModulePlayerTest, VolumeChangesAreHeardAtOnce) {
  constexpr double kSettle = 0.05;  // one tick of the mixer and its output block
  ASSERT_EQ(Start(kSoundBlaster, kRate, "tune.mod"), kPlaying);
  SetChannelVolumes(200, 200, 200, 200);
  Pull(0.5);
  const double full = Rms(Pull(1.0));
  SetChannelVolumes(50, 50, 50, 50);
  Pull(kSettle);
  const double quarter = Rms(Pull(1.0));
  SetChannelVolumes(0, 0, 0, 0);
  Pull(kSettle);
  EXPECT_TRUE(AllSilent(Pull(0.5)));
  ASSERT_GT(full, 500.0);
  EXPECT_GT(quarter, full * 0.1);
  EXPECT_LT(quarter, full * 0.4);
}

TEST_F(ModulePlayerTest, VolumesSetBeforeAStartHoldAfterIt) {
  SetChannelVolumes(0, 0, 0, 0);
  ASSERT_EQ(Start(kSoundBlaster, kRate, "tune.mod"), kPlaying);
  EXPECT_TRUE(AllSilent(Pull(1.0)));
  StopModule();
  SetChannelVolumes(200, 200, 200, 200);
  ASSERT_EQ(Start(kSoundBlaster, kRate, "tune.mod"), kPlaying);
  EXPECT_GT(Rms(Pull(1.0)), 100.0);
}

// A 0.24 s song: one short blip on its first row, then a break back to the start.
std::vector<uint8_t> ShortSong() {
  return TinyModule({{SquareSample(32, 20), false}},
                    {{0, 0, kPeriodC2, 1, kEffectSpeed, 3}, {3, 0, 0, 0, kEffectBreak, 0}});
}

TEST_F(ModulePlayerTest, TheSongLoopsUntilStopped) {
  WriteFile("short.mod", ShortSong());
  ASSERT_EQ(Start(kDacLpt1, 7'995, "short.mod"), kPlaying);
  Pull(3.0);  // a dozen passes of the song
  const std::vector<int16_t> late = Pull(0.5);
  EXPECT_GT(Rms(late), 100.0);
  EXPECT_GT(ZeroCrossings(late), 20);
}

TEST_F(ModulePlayerTest, WithoutTheLoopEndTheSongPlaysOnce) {
  WriteFile("short.mod", ShortSong());
  ASSERT_EQ(Start(kDacLpt1, 7'995, "short.mod", 0), kPlaying);
  EXPECT_GT(Rms(Pull(0.2)), 100.0);
  Pull(1.0);
  EXPECT_TRUE(AllSilent(Pull(0.5)));
}

TEST_F(ModulePlayerTest, ThePitchDoesNotDependOnTheMixingRate) {
  constexpr int kCycleBytes = 32;
  constexpr double kTone = kSampleRateC2 / kCycleBytes;  // about 261 Hz
  WriteFile("tone.mod", SteadyToneModule(kCycleBytes));
  for (const int rate : {7'995, 8'000, 16'510, 22'050, 30'030}) {
    SCOPED_TRACE(rate);
    ASSERT_EQ(Start(kDacLpt1, rate, "tone.mod"), kPlaying);
    Pull(0.1);
    const double perSecond = ZeroCrossings(Pull(2.0)) / 2.0;
    EXPECT_NEAR(perSecond, 2 * kTone, 2 * kTone * 0.02);
    StopModule();
  }
}

TEST_F(ModulePlayerTest, RatesBelowTheMixersLowestStillPlay) {
  WriteFile("tone.mod", SteadyToneModule(32));
  for (const int rate : {0, 1'000, -5}) {
    SCOPED_TRACE(rate);
    ASSERT_EQ(Start(kDacLpt1, rate, "tone.mod"), kPlaying);
    EXPECT_GT(Rms(Pull(0.5)), 100.0);
    StopModule();
  }
}

struct Character {
  std::set<int16_t> levels;
  bool leftEqualsRight = true;
};

Character CharacterOf(const std::vector<int16_t>& frames) {
  Character c;
  for (size_t i = 0; i + 1 < frames.size(); i += 2) {
    c.levels.insert(frames[i]);
    if (frames[i] != frames[i + 1]) c.leftEqualsRight = false;
  }
  return c;
}

// Interpolation to the output rate adds levels between neighbours; mixing at the output's own
// rate keeps the device's levels as they are.
TEST_F(ModulePlayerTest, EachDeviceHasItsOwnCharacter) {
  const int outputRate = pc::Sound().SampleRate();
  struct Case {
    int device;
    bool mono;
    size_t maxLevels;
    size_t minLevels;
  };
  const Case cases[] = {
      {kDeviceSpeaker, true, kSpeakerLevels, 3},
      {kDacLpt1, true, 256, kSpeakerLevels + 1},
      {kSoundBlaster, true, 256, kSpeakerLevels + 1},
      {kStereoDac, false, 256, kSpeakerLevels + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    ASSERT_EQ(Start(c.device, outputRate, "tune.mod"), kPlaying);
    const Character character = CharacterOf(Pull(4.0));
    EXPECT_EQ(character.leftEqualsRight, c.mono);
    EXPECT_LE(character.levels.size(), c.maxLevels);
    EXPECT_GE(character.levels.size(), c.minLevels);
    StopModule();
  }
}

TEST_F(ModulePlayerTest, NoDeviceIsOfferedWithoutASoundOutput) {
  TestMachine silent(SoundOptions(false));
  ShutDownPlayer();
  InitPlayer();
  for (int device = 0; device < kDeviceSlots; ++device) EXPECT_FALSE(DeviceOffered(device));
  EXPECT_TRUE(DeviceOffered(kDeviceNone));
  EXPECT_EQ(Start(kSoundBlaster, kRate, "tune.mod"), kNoSuchDevice);
  EXPECT_FALSE(ModulePlaying());
  ShutDownPlayer();
}

// The headless machine records what the user would hear against its virtual clock: a change of
// volume lands in the recording when the program made it.
using ModulePlayerRecordingTest = ModulePlayerTest;

TEST_F(ModulePlayerRecordingTest, TheRecordingFollowsTheVirtualClock) {
  pc::HeadlessOptions options = QuietHeadlessOptions();
  options.wavPath = "out.wav";
  {
    TestMachine pc(pc::MachineOptions{}, options);
    ASSERT_EQ(Start(kSoundBlaster, kRate, "tune.mod"), kPlaying);
    pc::Delay(1'000);
    SetChannelVolumes(0, 0, 0, 0);
    pc::Delay(1'000);
    StopModule();
    pc::Delay(500);
    pc.host().Finish(pc.machine());
    ShutDownPlayer();
  }
  std::ifstream in("out.wav", std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  constexpr size_t kHeader = 44;
  constexpr int kWavRate = 44'100;
  ASSERT_GT(bytes.size(), kHeader);
  std::vector<int16_t> frames((bytes.size() - kHeader) / 2);
  std::memcpy(frames.data(), bytes.data() + kHeader, frames.size() * 2);
  const auto stretch = [&frames](double from, double to) {
    const auto at = [&frames](double s) {
      return frames.begin() +
             std::min<ptrdiff_t>(ptrdiff_t(s * kWavRate) * 2, ptrdiff_t(frames.size()));
    };
    return std::vector<int16_t>(at(from), at(to));
  };
  EXPECT_NEAR(double(frames.size()) / 2, 2.5 * kWavRate, kWavRate * 0.01);
  EXPECT_GT(Rms(stretch(0.1, 1.0)), 100.0);
  EXPECT_TRUE(AllSilent(stretch(1.05, 2.5)));
}

// Run under ThreadSanitizer too: the output pulls on a thread of its own, as a real audio device
// does, while the program starts, changes and stops the music.
TEST_F(ModulePlayerTest, TheOutputThreadAndTheProgramShareThePlayerSafely) {
  pc::SoundOutput& sound = pc::Sound();
  std::atomic<bool> done{false};
  std::atomic<long> pulls{0};
  std::thread audio([&] {
    std::vector<int16_t> buffer(512 * pc::SoundOutput::kChannels);
    while (!done.load()) {
      sound.Pull(buffer.data(), 512);
      pulls.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // a device's pace, roughly
    }
  });
  constexpr int kRounds = 24;
  for (int round = 0; round < kRounds; ++round) {
    const std::string name = round % 2 == 0 ? "tune.mod" : "other.mod";
    EXPECT_EQ(Start(round % 3 == 0 ? kStereoDac : kSoundBlaster, 7'995 + 339 * round, name),
              kPlaying);
    const long before = pulls.load();
    for (int v = 0; v <= 200; v += 20) SetChannelVolumes(v, v, v, v);
    EXPECT_EQ(Start(kSoundBlaster, kRate, name), kAlreadyPlaying);
    while (pulls.load() < before + 2) std::this_thread::yield();
    pc::JsonWriter json;
    json.BeginObject();
    WritePlayerState(json);
    json.EndObject();
    StopModule();
  }
  done.store(true);
  audio.join();
  EXPECT_FALSE(ModulePlaying());
}

}  // namespace
}  // namespace tl2::testing
