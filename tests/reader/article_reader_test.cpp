/*
 * Drives the article reader from opening to leaving and checks the page shown, the arrow colours,
 * the pointer, the music flags and the contents page left behind. Whole visits go through Read,
 * which feeds a script to the host, runs OpenArticle until the script leaves the article and
 * returns one probe for each state line. Other tests call ShowFirstPage, NextPage and PreviousPage
 * directly and look at the screen. An article's pages are written with SetArticle before it is
 * opened. The pen, the header flag and the line-end mode live in shared records, so they carry
 * over from one page to the next.
 */
#include "reader/article_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "contents/contents_cursor.h"
#include "platform/headless/script.h"
#include "reader_screen.h"
#include "toolkit/button_bar.h"
#include "toolkit/colour_roles.h"
#include "toolkit/mouse_input.h"
#include "toolkit/palette_timing.h"

namespace tl2 {
namespace {

using testing::Blocks;
using testing::Repeat;
using Rgb = std::array<uint8_t, 3>;

constexpr int kLongArticle = 27;
constexpr int kOnePageArticle = 9;
constexpr Rgb kArrowColour{28, 0, 0};  // what the sprite sheet gives both arrows
// A finished flash settles one red step below kArrowColour, at 27 instead of 28.
constexpr Rgb kDimmedArrow{27, 0, 0};
// The DAC entries that colour the arrows. A turn changes the entry of its own direction and leaves
// the other one alone.
constexpr uint8_t kNextEntry = 9;
constexpr uint8_t kPreviousEntry = 8;

// The reader as seen by a `state` command of the script, while it runs.
struct Probe {
  int pageIndex;
  // Blocks are 8 pixels wide, so pages of one, two and three blocks are told apart by 8, 16 and
  // 24.
  int penX;
  bool headerShown;
  bool pointerVisible;
  Rgb next;
  Rgb previous;
  // Stays 1 while a click waits to be acted on; the turn that uses it sets it back to 0.
  uint8_t leftPressed;
  bool musicOn;
  int16_t musicFadedOut;
};

class ArticleReaderTest : public testing::ReaderScreenTest {
 protected:
  void SetUp() override {
    ReaderScreenTest::SetUp();
    DetectMouse();
    InstallMouse();
    // The arrows' colour once the start-up has faded the sprite sheet's palette in.
    for (const uint8_t entry : {kNextEntry, kPreviousEntry}) {
      SetDacEntry(kArrowColour[0], kArrowColour[1], kArrowColour[2], entry, 0);
    }
  }

  // Returns a copy, so a probe keeps the colour of its moment while the reader goes on changing
  // the entry.
  Rgb Dac(uint8_t entry) { return machine().vga.Dac()[entry]; }

  // Runs while OpenArticle is still at work, so it only reads. The values must stay in the order
  // of Probe's fields, which are filled by position.
  Probe Capture() {
    return {Reader().pageIndex,
            Records().buttonBar.penX,
            Records().buttonBar.HeaderShown,
            machine().mouse.PointerVisible(),
            Dac(kNextEntry),
            Dac(kPreviousEntry),
            Records().mouseState.leftPressed,
            Records().state.musicOn,
            Records().state.musicFadedOut};
  }

  // Opens the article with the script driving the input; every `state` line of the script takes a
  // probe. `lastKey`, when given, is pressed after the script.
  std::vector<Probe> Read(int item, const std::string& script,
                          std::optional<pc::Keystroke> lastKey = std::nullopt) {
    std::vector<Probe> probes;
    machine().SetStateReporter([&](pc::JsonWriter&) { probes.push_back(Capture()); });
    // The script's times count from the start of the run: it begins with a wait until now.
    std::vector<pc::ScriptCommand> commands(1);
    commands[0].kind = pc::ScriptCommand::Kind::kWait;
    // The clock reading divided by a million gives the milliseconds a script counts in.
    commands[0].ms = machine().Now() / 1'000'000;
    std::vector<pc::ScriptCommand> parsed;
    std::string error;
    // A script that does not parse marks the test as failed, but the run still goes ahead with
    // what was parsed.
    EXPECT_TRUE(pc::ParseScript(script, parsed, error)) << error;
    commands.insert(commands.end(), parsed.begin(), parsed.end());
    if (lastKey) {
      pc::ScriptCommand key;
      key.kind = pc::ScriptCommand::Kind::kKey;
      key.keystroke = *lastKey;
      // Comes after the parsed commands, so a script used with lastKey must not leave the article
      // itself.
      commands.push_back(key);
    }
    host().SetScript(commands);
    try {
      // Comes back once the reader is left, so a script for an article has to end with something
      // that closes it. A ProgramEnd becomes a test failure, and the probes taken so far are still
      // returned.
      OpenArticle(item);
    } catch (const pc::ProgramEnd& end) {
      ADD_FAILURE() << "the reader was never left (end " << end.exitCode << ")";
    }
    // The reporter refers to the local vector, so it has to be gone before this function returns.
    machine().SetStateReporter({});
    return probes;
  }
};

TEST_F(ArticleReaderTest, TurnsLightTheArrowAndLeaveItOneStepDarker) {
  SetArticle(kLongArticle, {Blocks(1), Blocks(2), Blocks(3)});
  ASSERT_EQ(Dac(kNextEntry), kArrowColour);
  ASSERT_EQ(Dac(kPreviousEntry), kArrowColour);
  // Each wait of 300 ms lets the arrow's flash finish, so the probes see the colour it settles on
  // and not the lit one.
  const std::vector<Probe> probes = Read(kLongArticle,
                                         "key Right\nwait 300\nstate p.json\n"
                                         "key Right\nwait 300\nstate p.json\n"
                                         "key Left\nwait 300\nstate p.json\nkey Esc\n");
  ASSERT_EQ(probes.size(), 3u);
  EXPECT_EQ(probes[0].pageIndex, 1);
  EXPECT_EQ(probes[0].penX, 16);
  EXPECT_EQ(probes[0].next, kDimmedArrow);
  EXPECT_EQ(probes[0].previous, kArrowColour);
  EXPECT_EQ(probes[1].pageIndex, 2);
  EXPECT_EQ(probes[1].penX, 24);
  EXPECT_EQ(probes[2].pageIndex, 1);
  EXPECT_EQ(probes[2].penX, 16) << "the backward turn reads the page from its own start";
  EXPECT_EQ(probes[2].previous, kDimmedArrow);
  EXPECT_EQ(Reader().ArrowFlashPending, ArrowFlash::kNone);
}

TEST_F(ArticleReaderTest, RestOfAFullPageIsShownAsTheNextPage) {
  // The 22 CRs take the pen from y 130 to 130 + 22 * 12 = 394. One block is drawn there, and the
  // next CR ends the page at 406 with the two blocks and the page break still unread.
  SetArticle(kLongArticle, {Repeat("\r", 22) + Blocks(1) + "\r" + Blocks(2), Blocks(3)});
  ASSERT_TRUE(ShowFirstPage(kLongArticle));
  EXPECT_FALSE(Records().buttonBar.HeaderShown);
  NextPage();
  EXPECT_EQ(Reader().pageIndex, 1);
  // The two leftover blocks start the next page at x 0 and 8. Cell 16 is empty because reading
  // stops at the page break, before Blocks(3).
  EXPECT_TRUE(CellIs(0, 130, kEntryColour));
  EXPECT_TRUE(CellIs(8, 130, kEntryColour));
  EXPECT_TRUE(CellIs(16, 130, 0));
  EXPECT_TRUE(Records().buttonBar.HeaderShown);
  EXPECT_TRUE(AnyOf(524, 120, 531, 127, kEntryColour)) << "page number 2";
  NextPage();
  // The rest was counted as page 2 of 2, so this turn is refused although Blocks(3) has not been
  // shown.
  EXPECT_EQ(Reader().pageIndex, 1) << "two pages counted";
  PreviousPage();
  EXPECT_EQ(Reader().pageIndex, 0);
  // Going back reads page 1 from its stored start, so the block at y 394 is there again.
  EXPECT_TRUE(CellIs(0, 394, kEntryColour));
  EXPECT_EQ(Records().buttonBar.penY, 406);
}

TEST_F(ArticleReaderTest, FullPageKeepsThePreviousPagesHeader) {
  // On the second page 22 CRs reach y 394 and the 23rd ends the page at 406, so its block and its
  // page break stay unread.
  SetArticle(kLongArticle, {Blocks(1), Repeat("\r", 23) + Blocks(1), Blocks(1)});
  ASSERT_TRUE(ShowFirstPage(kLongArticle));
  const std::vector<int> header = Rows(120, 127);
  NextPage();
  EXPECT_EQ(Records().buttonBar.penY, 406);
  EXPECT_EQ(Rows(120, 127), header);
}

// A turn with no page to go to; `turn` is called once the article's first page is shown.
struct RefusedCase {
  const char* name;
  int item;
  std::vector<std::string> pages;
  void (*turn)();
};

TEST_F(ArticleReaderTest, TurnsPastEitherEndAreRefusedWithoutASign) {
  const std::vector<RefusedCase> cases{
      {"next on a one-page article", kOnePageArticle, {Blocks(1)}, NextPage},
      {"previous on the first page", kLongArticle, {Blocks(1), Blocks(1)}, PreviousPage},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetArticle(c.item, c.pages);
    ASSERT_TRUE(ShowFirstPage(c.item));
    // Taken after the first page is drawn, since a refused turn must not even clear and redraw the
    // text.
    const std::vector<int> screen = Screen();
    c.turn();
    EXPECT_EQ(Reader().pageIndex, 0);
    EXPECT_EQ(Reader().ArrowFlashPending, ArrowFlash::kNone);
    EXPECT_EQ(Dac(kNextEntry), kArrowColour);
    EXPECT_EQ(Dac(kPreviousEntry), kArrowColour);
    EXPECT_EQ(Screen(), screen);
    CloseArticleFile();
  }
}

TEST_F(ArticleReaderTest, HeaderOpensNothing) {
  const std::vector<int> screen = Screen();
  // Returns without opening a file, so no script is needed to leave it.
  OpenArticle(1);
  EXPECT_FALSE(Reader().fileOpen);
  EXPECT_EQ(Screen(), screen);
}

struct LeaveCase {
  const char* name;
  std::string script;
  // For a key given by its code: 0x1B00 has the scan code 0x1B = 27 in the high byte and the
  // character 0 in the low one.
  std::optional<pc::Keystroke> lastKey;
  bool rectangle;  // the keyboard cursor's rectangle is back on the contents page
  bool pointerVisible;
};

TEST_F(ArticleReaderTest, EscRestoresTheCursorRectangleAndTheBackButtonDoesNot) {
  const std::vector<LeaveCase> cases{
      {"Esc", "key Right\nwait 300\nkey Esc\n", std::nullopt, true, true},
      {"an extended key whose scan code is 27", "key Right\nwait 300\n", pc::Keystroke{0x1B00},
       true, true},
      {"the back button", "key Right\nwait 300\nclick 230 440\n", std::nullopt, false, false},
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTextArea();
    FillContentsTitles(1);
    DrawContentsPage(1);
    // Saved before the keyboard cursor starts, so it holds the page without the rectangle; the
    // comparison below adds the outline where a case wants it.
    const std::vector<int> contents = Rows(108, 414);
    StartContentsCursor();
    BeforeKey();
    ASSERT_EQ(ChooseByKey(), 2);
    SetArticle(2, {Blocks(1), Blocks(1)});
    Read(2, c.script, c.lastKey);
    EXPECT_FALSE(Reader().fileOpen);
    // Leaving has to give the DOS handle back, not just clear the reader's flag.
    EXPECT_EQ(machine().dos.OpenCount(), 0);
    EXPECT_FALSE(Records().buttonBar.HeaderShown);
    if (c.rectangle) {
      EXPECT_TRUE(Records().contentsCursor.keyRectShown);
    }
    EXPECT_EQ(machine().mouse.PointerVisible(), c.pointerVisible);
    // The contents page as drawn before, and the outline of the rectangle at (40, 142) if any.
    const std::vector<int> now = Rows(108, 414);
    int wrong = 0;
    for (int y = 108; y <= 414; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool inBox = x >= 39 && x <= 320 && y >= 140 && y <= 152;
        const bool outline = inBox && (x == 39 || x == 320 || y == 140 || y == 152);
        // Rows stores whole lines from y 108 on, so the pixel (40, 142) is at 34 * kScreenWidth +
        // 40.
        const size_t i = static_cast<size_t>((y - 108) * kScreenWidth + x);
        const int want = c.rectangle && outline ? kHeaderColour : contents[i];
        if (now[i] != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

struct PointerCase {
  const char* name;
  bool keyboardOpened;
  std::string script;  // what happens before the probe
  bool visible;
};

TEST_F(ArticleReaderTest, ArticleOpenedByEnterHidesThePointerUntilTheMouseIsUsed) {
  const std::vector<PointerCase> cases{
      {"opened by Enter, a page turned", true, "key Right\nwait 300\n", false},
      {"opened by Enter, the mouse moved", true, "move 100 200\nwait 100\n", true},
      {"opened by Enter, the bar clicked between buttons", true, "press\nrelease\nwait 100\n",
       true},
      {"opened by a click", false, "wait 100\n", true},
  };
  SetArticle(kLongArticle, {Blocks(1), Blocks(1)});
  for (const PointerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The press and release of the third case carry no coordinates and act where the pointer is
    // put here.
    SetPointerPosition(270, 440);
    ShowPointer();
    // A press left over from the case before could otherwise pass for use of the mouse.
    Records().mouseState = MouseState{};
    // The contents page is not used to choose here, so the flag that tells Enter from a click is
    // set by hand.
    Records().state.KeyboardOpened = c.keyboardOpened;
    const std::vector<Probe> probes = Read(kLongArticle, c.script + "state p.json\nkey Esc\n");
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].pointerVisible, c.visible);
  }
}

TEST_F(ArticleReaderTest, ClickOnTheTextTurnsThePageOnceThePointerReachesTheArrow) {
  SetArticle(kLongArticle, {Blocks(1), Blocks(1)});
  // The click at (300, 200) stays latched. Moving to (586, 440) without a new press turns the page
  // and clears the latch, so one click gives one turn.
  const std::vector<Probe> probes = Read(
      kLongArticle,
      "click 300 200\nwait 100\nstate p.json\nmove 586 440\nwait 300\nstate p.json\nkey Esc\n");
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0].pageIndex, 0);
  EXPECT_EQ(probes[0].leftPressed, 1) << "the click waits";
  EXPECT_EQ(probes[1].pageIndex, 1);
  EXPECT_EQ(probes[1].leftPressed, 0);
}

TEST_F(ArticleReaderTest, MusicToggleRunsWithThePointerHidden) {
  SetArticle(kLongArticle, {Blocks(1)});
  for (const char* command : {"key F2\n", "click 320 440\n"}) {
    SCOPED_TRACE(command);
    // Set again for each command, because the first one leaves the music off.
    Records().state.soundAvailable = true;
    Records().state.musicOn = true;
    Records().config.volume = 195;
    // The first probe falls into the switching off, while the pointer is hidden; the second comes
    // 3 seconds later, when the music is off and the pointer is back.
    const std::vector<Probe> probes =
        Read(kLongArticle,
             std::string(command) + "wait 250\nstate p.json\nwait 3000\nstate p.json\nkey Esc\n");
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0].musicFadedOut, 1) << "switching off";
    EXPECT_FALSE(probes[0].pointerVisible);
    EXPECT_FALSE(probes[1].musicOn);
    EXPECT_TRUE(probes[1].pointerVisible);
    EXPECT_EQ(probes[1].pageIndex, 0);
  }
}

TEST_F(ArticleReaderTest, CrLineEndsSurviveLeavingAndOpeningAnotherArticle) {
  // The lone CR sets CrLineEnds and leaving does not reset it, so the LF of the next article
  // breaks no line: its four blocks stay on the row at 130 and the pen ends at 4 * 8 = 32.
  SetArticle(kLongArticle, {"\r"});
  SetArticle(kOnePageArticle, {Blocks(2) + "\n" + Blocks(2)});
  Read(kLongArticle, "key Esc\n");
  ASSERT_TRUE(ShowFirstPage(kOnePageArticle));
  EXPECT_TRUE(Reader().CrLineEnds);
  EXPECT_EQ(Records().buttonBar.penX, 32);
  EXPECT_EQ(Records().buttonBar.penY, 130);
}

}  // namespace
}  // namespace tl2
