#include "app/graphics_startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "archive/archive_fixture.h"
#include "demo_magazine.h"
#include "music/module_player.h"
#include "platform/keyboard.h"
#include "platform/services.h"
#include "records/records.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"
#include "toolkit/colour_level.h"
#include "toolkit/palette_timing.h"
#include "toolkit/svga_cards.h"

namespace tl2::testing {
namespace {

using Rgb = std::array<uint8_t, 3>;

// What the card showed each time the machine was serviced: the clock, the BIOS mode and the DAC.
struct Sample {
  int64_t now;
  uint8_t biosMode;
  std::array<Rgb, 256> dac;
};

class SamplingHost : public RecordingHost {
 public:
  int64_t NextDeadline(const pc::Machine& m) const override {
    // Due every millisecond, so that the card is looked at while the fades run.
    return feed.empty() ? std::min(RecordingHost::NextDeadline(m), lastService + kSampleNs)
                        : m.Now();
  }
  void Service(pc::Machine& m) override {
    while (!feed.empty() && m.keyboard.Push(feed.front())) {
      feed.pop_front();
      m.ResetInputWait();
    }
    RecordingHost::Service(m);
    lastService = m.Now();
    samples.push_back({m.Now(), m.vga.BiosMode(), m.vga.Dac()});
  }
  static constexpr int64_t kSampleNs = 1'000'000;
  int64_t lastService = 0;
  std::vector<Sample> samples;
  // Keys beyond what the keyboard's ring holds, handed over as it empties.
  std::deque<pc::Keystroke> feed;
};

// A fresh folder with the demo magazine, and a machine with VGA and a mouse.
class GraphicsStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShutDownPlayer();
    ResetRecords();
    work_.emplace("graphics_startup_test");
    ASSERT_FALSE(work_->path().empty());
    std::string error;
    ASSERT_TRUE(kit::MakeDemoMagazine(work_->path(), error)) << error;
    machine_.emplace(host_, pc::MachineOptions{});
    scope_.emplace(*machine_);
    host_.Attach(*machine_);
  }
  void TearDown() override {
    ShutDownPlayer();
    EXPECT_EQ(machine_->dos.OpenCount(), 0);
    scope_.reset();
    machine_.reset();
    work_.reset();
  }

  void Type(std::string_view keys) {
    for (const char c : keys) host_.feed.push_back(pc::KeystrokeForChar(uint8_t(c)));
  }
  // CardSelection with the keys fed; the exit code when it ended the program instead.
  std::optional<int> SelectCard() {
    Records().pictureParams.fadeDelay = 1;  // as the start leaves it
    try {
      CardSelection();
    } catch (const pc::ProgramEnd& end) {
      return end.exitCode;
    }
    return std::nullopt;
  }
  // Runs the whole start with `keys` typed ahead; the exit code, or -1 when it returned.
  int RunWith(std::string_view keys) {
    Type(keys);
    try {
      RunStartup();
    } catch (const pc::ProgramEnd& end) {
      return end.exitCode;
    }
    return -1;
  }
  static void WriteConfig(const Config& c) {
    const std::array<int16_t, 5> records = {c.soundDevice, c.mixRate, c.videoCard, c.volume,
                                            c.colourLevel};
    std::ofstream out("tl2.cfg", std::ios::binary | std::ios::trunc);
    for (const int16_t r : records) {
      const std::array<char, 2> bytes = {char(r & 0xFF), char((r >> 8) & 0xFF)};
      out.write(bytes.data(), 2);
    }
  }

  SamplingHost host_;
  std::optional<TempWorkDir> work_;
  std::optional<pc::Machine> machine_;
  std::optional<pc::ScopedMachine> scope_;
};

struct CardKeysCase {
  std::string_view keys;
  int16_t card;
};

TEST_F(GraphicsStartupTest, CardSelectionTakesTheFirstLowerCaseCardLetter) {
  const CardKeysCase cases[] = {
      {"wzi", 24},  // w and z choose nothing; i is the VESA row
      {"Aa", 0},    // upper case chooses nothing
      {"Hj", 9},    // j follows the row without a key
      {"Vv", 21},  {"x", 22}, {"y", 23},
  };
  for (const CardKeysCase& c : cases) {
    Type(c.keys);
    Records().config.videoCard = -1;
    EXPECT_EQ(SelectCard(), std::nullopt) << c.keys;
    EXPECT_EQ(Records().config.videoCard, c.card) << c.keys;
  }
}

TEST_F(GraphicsStartupTest, NoKeyChoosesTheRowWithoutALetter) {
  // Every key that is not one of the 24 letters, then x: only x may choose.
  for (int key = 1; key < 256; ++key) {
    if (CardForKey(char(key)) < 0) host_.feed.push_back(pc::KeystrokeForChar(uint8_t(key)));
  }
  // A key without a character whose scan code reads as a card letter.
  host_.feed.push_back(pc::Keystroke{0x6100});
  Type("x");
  EXPECT_EQ(SelectCard(), std::nullopt);
  EXPECT_EQ(Records().config.videoCard, 22);
  for (int key = 0; key < 256; ++key) EXPECT_NE(CardForKey(char(key)), kDefaultCard) << key;
}

TEST_F(GraphicsStartupTest, FirstStartChoosesTheCardAndTakesThePicturesLevel) {
  // No sound, the message's key, two keys that choose nothing, the VESA row, then Esc.
  EXPECT_EQ(RunWith("p wzi\x1b"), 0);
  const SystemRecords& r = Records();
  EXPECT_EQ(r.config.videoCard, 24);
  EXPECT_EQ(r.pictureParams.cardIndex, 24);
  EXPECT_EQ(r.svga.cardIndex, 24);
  EXPECT_EQ(r.config.colourLevel, 20);
  EXPECT_EQ(r.state.moduleName, "tl#2_1.mod");
  EXPECT_EQ(r.pictureParams.bankSave1.size(), kBankSaveSize);
  EXPECT_EQ(r.pictureParams.bankSave2.size(), kBankSaveSize);
  // The contents screen ran in the picture's own text colour until Esc faded it out.
  EXPECT_TRUE(std::any_of(host_.samples.begin(), host_.samples.end(), [](const Sample& s) {
    return s.biosMode == 0x12 && s.dac[13] == Rgb{20, 30, 35};
  }));
  EXPECT_EQ(machine_->vga.BiosMode(), 0x03);
}

TEST_F(GraphicsStartupTest, LaterStartFadesTheTextScreenThenRampsTheTextColour) {
  WriteConfig({255, 0, 3, 0, 25});
  EXPECT_EQ(RunWith("\x1b"), 0);
  EXPECT_TRUE(host_.Lines().empty());
  EXPECT_EQ(Records().svga.cardIndex, 3);

  // The text screen goes dark while it is still the text screen.
  bool litText = false;
  bool darkText = false;
  for (const Sample& s : host_.samples) {
    if (s.biosMode != 0x03) break;
    // The last pass may fall between two looks: one step above black counts as dark.
    const bool black = std::all_of(s.dac.begin(), s.dac.begin() + 16, [](const Rgb& c) {
      return *std::max_element(c.begin(), c.end()) <= 1;
    });
    litText = litText || !black;
    darkText = darkText || (litText && black);
  }
  EXPECT_TRUE(litText);
  EXPECT_TRUE(darkText);

  // Entry 13 from the picture's (20,30,35) to (25,35,40), one step every 3 ms.
  std::vector<int64_t> firstSeen;
  for (uint8_t level = 21; level <= 25; ++level) {
    const Rgb step{level, uint8_t(level + 10), uint8_t(level + 15)};
    const auto at = std::find_if(host_.samples.begin(), host_.samples.end(),
                                 [&](const Sample& s) { return s.dac[13] == step; });
    ASSERT_NE(at, host_.samples.end()) << int(level);
    firstSeen.push_back(at->now);
  }
  for (size_t i = 1; i < firstSeen.size(); ++i) {
    EXPECT_NEAR(double(firstSeen[i] - firstSeen[i - 1]), 3e6, 0.2e6) << i;
  }
  EXPECT_EQ(Records().config.colourLevel, 25);
}

TEST_F(GraphicsStartupTest, RestoreColourLevelRampsDownAndLeavesAnEqualLevel) {
  Records().state.configLoaded = true;
  SetDacEntry(20, 30, 35, 13, 0);
  Records().config.colourLevel = 20;
  const int64_t before = machine_->Now();
  RestoreColourLevel();
  EXPECT_EQ(machine_->Now(), before);

  Records().config.colourLevel = 17;
  RestoreColourLevel();
  EXPECT_EQ(machine_->vga.Dac()[13], (Rgb{17, 27, 32}));
  // A level the DAC cannot show is brought inside its range.
  Records().config.colourLevel = 300;
  RestoreColourLevel();
  EXPECT_EQ(machine_->vga.Dac()[13], (Rgb{48, 58, 63}));
}

}  // namespace
}  // namespace tl2::testing
