#include "app/main_loop.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "contents/contents_pages.h"
#include "platform/vga.h"
#include "records/archive_layout.h"
#include "records/records.h"
#include "support/magazine_run.h"
#include "toolkit/button_bar.h"

namespace tl2::testing {
namespace {

// Where item n's line can be clicked: the script that turns to its page, and the point.
struct LinePlace {
  std::string pageKeys;
  int x = 0;
  int y = 0;
};

LinePlace PlaceOf(int item) {
  for (int page = 1; page <= kContentsPages; ++page) {
    for (const bool right : {false, true}) {
      for (int row = 1; row <= kContentsRows; ++row) {
        if (ContentsItemAt(page, right, row) != item) continue;
        LinePlace place;
        for (int p = 1; p < page; ++p) place.pageKeys += "key PgDn\n";
        // A click while a page is still being drawn is dropped with the page's other input.
        if (page > 1) place.pageKeys += "wait 500\n";
        place.x = (right ? kRightColumnX : kLeftColumnX) + 20;
        place.y = ContentsRowY(row) + 5;
        return place;
      }
    }
  }
  ADD_FAILURE() << "item " << item << " is on no page";
  return {};
}

std::string ClickOn(int item) {
  const LinePlace place = PlaceOf(item);
  return place.pageKeys + "click " + std::to_string(place.x) + " " + std::to_string(place.y) +
         "\nwait 500\n";
}

class MainLoopTest : public MagazineRunTest {};

TEST_F(MainLoopTest, ClicksOutsideTheButtonsAndTheListDoNothing) {
  PutConfigFile(kSilentLaterStart);
  // Between the arrow and the options button, the back button, a gap, and y 407..420 over the
  // list's columns; the pointer goes back to the same place for the second shot.
  const std::string script =
      "wait 6000\nmove 620 300\nwait 200\nshot before.png\n"
      "click 60 450\nclick 230 450\nclick 270 450\nclick 370 440\nclick 100 407\nclick 400 420\n"
      "move 620 300\nwait 200\nshot after.png\nkey Esc\n";
  EXPECT_EQ(Run(script), 0);
  EXPECT_EQ(ReadHostFile("before.png"), ReadHostFile("after.png"));
  EXPECT_EQ(Records().contentsCursor.page, 1);
  EXPECT_FALSE(Records().state.saveMode);
}

TEST_F(MainLoopTest, WithoutSoundTheMusicControlsAndTheMusicItemDoNothing) {
  PutConfigFile(kSilentLaterStart);
  const std::string script =
      "wait 6000\nkey F2\nclick 320 450\n" + ClickOn(139) + "key F3\n" + ClickOn(139) + "key Esc\n";
  EXPECT_EQ(Run(script), 0);
  EXPECT_FALSE(Records().state.musicOn);
  EXPECT_EQ(Records().state.musicFadedOut, 0);
  EXPECT_TRUE(Records().state.saveMode);
  EXPECT_FALSE(Exists("scat.mod"));
  EXPECT_FALSE(Exists("tl_2_139.txt"));
}

TEST_F(MainLoopTest, SaveModeWritesTheChosenItemsAndLeavesTheScreen) {
  PutConfigFile(kSilentLaterStart);
  // Both shots with the pointer on the picture's line, before and after it is chosen.
  const LinePlace picture = PlaceOf(13);
  const std::string point = std::to_string(picture.x) + " " + std::to_string(picture.y) + "\n";
  const std::string script = "wait 6000\nkey F3\n" + picture.pageKeys + "move " + point +
                             "wait 200\nshot before.png\nclick " + point +
                             "wait 500\nshot after.png\n" + ClickOn(147) + "key Esc\n";
  EXPECT_EQ(Run(script), 0);
  EXPECT_TRUE(Exists("tl_2_13.pcx"));
  EXPECT_FALSE(Exists("tl_2_13.txt"));
  EXPECT_TRUE(Exists("alarmc10.zip"));
  EXPECT_TRUE(Exists("tl_2_147.txt"));
  EXPECT_EQ(ReadHostFile("before.png"), ReadHostFile("after.png"));
  EXPECT_TRUE(Records().state.saveMode);
}

// A save that fails glows the save button red and back; the screen and the palette are then as
// before, and the next save works. A save that works shows no sign.
TEST_F(MainLoopTest, AFailedSaveShowsItsSignAndTheMagazineGoesOn) {
  struct Case {
    const char* what;
    bool blocked;
  };
  const LinePlace article = PlaceOf(2);
  const std::string point = std::to_string(article.x) + " " + std::to_string(article.y) + "\n";
  const std::string script = "wait 6000\nkey F3\nmove " + point +
                             "wait 200\nshot before.png\nclick " + point +
                             "wait 1000\nshot after.png\n" + ClickOn(3) + "key Esc\n";
  for (const Case c :
       {Case{"a save that works", false}, Case{"a read-only file of its name", true}}) {
    SCOPED_TRACE(c.what);
    PutConfigFile(kSilentLaterStart);
    ::chmod("tl_2_2.txt", 0644);
    std::filesystem::remove("tl_2_2.txt");
    std::filesystem::remove("tl_2_3.txt");
    if (c.blocked) {
      std::ofstream("tl_2_2.txt") << "kept";
      ::chmod("tl_2_2.txt", 0444);
    }
    bool red = false;
    onService = [&red](pc::Machine& m) {
      if (m.vga.Dac()[kSaveButton.entry] == kSaveFailedRed) red = true;
    };
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(red, c.blocked);
    EXPECT_EQ(ReadHostFile("before.png"), ReadHostFile("after.png"));
    EXPECT_TRUE(Exists("tl_2_3.txt"));
    if (c.blocked) {
      EXPECT_EQ(ReadHostFile("tl_2_2.txt"), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
    }
    ShutDownPlayer();
    ResetRecords();
  }
  ::chmod("tl_2_2.txt", 0644);
}

// Nothing is ever written to the content file, so nothing opens it for writing: the host sees no
// close of a writer on it through a run that shows, reads and saves every kind of item.
TEST_F(MainLoopTest, TheContentFileIsOnlyEverOpenedForReading) {
  PutConfigFile(kSilentLaterStart);
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, std::string(kArchiveFileName).c_str(), IN_CLOSE_WRITE), 0);
  const std::string script = "wait 6000\n" + ClickOn(13) + "wait 6000\nkey Space\nwait 6000\n" +
                             ClickOn(49) + "wait 6000\nkey Space\nwait 6000\n" + ClickOn(2) +
                             "wait 1000\nkey Esc\nwait 1000\nkey F3\n" + ClickOn(13) +
                             ClickOn(147) + "key Esc\n";
  EXPECT_EQ(Run(script), 0);
  EXPECT_TRUE(Exists("tl_2_147.txt"));
  std::array<char, 4096> events{};
  EXPECT_LE(::read(watch, events.data(), events.size()), 0) << "the content file was written to";
  ::close(watch);
}

TEST_F(MainLoopTest, SaveModeButtonTogglesAndShowsTheMode) {
  PutConfigFile(kSilentLaterStart);
  EXPECT_EQ(Run("wait 6000\nclick 400 450\nwait 300\nclick 400 450\nwait 300\nkey F3\nkey Esc\n"),
            0);
  EXPECT_TRUE(Records().state.saveMode);
}

// Down three times leaves the cursor on item 5 and the pointer on its corner, the boundary of rows
// 4 and 5: a press there without moving chooses item 4, the upper row.
constexpr const char* kClickAboveTheCursor =
    "wait 6000\nkey Down\nkey Down\nkey Down\npress\nrelease\nwait 1500\n";

// Whatever a click chose, the next Enter or Down acts on the framed line, also on the paths that
// put no rectangle back.
TEST_F(MainLoopTest, KeysAfterAClickActOnTheFramedLine) {
  struct Case {
    std::string name;
    std::string script;
    int article;                     // the article the reader shows last, 0 for none
    std::vector<std::string> saved;  // the files the click and the keys saved
  };
  const std::vector<Case> cases{
      {"a click in save mode, then Enter",
       "wait 6000\nkey F3\nkey Down\nkey Down\nkey Down\npress\nrelease\nwait 500\n"
       "key Enter\nwait 500\n",
       0,
       {"tl_2_4.txt", "tl_2_5.txt"}},
      {"a click on the music item without sound, then Enter",
       "wait 6000\nkey PgDn\nkey PgDn\nkey PgDn\nwait 500\nkey Down\npress\nrelease\n"
       "wait 500\nkey Enter\nwait 1500\nkey Esc\nwait 1500\n",
       140,
       {}},
      {"the back button, then Enter",
       std::string(kClickAboveTheCursor) + "click 230 450\nwait 1500\nkey Enter\nwait 1500\n" +
           "key Esc\nwait 1500\n",
       5,
       {}},
      {"the back button, then Down and Enter",
       std::string(kClickAboveTheCursor) + "click 230 450\nwait 1500\nkey Down\nkey Enter\n" +
           "wait 1500\nkey Esc\nwait 1500\n",
       6,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShutDownPlayer();
    ResetRecords();
    PutConfigFile(kSilentLaterStart);
    EXPECT_EQ(Run(c.script + "key Esc\n"), 0);
    EXPECT_EQ(Records().reader.item, c.article);
    for (const std::string& name : c.saved) EXPECT_TRUE(Exists(name)) << name;
  }
}

// Each way back to the page drops both rectangles, so the pointer that comes back onto the line it
// was on shows its highlight again.
TEST_F(MainLoopTest, ThePageDrawnAgainShowsNoRectangle) {
  struct Case {
    std::string name;
    std::string awayAndBack;
  };
  const std::vector<Case> cases{
      {"the options panel by F1", "key F1\nwait 1500\nkey F1\nwait 1500\n"},
      {"the options panel by its button", "click 130 450\nwait 1500\nclick 130 450\nwait 1500\n"},
      {"an article left by the back button", "click 60 183\nwait 1500\nclick 230 450\nwait 1500\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShutDownPlayer();
    ResetRecords();
    PutConfigFile(kSilentLaterStart);
    const std::string onLine = "move 60 183\nwait 200\n";
    const std::string script = "wait 6000\n" + onLine + "shot before.png\n" + c.awayAndBack +
                               "state back.json\nmove 620 300\nwait 200\n" + onLine +
                               "shot after.png\nkey Esc\n";
    EXPECT_EQ(Run(script), 0);
    const std::vector<uint8_t> state = ReadHostFile("back.json");
    const std::string json(state.begin(), state.end());
    EXPECT_NE(json.find("\"keyRectShown\":false"), std::string::npos) << json;
    EXPECT_NE(json.find("\"HoverHighlight\":{\"shown\":false"), std::string::npos) << json;
    EXPECT_TRUE(ReadHostFile("before.png") == ReadHostFile("after.png"))
        << "the line under the pointer lacks its highlight";
  }
}

// The panel's keys are its own: an Esc or Enter read last in it neither ends the program nor
// opens an item once the panel is left by its button.
TEST_F(MainLoopTest, KeysReadInThePanelAreNotActedOnAfterIt) {
  for (const std::string last : {"key Esc\nkey Enter\n", "key Enter\nkey Esc\n"}) {
    SCOPED_TRACE(last);
    ShutDownPlayer();
    ResetRecords();
    PutConfigFile(kSilentLaterStart);
    const std::string script = "wait 6000\nkey F1\nwait 1500\n" + last +
                               "wait 200\nclick 130 450\nwait 1500\nkey F3\nwait 300\nkey Esc\n";
    EXPECT_EQ(Run(script), 0);
    EXPECT_TRUE(Records().state.saveMode);
    EXPECT_EQ(Records().reader.item, 0);
  }
}

TEST_F(MainLoopTest, AScanCodeOf27EndsTheProgramLikeEsc) {
  PutConfigFile(kSilentLaterStart);
  pc::ScriptCommand altKey;
  altKey.kind = pc::ScriptCommand::Kind::kKey;
  altKey.keystroke = 0x1B00;  // no character, scan code 27
  std::vector<pc::ScriptCommand> extra{altKey};
  std::ofstream("scat.mod") << "left by an earlier run";
  EXPECT_EQ(Run("wait 6000\n", extra), 0);
  EXPECT_EQ(Records().state.lastKey, 27);
  EXPECT_FALSE(Exists("scat.mod"));
  const ConfigBytes saved = EncodeConfig(kSilentLaterStart);
  EXPECT_EQ(ReadHostFile("tl2.cfg"), std::vector<uint8_t>(saved.begin(), saved.end()));
  EXPECT_EQ(machine_->vga.BiosMode(), 0x03);
}

}  // namespace
}  // namespace tl2::testing
