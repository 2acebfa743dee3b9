/*
 * Checks what a run leaves behind in the config file, the intro's temporary files, the video mode
 * and the time taken to end. The config tests set Records().config and call WriteConfigFile
 * directly. The others play a key script through Run, sample the machine from the onService
 * callback while it runs, and check the disk and Records() afterwards. The callback has to be set
 * before Run. Tests that run more than once shut the player down and reset the records between
 * runs, since both keep their state after a run ends.
 */
#include "app/intro_exit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/vga.h"
#include "records/archive_layout.h"
#include "records/records.h"
#include "support/magazine_run.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace tl2::testing {
namespace {

// The expected bytes come from EncodeConfig, so comparisons with this show which record is on
// disk, not how it is laid out; the volume test below checks the layout byte by byte.
std::vector<uint8_t> BytesOf(const Config& c) {
  const ConfigBytes bytes = EncodeConfig(c);
  return {bytes.begin(), bytes.end()};
}

// --- writing "tl2.cfg" ---

class ConfigWriteTest : public MachineTest {
 protected:
  TempWorkDir dir_{"tl2_cfg_write"};
};

struct ConfigWriteCase {
  const char* name;
  bool oldFile;
  bool oldReadOnly;
  // Free bytes handed to SetDiskFree, nullopt where space is not the subject. A config file takes
  // 10 bytes, so 4 is too little for a whole one.
  std::optional<uint64_t> diskFree;
  bool written;
};

// A save that fails must leave the old file byte for byte, or no file if there was none. Either
// way no temporary file and no open DOS handle may remain.
TEST_F(ConfigWriteTest, ANewFileReplacesTheOldOneOnlyWhenItIsWhole) {
  const Config oldConfig{7, 10010, 3, 90, 20};
  const Config newConfig{7, 10349, 3, 150, 25};
  const ConfigWriteCase cases[] = {
      {"no file yet", false, false, std::nullopt, true},
      {"a file to replace", true, false, std::nullopt, true},
      {"the disk full", true, false, uint64_t{4}, false},
      {"the disk full, no file yet", false, false, uint64_t{0}, false},
      {"a read-only file", true, true, std::nullopt, false},
  };
  for (const ConfigWriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    ::chmod("tl2.cfg", 0644);
    // Without this the case with no file yet would find the old config that the case before it
    // keeps on the full disk.
    std::filesystem::remove("tl2.cfg");
    if (c.oldFile) PutConfigFile(oldConfig);
    // The mode changes only after the old file has been written, because a read-only file could
    // not be filled.
    if (c.oldReadOnly) ::chmod("tl2.cfg", 0444);
    machine().dos.SetDiskFree(c.diskFree);
    Records().config = newConfig;
    EXPECT_EQ(WriteConfigFile(), c.written);
    // An empty vector stands for no file, as in the case that has neither an old file nor room for
    // a new one.
    const std::vector<uint8_t> expected =
        c.written ? BytesOf(newConfig) : (c.oldFile ? BytesOf(oldConfig) : std::vector<uint8_t>{});
    EXPECT_EQ(ReadHostFile("tl2.cfg"), expected);
    EXPECT_FALSE(std::filesystem::exists(std::string(kConfigTempName)));
    EXPECT_EQ(machine().dos.OpenCount(), 0);
  }
  ::chmod("tl2.cfg", 0644);
}

TEST_F(ConfigWriteTest, TheVolumeStandsInBytesSevenAndEight) {
  Records().config = {7, 10010, 3, 150, 20};
  ASSERT_TRUE(WriteConfigFile());
  const std::vector<uint8_t> bytes = ReadHostFile("tl2.cfg");
  ASSERT_EQ(bytes.size(), 10u);
  // The record is five 16-bit words, low byte first. The volume is the fourth, so it starts at
  // index 3 * 2 = 6, and 150 fits in its low byte.
  EXPECT_EQ(bytes[6], 150);
  EXPECT_EQ(bytes[7], 0);
}

// --- the end of a run ---

class ExitTest : public MagazineRunTest {
 protected:
  // Emulated time from the last look at the graphics screen to the program's end.
  int64_t TailAfterGraphics() const { return machine_->Now() - lastGraphicsNs_; }
  // Call this before each Run. Later sightings of mode 0x12 overwrite earlier ones, so the field
  // ends up with the last moment the graphics screen was seen, or stays -1 if it never appeared.
  void WatchForGraphics() {
    lastGraphicsNs_ = -1;
    onService = [this](pc::Machine& m) {
      if (m.vga.BiosMode() == 0x12) lastGraphicsNs_ = m.Now();
    };
  }
  int64_t lastGraphicsNs_ = -1;
};

// The fade has to come after the return to text mode, so it shows up as time between the last
// graphics sighting and the end. At volume 195 that is 195 * 4 ms = 780 ms, inside the 700 to 900
// ms window; with the music switched off by F2 the end must follow within 50 ms.
TEST_F(ExitTest, TheMusicFadesAfterTheScreenOnlyWhenItIsOn) {
  const Config sound{7, 10010, 3, 195, 20};
  struct Case {
    const char* name;
    const char* script;
    int64_t minNs, maxNs;
  } cases[] = {
      // 195 steps of 4 ms
      {"music on", "wait 6000\nkey Esc\n", 700'000'000, 900'000'000},
      {"music off", "wait 6000\nkey F2\nwait 1000\nkey Esc\n", 0, 50'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutConfigFile(sound);
    WatchForGraphics();
    EXPECT_EQ(Run(c.script), 0);
    // This has to stop the test, since a tail counted from -1 would be the length of the whole
    // run.
    ASSERT_GE(lastGraphicsNs_, 0);
    EXPECT_GE(TailAfterGraphics(), c.minNs);
    EXPECT_LE(TailAfterGraphics(), c.maxNs);
    EXPECT_EQ(machine_->vga.BiosMode(), 0x03);
    EXPECT_FALSE(ModulePlaying());
    // Both cases expect the file they started with, so neither the faded volume nor the F2 switch
    // may reach the saved config.
    EXPECT_EQ(ReadHostFile("tl2.cfg"), BytesOf(sound));
    ShutDownPlayer();
    ResetRecords();
  }
}

TEST_F(ExitTest, ClosingTheWindowSavesAndEndsWithoutTheFades) {
  PutConfigFile(kSilentLaterStart);
  int64_t closeAt = -1;
  // The file read at the start goes, so that the one found afterwards is the close's.
  onService = [&closeAt](pc::Machine& m) {
    // The closeAt guard ends the deleting once the close is requested; otherwise the file saved by
    // the close would be removed too. Repeated calls do no harm, as removing an absent file just
    // returns false.
    if (closeAt < 0 && m.Now() > 6'500'000'000) std::filesystem::remove("tl2.cfg");
    if (closeAt < 0 && m.Now() > 7'000'000'000) {
      closeAt = m.Now();
      m.RequestClose();
    }
  };
  EXPECT_EQ(Run("wait 6000\nkey Down\nwait 5000\n"), 0);
  ASSERT_GE(closeAt, 0);
  EXPECT_LT(machine_->Now() - closeAt, 50'000'000);
  EXPECT_EQ(machine_->vga.BiosMode(), 0x03);
  EXPECT_EQ(ReadHostFile("tl2.cfg"), BytesOf(kSilentLaterStart));
}

// --- the intro of a first start ---

class IntroTest : public MagazineRunTest {
 protected:
  void WatchTheStart() {
    onService = [this](pc::Machine& m) {
      const uint8_t mode = m.vga.BiosMode();
      if (mode == 0x13 && introFrom_ < 0) introFrom_ = m.Now();
      // Mode 0x12 counts as the end of the intro only after mode 0x13 was seen. The files are
      // looked up at that first moment, so the test learns whether they were gone before the
      // graphics screen came, not merely by the end of the run.
      if (mode == 0x12 && introFrom_ >= 0 && cardAt_ < 0) {
        cardAt_ = m.Now();
        fliLeft_ = std::filesystem::exists(std::string(kIntroAnimationName));
        modLeft_ = std::filesystem::exists("tl2.mod");
      }
      if (mode == 0x12) sawGraphics_ = true;
    };
  }
  int64_t introFrom_ = -1;
  int64_t cardAt_ = -1;
  // Both flags start as true, so a run that never reaches the sampling cannot pass as one that
  // removed the files.
  bool fliLeft_ = true;
  bool modLeft_ = true;
  bool sawGraphics_ = false;
};

TEST_F(IntroTest, AFirstStartWithASoundCardPlaysTheIntroWhateverTheKeys) {
  // Sound Blaster, its message, 10010 Hz; keys typed during the intro; then the card and Esc.
  struct Case {
    const char* name;
    const char* keysDuringIntro;
  } cases[] = {{"no keys", ""}, {"keys", "type abc\nkey Esc\nkey Enter\nkey Space\n"}};
  std::vector<int64_t> lengths;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    introFrom_ = cardAt_ = -1;
    WatchTheStart();
    const std::string script = std::string("wait 500\ntype h\nwait 300\ntype b\nwait 3000\n") +
                               c.keysDuringIntro + "wait 22000\ntype c\nwait 3000\nkey Esc\n";
    EXPECT_EQ(Run(script), 0);
    ASSERT_GE(introFrom_, 0);
    ASSERT_GE(cardAt_, 0);
    EXPECT_FALSE(fliLeft_);
    EXPECT_FALSE(modLeft_);
    // The c typed after the intro gives 2. An a or b typed during the intro must not be left over
    // to answer in its place.
    EXPECT_EQ(Records().config.videoCard, 2);
    lengths.push_back(cardAt_ - introFrom_);
    ShutDownPlayer();
    ResetRecords();
    // A config file left here would make the next case a later start, which has no intro.
    std::filesystem::remove("tl2.cfg");
  }
  // 231 frames of 6 retraces at 70 Hz, and the fade after them.
  EXPECT_GE(lengths[0], 19'700'000'000);
  // 231 * 6 / 70 is 19.8 s, so the upper bound leaves about 1.7 s for the fade. The ASSERTs in the
  // loop leave the test on failure, so both lengths exist here.
  EXPECT_LE(lengths[0], 21'500'000'000);
  // Keys typed during the intro may neither skip it nor shorten it.
  EXPECT_LE(std::max(lengths[0], lengths[1]) - std::min(lengths[0], lengths[1]), 100'000'000);
}

TEST_F(IntroTest, NoIntroWithTheSpeakerOrWithoutSound) {
  struct Case {
    const char* name;
    const char* script;
  } cases[] = {
      {"speaker",
       "wait 500\ntype a\nwait 300\ntype x\nwait 300\ntype a\nwait 3000\ntype c\n"
       "wait 3000\nkey Esc\n"},
      {"no sound", "wait 500\ntype p\nwait 300\ntype x\nwait 3000\ntype c\nwait 3000\nkey Esc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    introFrom_ = cardAt_ = -1;
    sawGraphics_ = false;
    WatchTheStart();
    EXPECT_EQ(Run(c.script), 0);
    // Without this a run that stopped before the graphics screen would also pass the check that no
    // intro was seen.
    EXPECT_TRUE(sawGraphics_);
    EXPECT_LT(introFrom_, 0);
    EXPECT_FALSE(std::filesystem::exists(std::string(kIntroAnimationName)));
    ShutDownPlayer();
    ResetRecords();
    std::filesystem::remove("tl2.cfg");
  }
}

// --- the intro's temporary files ---

// How a first start with a Sound Blaster ends, and which of the intro's files it leaves.
struct IntroFilesCase {
  const char* name;
  const char* script;
  bool vga = true;
  int64_t closeAt = -1;        // the window is closed (or Ctrl+C pressed) at this time
  int64_t contentGoneAt = -1;  // "tl#2.exe" is deleted at this time
  int exitCode = 0;
  bool animationAtClose = false;  // "tl2.fli" was on disk when the close came
  bool moduleLeft = false;        // "tl2.mod" is still there after the run
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; otherwise a failure would print the case as raw bytes.
void PrintTo(const IntroFilesCase& c, std::ostream* out) {
  *out << c.name;
}

// Sound Blaster, then its mixing menu waits; b (10010 Hz) starts the intro.
constexpr const char* kInMixingMenu = "wait 500\ntype h\nwait 300\n";
// The script lasts about 8.8 s and the intro about 20 s, so a close at 6 s falls inside both.
constexpr const char* kInIntro = "wait 500\ntype h\nwait 300\ntype b\nwait 8000\n";
constexpr int64_t kSecondNs = 1'000'000'000;

// Each script types h, so the module has been written before the ending comes. Fields left out
// keep the defaults of the struct, and those given must follow its declaration order.
const IntroFilesCase kIntroFilesCases[] = {
    {.name = "CloseInTheMixingMenu", .script = kInMixingMenu, .closeAt = kSecondNs},
    {.name = "CloseDuringTheIntro",
     .script = kInIntro,
     .closeAt = 6 * kSecondNs,
     .animationAtClose = true},
    // The runner stops a script that ran out ten seconds after its end.
    {.name = "RunnerStopInTheMixingMenu", .script = "wait 500\ntype h\n", .exitCode = 124},
    {.name = "ContentGoneBeforeTheIntro",
     .script = kInIntro,
     .contentGoneAt = kSecondNs,
     .exitCode = 2},
    {.name = "NoVgaAnsweredN",
     .script = "wait 500\ntype h\nwait 300\ntype c\nwait 300\ntype n\n",
     .vga = false,
     .moduleLeft = true},
    {.name = "NoVgaClosedAtTheOffer",
     .script = "wait 500\ntype h\nwait 300\ntype c\nwait 3000\n",
     .vga = false,
     .closeAt = 2 * kSecondNs},
};

class IntroFilesTest : public MagazineRunTest,
                       public ::testing::WithParamInterface<IntroFilesCase> {};

TEST_P(IntroFilesTest, OnlyTheNoVgaOffersNKeepsTheModule) {
  const IntroFilesCase& c = GetParam();
  bool closed = false;
  bool animationAtClose = false;
  onService = [&](pc::Machine& m) {
    if (c.contentGoneAt >= 0 && m.Now() >= c.contentGoneAt) {
      std::filesystem::remove(std::string(kArchiveFileName));
    }
    if (c.closeAt >= 0 && !closed && m.Now() >= c.closeAt) {
      closed = true;
      // Looked up once and before the close is requested, because ending the program removes the
      // animation.
      animationAtClose = Exists(std::string(kIntroAnimationName));
      m.RequestClose();
    }
  };
  pc::MachineOptions options;
  options.hasVga = c.vga;
  EXPECT_EQ(Run(c.script, {}, options), c.exitCode);
  // Proves that the module was written in this run, so that its absence below means it was
  // removed.
  EXPECT_TRUE(Records().state.introModuleWritten);
  EXPECT_EQ(animationAtClose, c.animationAtClose);
  EXPECT_EQ(Exists("tl2.mod"), c.moduleLeft);
  EXPECT_FALSE(Exists(std::string(kIntroAnimationName)));
  EXPECT_FALSE(Exists("tl2.cfg"));
}

INSTANTIATE_TEST_SUITE_P(Endings, IntroFilesTest, ::testing::ValuesIn(kIntroFilesCases),
                         [](const ::testing::TestParamInfo<IntroFilesCase>& param) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // wants each name unique, which is why the case names have no spaces.
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace tl2::testing
