/*
 * Drives the text phase of the start directly, with keys typed ahead instead of a timed script. A
 * test may put a config file in place, calls Boot to build the machine, and then RunWith, which
 * queues the keys and turns the ProgramEnd exception into an exit code. Afterwards it compares the
 * console lines kept by the host, the files in the work directory and Records(). Without VGA the
 * start arrives at a question that n answers with exit code 0, so many key strings end in n.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_fixture.h"
#include "archive/unpack_all.h"
#include "music/player_fixture.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/records.h"
#include "toolkit/mouse_input.h"

namespace tl2::testing {
namespace {

// Keeps the console and notes whether "tl2.mod" was on disk when the device message was written.
class StartupHost : public RecordingHost {
 public:
  void ConsoleEcho(std::string_view cp437) override {
    RecordingHost::ConsoleEcho(cp437);
    // The search covers one echoed piece at a time, so the message has to arrive whole in a single
    // call.
    if (cp437.find(kCardMessage) != std::string_view::npos) {
      introOnDiskAtMessage = std::filesystem::exists("tl2.mod");
    }
  }
  // Empty means the message never came; false means it came before the module was on disk.
  std::optional<bool> introOnDiskAtMessage;
};

// Each case in a fresh directory with the test content, a playable "tl#2_1.mod" and a machine
// built to the case's options.
class StartupTest : public ::testing::Test {
 protected:
  // The player and the records are global, so whatever an earlier test left in them is cleared
  // first. The work directory must exist before the files are written, because their names are
  // relative.
  void SetUp() override {
    ShutDownPlayer();
    ResetRecords();
    work_.emplace("startup_test");
    ASSERT_FALSE(work_->path().empty());
    WriteFile(std::string(kArchiveFileName), Content());
    WriteFile("tl#2_1.mod", SteadyToneModule(32));
  }
  void TearDown() override {
    ShutDownPlayer();
    // The machine is missing if SetUp failed before the test could call Boot.
    if (machine_) {
      EXPECT_EQ(machine_->dos.OpenCount(), 0);
    }
    // Taken down in the reverse order of building: the scope refers to the machine, so it goes
    // first.
    scope_.reset();
    machine_.reset();
    work_.reset();
  }

  // No VGA is the default because it makes the start end at the no-VGA question instead of going
  // on to the graphics screen.
  void Boot(bool hasVga = false, bool hasSound = true) {
    pc::MachineOptions options;
    options.hasVga = hasVga;
    options.hasSound = hasSound;
    machine_.emplace(host_, options);
    scope_.emplace(*machine_);
    host_.Attach(*machine_);
  }

  // Runs the start with `keys` typed ahead; the exit code, or -1 when it returned.
  int RunWith(std::string_view keys) {
    // Keys queue behind those a test has pushed itself. The cast keeps characters above 127 from
    // turning negative where char is signed.
    for (const char c : keys) machine_->keyboard.Push(pc::KeystrokeForChar(uint8_t(c)));
    try {
      RunStartup();
    } catch (const pc::ProgramEnd& end) {
      return end.exitCode;
    }
    return -1;
  }

  bool Shown(std::string_view line) const {
    const std::vector<std::string> lines = host_.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The index of `line` on the console, or -1.
  long LineAt(std::string_view line) const {
    // Held in a local so that the begin, end and found iterators belong to the same vector.
    const std::vector<std::string> lines = host_.Lines();
    const auto at = std::find(lines.begin(), lines.end(), line);
    return at == lines.end() ? -1 : long(at - lines.begin());
  }

  static void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static std::vector<uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Built on first use and shared by the tests of this process; the const reference keeps one test
  // from changing it for the next.
  static const std::vector<uint8_t>& Content() {
    static const std::vector<uint8_t> content = BuildTestContent();
    return content;
  }

  // The machine is built on this host, so the host is declared before it and destroyed after it.
  StartupHost host_;
  std::optional<pc::Machine> machine_;
  std::optional<pc::ScopedMachine> scope_;
  std::optional<TempWorkDir> work_;
};

TEST(StartupTexts, AreTheQuotedLinesInCodePage437) {
  // Code page 437 uses one byte per character, so the size is also the width: the banner fills an
  // 80-column row.
  EXPECT_EQ(kSetupBanner.size(), 80u);
  EXPECT_EQ(kSetupBanner.find("TOLIVARDO #2  SETUP"), 29u);
  EXPECT_EQ(pc::Utf8FromCp437(kNoSoundMessage),
            "Nem kell zene? Na mindegy...De az intronkat így sajnos nem élvezheted!");
  EXPECT_EQ(pc::Utf8FromCp437(kSpeakerMessage),
            "Speaker?! Válassz minél nagyobb mix-et!/Sajnos az introt nem élvezheted!/");
  EXPECT_EQ(pc::Utf8FromCp437(kCardMessage),
            "Ez nem speaker! Ha nem akarod, hogy lassuljon a gép, válassz 7995-ös mix-et!");
  EXPECT_EQ(pc::Utf8FromCp437(kMemoryHungry), "A MODlejátszó még éhes, de nincs több memória!");
  EXPECT_EQ(pc::Utf8FromCp437(kMemoryAdvice[0]),
            "- Takarítsd ki a memóriát!/cache,EMS,rezidens programok/");
  EXPECT_EQ(pc::Utf8FromCp437(kMemoryAdvice[1]),
            "- Az egeret tedd be az autoexec.bat-ba!!!/hülyén hangzik?...Tudom./");
  // Code page 437 has no o with a double acute, so the text carries the circumflex form and the
  // expected string must do the same.
  EXPECT_EQ(pc::Utf8FromCp437(kMemoryAdvice[2]),
            "- Bootolj újra/az elôbbi pontok megtétele után!/");
  EXPECT_EQ(pc::Utf8FromCp437(kMemoryForget), "...Vagy felejtsd el a zenét...");
}

TEST_F(StartupTest, FirstStartWithoutSoundWaitsForAKeyAndSkipsTheMixingMenu) {
  Boot();
  // The p chooses no sound, the space ends the wait after the message, and n answers the offer.
  EXPECT_EQ(RunWith("p n"), 0);
  const std::vector<std::string> lines = host_.Lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], kSetupBanner);
  EXPECT_EQ(lines[1], "");
  const long message = LineAt(kNoSoundMessage);
  // Stops the test before the line above the message is looked up, which needs an index of at
  // least 1.
  ASSERT_GT(message, 0);
  EXPECT_EQ(lines[size_t(message - 1)], "");
  EXPECT_EQ(lines.back(), kNoVgaQuestion);
  EXPECT_FALSE(Shown(kMixingTitle));
  EXPECT_FALSE(std::filesystem::exists("tl2.mod"));

  const SystemRecords& r = Records();
  // Without sound the device is stored as 255 and the other four values stay zero.
  EXPECT_EQ(r.config, (Config{255, 0, 0, 0, 0}));
  EXPECT_FALSE(r.state.configLoaded);
  EXPECT_FALSE(r.state.soundAvailable);
  EXPECT_FALSE(r.state.musicOn);
  EXPECT_EQ(r.state.moduleName, "tl#2_1.mod");
}

TEST_F(StartupTest, NoSoundMessageKeyWaitTakesTheKeyBeforeTheOffer) {
  Boot();
  // The 'n' goes to the message's wait, so the offer is left waiting and the runner stops it.
  EXPECT_NE(RunWith("pn"), 0);
  EXPECT_TRUE(Shown(kNoVgaQuestion));
}

TEST_F(StartupTest, FirstStartWithTheSpeakerTakesOnlyLowerCaseMenuLetters) {
  Boot();
  // Answers the sound menu with the speaker; the keys pushed after it are meant for the mixing
  // menu.
  machine_->keyboard.Push(pc::KeystrokeForChar('a'));
  // Upper case, another letter and a key without a character whose scan code reads as 'c'.
  for (const char c : std::string_view("AxB")) machine_->keyboard.Push(pc::KeystrokeForChar(c));
  // The high byte 0x63 is 99, the code of c, while the character byte is 0. A menu that took scan
  // codes for characters would accept it.
  machine_->keyboard.Push(pc::Keystroke{0x6300});
  // The b must be the first key the mixing menu accepts. Had it taken the upper-case B, the b
  // would be left to meet the offer ahead of n.
  EXPECT_EQ(RunWith("bn"), 0);

  const long message = LineAt(kSpeakerMessage);
  const long title = LineAt(kMixingTitle);
  ASSERT_GT(message, 0);
  // Two empty lines separate the message from the title, and one more follows the title: with the
  // message at index 5, the title is at 8 and the choices start at 10.
  ASSERT_EQ(title, message + 3);
  const std::vector<std::string> lines = host_.Lines();
  EXPECT_EQ(lines[size_t(message + 1)], "");
  EXPECT_EQ(lines[size_t(message + 2)], "");
  EXPECT_EQ(lines[size_t(title + 1)], "");
  for (size_t i = 0; i < kMixingLines.size(); ++i) {
    EXPECT_EQ(lines[size_t(title) + 2 + i], kMixingLines[i]);
  }
  // Nothing typed in the menu is echoed: the offer follows the menu's last line.
  EXPECT_EQ(lines[size_t(title) + 2 + kMixingLines.size()], kNoVgaQuestion);
  EXPECT_FALSE(std::filesystem::exists("tl2.mod"));

  const SystemRecords& r = Records();
  EXPECT_EQ(r.config.soundDevice, kDeviceSpeaker);
  EXPECT_EQ(r.config.mixRate, 10'010);
  EXPECT_EQ(r.config.volume, 195);
  EXPECT_TRUE(r.state.soundAvailable);
  EXPECT_TRUE(r.state.musicOn);
  EXPECT_FALSE(r.state.introModuleWritten);
  // The speaker keeps the magazine's own module, while a start with a card switches to tl2.mod.
  EXPECT_EQ(r.state.moduleName, "tl#2_1.mod");
  EXPECT_FALSE(ModulePlaying());
}

TEST_F(StartupTest, FirstStartWithACardWritesTheIntroModuleBeforeItsMessage) {
  Boot();
  // The h chooses the card, stored as device 7, d the 25,025 Hz rate, and n answers the offer.
  EXPECT_EQ(RunWith("hdn"), 0);
  ASSERT_TRUE(host_.introOnDiskAtMessage.has_value());
  EXPECT_TRUE(*host_.introOnDiskAtMessage);
  const std::vector<uint8_t>& content = Content();
  const auto first = content.begin() + kFirstModuleOffset;
  // Answering n leaves the module on disk, so it can still be compared here with its slice of the
  // content file.
  EXPECT_EQ(ReadFile("tl2.mod"), std::vector<uint8_t>(first, first + kFirstModuleLength));

  const SystemRecords& r = Records();
  EXPECT_EQ(r.config.soundDevice, 7);
  EXPECT_EQ(r.config.mixRate, 25'025);
  EXPECT_TRUE(r.state.introModuleWritten);
  EXPECT_EQ(r.state.moduleName, "tl2.mod");
}

TEST_F(StartupTest, LaterStartShowsNoTextBeforeTheOffer) {
  // Five words, low byte first: 0x7E, 0x40 is 0x407E, or 16,510 Hz, between device 7 and the
  // values 3, 100 and 20.
  WriteFile("tl2.cfg", {7, 0, 0x7E, 0x40, 3, 0, 100, 0, 20, 0});
  Boot();
  // A single key is enough, because a loaded config skips the sound and mixing menus.
  EXPECT_EQ(RunWith("n"), 0);
  EXPECT_EQ(host_.Lines(), std::vector<std::string>{std::string(kNoVgaQuestion)});
  const SystemRecords& r = Records();
  EXPECT_EQ(r.config, (Config{7, 16'510, 3, 100, 20}));
  EXPECT_TRUE(r.state.configLoaded);
  EXPECT_TRUE(r.state.musicOn);
  EXPECT_FALSE(r.state.introModuleWritten);
  EXPECT_EQ(r.state.moduleName, "tl#2_1.mod");
  EXPECT_FALSE(std::filesystem::exists("tl2.mod"));
}

TEST_F(StartupTest, ShortConfigFileIsAFirstStart) {
  // Four of the ten bytes. The device and rate could be read from them, yet the file must count as
  // absent and the setup must ask again.
  WriteFile("tl2.cfg", {7, 0, 0x7E, 0x40});
  Boot();
  EXPECT_EQ(RunWith("p n"), 0);
  EXPECT_EQ(host_.Lines().front(), kSetupBanner);
  EXPECT_FALSE(Records().state.configLoaded);
}

TEST_F(StartupTest, WithVgaTheTextPhaseHandsOverToTheGraphicsScreen) {
  WriteFile("tl2.cfg", {0, 0, 0x5F, 0x1F, 0, 0, 195, 0, 0, 0});
  Boot(/*hasVga=*/true);
  // Esc is the one key typed; it ends the program from the graphics screen, so the start needs no
  // answer before that.
  EXPECT_EQ(RunWith("\x1b"), 0);
  EXPECT_TRUE(host_.Lines().empty());
  EXPECT_TRUE(Records().graphics.graphActive);
}

TEST_F(StartupTest, EveryWayOutGivesTheMouseDriverBack) {
  WriteFile("tl2.cfg", {0, 0, 0x5F, 0x1F, 0, 0, 195, 0, 0, 0});
  Boot(/*hasVga=*/true);
  // A handler installed later in the run is removed by the exit procedures of the start.
  pc::AddExitProc([] { EXPECT_FALSE(Records().mouse.installed); });
  DetectMouse();
  InstallMouse();
  // Makes sure there is a handler to remove; otherwise the checks after the run would hold even if
  // nothing were done.
  ASSERT_TRUE(Records().mouse.installed);
  // The start adds its exit procedures after the one above, which can find the handler gone only
  // if the last added runs first.
  EXPECT_EQ(RunWith("\x1b"), 0);
  EXPECT_FALSE(Records().mouse.installed);
}

TEST_F(StartupTest, MemoryExitAdvisesRemovesTheIntroModuleAndEndsAfterAKey) {
  Boot();
  WriteFile("tl2.mod", std::vector<uint8_t>(64, 1));
  // RunStartup is not used here, so the file and this flag are set by hand to the state a start
  // with a card leaves behind.
  Records().state.introModuleWritten = true;
  machine_->keyboard.Push(pc::KeystrokeForChar('x'));
  int code = -1;
  try {
    SettleMemoryStatus(kNoMemory);
  } catch (const pc::ProgramEnd& end) {
    code = end.exitCode;
  }
  EXPECT_EQ(code, 0);
  // The queued key must have been taken, which shows that the exit read a key before it ended.
  EXPECT_FALSE(machine_->keyboard.Available());
  EXPECT_FALSE(std::filesystem::exists("tl2.mod"));
  std::vector<std::string> expected = {"", std::string(kMemoryHungry), ""};
  for (const std::string_view line : kMemoryAdvice) expected.emplace_back(line);
  expected.emplace_back("");
  expected.emplace_back(kMemoryForget);
  EXPECT_EQ(host_.Lines(), expected);
}

// A module that cannot be found must not be treated like a lack of memory: both calls have to
// return, print nothing and leave the player silent. A ProgramEnd thrown here would fail the test,
// as nothing catches it.
TEST_F(StartupTest, OtherFailedStartsGoOnSilently) {
  Boot();
  Records().state.moduleName = "missing.mod";
  Records().config = Config{kDeviceSpeaker, 7'995, 0, 195, 0};
  InitPlayer();
  MemoryTest();
  EXPECT_FALSE(ModulePlaying());
  EXPECT_TRUE(host_.Console().empty());
}

}  // namespace
}  // namespace tl2::testing
