// The machine's sound output has a source only while a module plays, so that a real host can stop
// its audio device the rest of the time: with no sound chosen, between the start-up's memory test
// and the background music, after a failed start and after the fade at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/machine.h"
#include "support/magazine_run.h"

namespace tl2::testing {
namespace {

constexpr Config kMusicLaterStart{7, 10'010, 3, 195, 20};
constexpr int64_t kDuringStartUpNs = 1'000'000'000;  // the screen fades in, no module yet
constexpr int64_t kOnContentsNs = 5'000'000'000;
constexpr int64_t kAfterSwitchNs = 7'500'000'000;

class SoundStreamTest : public MagazineRunTest {};

struct StreamCase {
  const char* name;
  Config config;
  bool moduleMissing;
  const char* script;
  bool duringStartUp, onContents, afterSwitch, atEnd;
};

TEST_F(SoundStreamTest, TheOutputHasASourceOnlyWhileAModulePlays) {
  const StreamCase cases[] = {
      {"no sound", kSilentLaterStart, false, "wait 8000\nkey Esc\n", false, false, false, false},
      {"music", kMusicLaterStart, false, "wait 8000\nkey Esc\n", false, true, true, false},
      // Off only turns the channels down: the module goes on, and so does the output.
      {"music switched off", kMusicLaterStart, false, "wait 6000\nkey F2\nwait 2000\nkey Esc\n",
       false, true, true, false},
      {"background module missing", kMusicLaterStart, true, "wait 8000\nkey Esc\n", false, false,
       false, false},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    PutConfigFile(c.config);
    if (c.moduleMissing) std::filesystem::remove("tl#2_1.mod");
    bool duringStartUp = true, onContents = !c.onContents, afterSwitch = !c.afterSwitch;
    int64_t lastLook = 0;
    onService = [&](pc::Machine& m) {
      const int64_t now = m.Now();
      if (lastLook < kDuringStartUpNs && now >= kDuringStartUpNs) duringStartUp = m.sound.Playing();
      if (lastLook < kOnContentsNs && now >= kOnContentsNs) onContents = m.sound.Playing();
      if (lastLook < kAfterSwitchNs && now >= kAfterSwitchNs) afterSwitch = m.sound.Playing();
      lastLook = now;
    };
    EXPECT_EQ(Run(c.script), 0);
    EXPECT_EQ(duringStartUp, c.duringStartUp);
    EXPECT_EQ(onContents, c.onContents);
    EXPECT_EQ(afterSwitch, c.afterSwitch);
    EXPECT_EQ(machine_->sound.Playing(), c.atEnd);
    ShutDownPlayer();
    ResetRecords();
  }
}

}  // namespace
}  // namespace tl2::testing
