#include "contents/contents_cursor.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "contents/contents_pages.h"
#include "contents_screen.h"
#include "records/records.h"
#include "toolkit/button_bar.h"
#include "toolkit/mouse_input.h"
#include "toolkit/palette_timing.h"

namespace tl2 {
namespace {

// One input of the contents screen, as the main loop hands it to the cursor.
enum class Op { AnyKey, Down, Up, Left, Right, PgDn, PgUp, BarNext, Point, Click, Enter, Return };

struct Step {
  Op op;
  int a = 1;  // repeat count, or the pointer's column
  int b = 0;  // the pointer's row
};

constexpr int kNone = -1;

struct Case {
  std::string name;
  std::vector<Step> steps;
  int page;
  int item;
  int x;
  int y;
  int rectX;  // kNone: no rectangle on the screen
  int rectY;
  int chosen = kNone;  // what the last choice handed over
};

class ContentsCursorTest : public testing::ContentsScreenTest {
 protected:
  void SetUp() override {
    ContentsScreenTest::SetUp();
    for (int page = kContentsPages; page >= 1; --page) {
      ShowPage(page);
      pages_[page - 1] = Screen();
    }
  }
  void ShowPage(int page) {
    ClearTextArea();
    FillContentsTitles(page);
    DrawContentsPage(page);
  }
  void Key(void (*move)()) {
    BeforeKey();
    if (move != nullptr) move();
  }
  void Run(const Step& s) {
    MouseState& mouse = Records().mouseState;
    switch (s.op) {
      case Op::AnyKey:
        return Key(nullptr);
      case Op::Down:
        for (int i = 0; i < s.a; ++i) Key(MoveDown);
        return;
      case Op::Up:
        for (int i = 0; i < s.a; ++i) Key(MoveUp);
        return;
      case Op::Left:
        return Key(MoveLeft);
      case Op::Right:
        return Key(MoveRight);
      case Op::PgDn:
        for (int i = 0; i < s.a; ++i) Key([] { NextContentsPage(false); });
        return;
      case Op::PgUp:
        return Key([] { PrevContentsPage(false); });
      case Op::BarNext:
        mouse.leftPressed = 0;
        return NextContentsPage(true);
      case Op::Point:
        mouse.mouseX = static_cast<uint16_t>(s.a);
        mouse.mouseY = static_cast<uint16_t>(s.b);
        mouse.mouseMoved = 1;
        return HoverTrack();
      case Op::Click:
        mouse.mouseX = static_cast<uint16_t>(s.a);
        mouse.mouseY = static_cast<uint16_t>(s.b);
        mouse.leftPressed = 1;
        chosen_ = ChooseByClick();
        EXPECT_EQ(mouse.leftPressed, 0);
        return;
      case Op::Enter:
        Key(nullptr);
        chosen_ = ChooseByKey();
        return;
      case Op::Return:
        ShowPage(Records().contentsCursor.page);
        return RestoreAfterItem();
    }
  }
  static bool OnOutline(int x, int y, int rx, int ry) {
    const int x1 = rx - 1, y1 = ry - 2, x2 = rx + 280, y2 = ry + 10;
    if (x < x1 || x > x2 || y < y1 || y > y2) return false;
    return x == x1 || x == x2 || y == y1 || y == y2;
  }
  // The list area must show the page as drawn plus exactly one outline in colour 4 (or none).
  void ExpectScreen(const Case& c) {
    const std::vector<int>& page = pages_[c.page - 1];
    int wrong = 0;
    for (int y = 118; y <= 410 && wrong < 5; ++y) {
      for (int x = 30; x <= 625 && wrong < 5; ++x) {
        const bool outline = c.rectX != kNone && OnOutline(x, y, c.rectX, c.rectY);
        const int want =
            outline ? kRectShownColour : page[static_cast<size_t>(y * kScreenWidth + x)];
        if (Pixel(x, y) != want) {
          ++wrong;
          ADD_FAILURE() << c.name << ": pixel " << x << "," << y << " is " << Pixel(x, y)
                        << ", not " << want;
        }
      }
    }
  }

  std::array<std::vector<int>, kContentsPages> pages_;
  int chosen_ = kNone;
};

TEST_F(ContentsCursorTest, KeysAndPointerMoveTheRectangleWithinThePage) {
  using enum Op;
  const std::vector<Case> cases{
      {"first key shows item 2", {{AnyKey}}, 1, 2, 40, 142, 40, 142},
      {"up from the first entry", {{Up}}, 1, 2, 40, 142, 40, 142},
      {"down keeps the shared line", {{Down, 3}}, 1, 5, 40, 178, 40, 178},
      {"up keeps the shared line", {{Down, 3}, {Up}}, 1, 4, 40, 166, 40, 166},
      {"down over header 12", {{Down, 10}}, 1, 13, 40, 274, 40, 274},
      {"up over header 12", {{Down, 10}, {Up}}, 1, 11, 40, 250, 40, 250},
      {"down into the right column", {{Down, 21}}, 1, 24, 330, 130, 330, 130},
      {"up into the left column", {{Down, 21}, {Up}}, 1, 23, 40, 394, 40, 394},
      {"down on item 46", {{Down, 44}}, 1, 46, 330, 394, 330, 394},
      {"down on item 138", {{PgDn, 2}, {Down, 50}}, 3, 138, 330, 394, 330, 394},
      {"down on item 92", {{PgDn}, {Down, 46}}, 2, 92, 330, 394, 330, 394},
      {"down on item 157", {{PgDn, 3}, {Down, 16}}, 4, 157, 40, 346, 40, 346},
      {"pgdn on page 4", {{PgDn, 4}}, 4, 139, 40, 130, 40, 130},
      {"pgup on page 1", {{PgUp}}, 1, 2, 40, 142, 40, 142},
      {"pgdn clears the rectangles", {{Down, 2}, {PgDn}}, 2, 47, 40, 130, kNone, 0},
      {"bar arrow switches the page", {{Point, 100, 200}, {BarNext}}, 2, 47, 40, 130, kNone, 0},
      {"pgup from page 2", {{PgDn}, {PgUp}}, 1, 2, 40, 142, kNone, 0},
      {"right from item 104 onto header 127",
       {{PgDn, 2}, {Down, 10}, {Right}},
       3,
       104,
       40,
       262,
       40,
       262},
      {"right on page 4", {{PgDn, 3}, {Down, 2}, {Right}}, 4, 141, 40, 154, 40, 154},
      {"right and left", {{Down, 3}, {Right}, {Left}}, 1, 5, 40, 178, 40, 178},
      {"left from item 24 onto the headline", {{Down, 21}, {Left}}, 1, 24, 330, 130, 330, 130},
      {"pointer on the boundary of rows 1 and 2", {{Point, 100, 142}}, 1, 1, 40, 130, 40, 142},
      {"click on the boundary of rows 1 and 2", {{Click, 100, 142}}, 1, 1, 40, 130, kNone, 0, 2},
      {"pointer takes the key rectangle off",
       {{Down, 4}, {Point, 400, 300}},
       1,
       6,
       40,
       190,
       330,
       298},
      {"pointer over a header row keeps its rectangle",
       {{Point, 100, 200}, {Point, 100, 264}},
       1,
       1,
       40,
       130,
       40,
       190},
      {"click at x 320", {{Click, 320, 200}}, 1, 1, 40, 130, kNone, 0, 6},
      {"pointer at x 320", {{Point, 320, 200}}, 1, 1, 40, 130, kNone, 0},
      {"click below page 4's last line",
       {{PgDn, 3}, {Click, 100, 365}},
       4,
       139,
       40,
       130,
       kNone,
       0,
       0},
      {"click on page 4's right column",
       {{PgDn, 3}, {Click, 400, 200}},
       4,
       139,
       40,
       130,
       kNone,
       0,
       0},
      {"click outside the band", {{Click, 100, 420}}, 1, 1, 40, 130, kNone, 0, 0},
      {"enter after the pointer rested on item 20",
       {{Down, 5}, {Point, 100, 360}, {Enter}},
       1,
       2,
       40,
       142,
       40,
       142,
       2},
      {"return after enter", {{Down, 3}, {Enter}, {Return}}, 1, 5, 40, 178, 40, 178, 5},
      {"enter after a click that put nothing back",
       {{Down, 3}, {Click, 40, 178}, {Enter}},
       1,
       5,
       40,
       178,
       40,
       178,
       5},
      {"down after a click that put nothing back",
       {{Down, 3}, {Click, 40, 178}, {Down}},
       1,
       6,
       40,
       190,
       40,
       190,
       4},
      {"return after a click",
       {{Point, 400, 200}, {Click, 400, 200}, {Return}},
       1,
       29,
       330,
       190,
       330,
       190,
       29},
      {"key after a click's return",
       {{Point, 400, 200}, {Click, 400, 200}, {Return}, {AnyKey}},
       1,
       2,
       40,
       142,
       40,
       142,
       29},
      {"down after a click's return",
       {{Point, 400, 200}, {Click, 400, 200}, {Return}, {Down}},
       1,
       3,
       40,
       154,
       40,
       154,
       29},
  };
  for (const Case& c : cases) {
    Records().mouseState = MouseState{};
    Records().state.openedByMouse = false;
    ShowPage(1);
    StartContentsCursor();
    chosen_ = kNone;
    for (const Step& s : c.steps) Run(s);
    const ContentsCursor& cursor = Records().contentsCursor;
    EXPECT_EQ(cursor.page, c.page) << c.name;
    EXPECT_EQ(cursor.item, c.item) << c.name;
    EXPECT_EQ(cursor.x, c.x) << c.name;
    EXPECT_EQ(cursor.y, c.y) << c.name;
    EXPECT_EQ(chosen_, c.chosen) << c.name;
    EXPECT_FALSE(cursor.keyRectShown && Records().hoverHighlight.shown) << c.name;
    ExpectScreen(c);
  }
}

// Keys carry the mouse pointer along to the cursor's line; the pointer's own moves and the bar's
// arrows leave it where the reader put it.
TEST_F(ContentsCursorTest, KeysMoveThePointerOntoTheCursor) {
  using enum Op;
  struct PointerCase {
    std::string name;
    std::vector<Step> steps;
    int x;
    int y;
  };
  const std::vector<PointerCase> cases{
      {"first key", {{AnyKey}}, 40, 142},
      {"up", {{Down, 3}, {Up}}, 40, 166},
      {"right", {{Down, 3}, {Right}}, 330, 178},
      {"left", {{Down, 3}, {Right}, {Left}}, 40, 178},
      {"page key", {{Down, 3}, {PgDn}}, 40, 130},
      {"bar arrow", {{Down, 3}, {BarNext}}, 40, 178},
      {"pointer moves alone", {{Down, 3}, {Point, 400, 300}}, 40, 178},
  };
  DetectMouse();
  InstallMouse();
  ASSERT_TRUE(Records().mouse.installed);
  for (const PointerCase& c : cases) {
    Records().contentsCursor.page = 1;
    ShowPage(1);
    StartContentsCursor();
    for (const Step& s : c.steps) Run(s);
    EXPECT_EQ(machine().mouse.X(), c.x) << c.name;
    EXPECT_EQ(machine().mouse.Y(), c.y) << c.name;
  }
}

// A move outside the list band is the bar's or the header's business: the flag stays for them.
TEST_F(ContentsCursorTest, PointerOutsideTheListBandLeavesTheKeyRectangle) {
  ShowPage(1);
  StartContentsCursor();
  Run({Op::Down, 2});
  Run({Op::Point, 100, 420});
  EXPECT_EQ(Records().mouseState.mouseMoved, 1);
  EXPECT_TRUE(Records().contentsCursor.keyRectShown);
  EXPECT_TRUE(Records().contentsCursor.placed);
  ExpectScreen({"outside the band", {}, 1, 4, 40, 166, 40, 166});
}

TEST_F(ContentsCursorTest, PageSwitchFlashesItsArrowAndLeavesItDim) {
  ShowPage(1);
  StartContentsCursor();
  SetDacEntry(27, 0, 0, kNextArrowButton.entry, 0);
  SetDacEntry(40, 0, 0, kPrevArrowButton.entry, 0);
  const int64_t before = machine().Now();
  Run({Op::PgDn});
  EXPECT_GE(machine().Now() - before, 74 * 1'000'000);  // 74 steps of a millisecond
  EXPECT_EQ(machine().vga.Dac()[kNextArrowButton.entry], (std::array<uint8_t, 3>{27, 0, 0}));
  EXPECT_EQ(machine().vga.Dac()[kPrevArrowButton.entry], (std::array<uint8_t, 3>{40, 0, 0}));
}

TEST_F(ContentsCursorTest, ChoicesSayHowTheItemWasOpened) {
  ShowPage(1);
  StartContentsCursor();
  Run({Op::Click, 100, 160});
  EXPECT_TRUE(Records().state.openedByMouse);
  Run({Op::Enter});
  EXPECT_FALSE(Records().state.openedByMouse);
  EXPECT_TRUE(Records().state.KeyboardOpened);
}

}  // namespace
}  // namespace tl2
