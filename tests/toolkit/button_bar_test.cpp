/*
 * Checks the button bar's palette light-ups and its drawing. The light-up tests set a DAC entry,
 * start the probe on it and run a flash; the probe host notes the entry's value after each
 * millisecond wait, and the test compares that list with the expected ramp. The screen tests paint
 * the four planes directly, capture the sprites from that picture, run a bar routine and compare
 * the result with a picture computed in the test. Setup has to come before Watch, and painting
 * before capture, or the expected values describe the wrong state.
 */
#include "toolkit/button_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "demo_generators.h"
#include "demo_magazine.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "records/records.h"
#include "support/planes.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"
#include "toolkit/palette_timing.h"

namespace tl2 {
namespace {

using Rgb = std::array<uint8_t, 3>;
constexpr int64_t kMsNs = 1'000'000;
constexpr Rgb kButtonFace{0, 14, 26};  // what the sheet gives all five button entries

// A host that watches one DAC entry: every service after a wait of a millisecond or more is a
// step of a light-up, and the entry's value then is what that step wrote.
class DacProbeHost : public pc::Host {
 public:
  explicit DacProbeHost(uint8_t entry) : entry_(entry) {}
  bool IsRealTime() const override { return false; }
  void Service(pc::Machine& m) override {
    // The gap is measured from the previous service, not from the previous step, because last_
    // moves on every call. Services that follow each other in under a millisecond are therefore
    // not recorded.
    if (m.Now() - last_ >= kMsNs) steps.push_back(m.vga.Dac()[entry_]);
    last_ = m.Now();
  }
  // Starts a new recording: the old steps are dropped, and taking `now` as the base keeps the time
  // spent before it from counting as a wait.
  void Watch(uint8_t entry, int64_t now) {
    entry_ = entry;
    last_ = now;
    steps.clear();
  }

  std::vector<Rgb> steps;

 private:
  uint8_t entry_;
  int64_t last_ = 0;
};

// A machine of its own for the light-ups, so that the probe sees every millisecond wait.
class ButtonBarFlashTest : public ::testing::Test {
 protected:
  // The scope makes this machine the current one, which the toolkit calls then work on; the
  // records are reset here and again at the end, so nothing carries over between tests.
  ButtonBarFlashTest() : machine_(probe_, {}), scope_(machine_) { ResetRecords(); }
  ~ButtonBarFlashTest() override { ResetRecords(); }

  void SetEntry(uint8_t entry, Rgb rgb) { SetDacEntry(rgb[0], rgb[1], rgb[2], entry, 0); }
  const Rgb& Entry(uint8_t entry) { return machine_.vga.Dac()[entry]; }
  // Charges are settled before the clock is read, so that time owed for the setup isn't taken for
  // the flash's first step.
  void Watch(uint8_t entry) {
    machine_.SettleCharges();
    probe_.Watch(entry, machine_.Now());
  }

  // The order of these three matters: the machine is built on the probe and the scope on the
  // machine, and they are destroyed in reverse.
  DacProbeHost probe_{0};
  pc::Machine machine_;
  pc::ScopedMachine scope_;
};

// n is how far the brightest component can rise to 63. The button face {0, 14, 26} gives 63 - 26 =
// 37 and {10, 20, 62} gives 1; an entry with a component already at 63 gives 0, so no write at all
// is expected.
TEST_F(ButtonBarFlashTest, FlashBrightensAsFarAsTheBrightestComponentAllowsAndEndsAsBefore) {
  struct Case {
    uint8_t entry;
    Rgb start;
    int n;
  };
  for (const Case c : {Case{1, kButtonFace, 37}, Case{6, {10, 20, 62}, 1}, Case{14, {0, 0, 0}, 63},
                       Case{7, {63, 0, 0}, 0}, Case{10, {5, 63, 5}, 0}}) {
    SetEntry(c.entry, c.start);
    Watch(c.entry);
    FlashButton(c.entry);
    EXPECT_EQ(Entry(c.entry), c.start) << int{c.entry};
    // An assertion rather than an expectation, because the loop below indexes steps up to 2n - 1.
    ASSERT_EQ(probe_.steps.size(), static_cast<size_t>(2 * c.n)) << int{c.entry};
    for (int i = 0; i < 2 * c.n; ++i) {
      // With n = 37, steps 0 to 36 add 1 to 37, step 37 adds 36 and step 73 adds 0. The peak is
      // written once, and the last write restores the start colour.
      const int up = i < c.n ? i + 1 : 2 * c.n - 1 - i;  // 1..n, then n-1..0
      const Rgb want{static_cast<uint8_t>(c.start[0] + up), static_cast<uint8_t>(c.start[1] + up),
                     static_cast<uint8_t>(c.start[2] + up)};
      ASSERT_EQ(probe_.steps[i], want) << int{c.entry} << " step " << i;
    }
  }
}

// The face colour rises 37 steps and falls 37, which makes 74 writes. Charges are settled on both
// sides of the flash, so the difference holds its whole cost, and the upper bound leaves less than
// a millisecond for everything besides the waits.
TEST_F(ButtonBarFlashTest, FlashOfTheInterfaceColoursTakes74WritesOfAMillisecond) {
  SetEntry(kMusicButton.entry, kButtonFace);
  machine_.SettleCharges();
  const int64_t before = machine_.Now();
  FlashButton(kMusicButton.entry);
  machine_.SettleCharges();
  const int64_t elapsed = machine_.Now() - before;
  EXPECT_GE(elapsed, 74 * kMsNs);
  EXPECT_LT(elapsed, 75 * kMsNs);
}

TEST_F(ButtonBarFlashTest, FlashingEntry10LeavesTheOtherButtonsAlone) {
  for (const BarButton& b : {kOptionsButton, kBackButton, kMusicButton, kSaveButton, kExitButton}) {
    SetEntry(b.entry, kButtonFace);
  }
  // This copies the palette, so the comparison at the end covers every entry, the flashed one
  // included.
  const auto before = machine_.vga.Dac();
  Watch(kMusicButton.entry);
  FlashButton(kMusicButton.entry);
  EXPECT_EQ(probe_.steps.size(), 74u);
  EXPECT_EQ(machine_.vga.Dac(), before);
}

// A pulse is kSaveFailedSteps writes towards red and as many back. Full red is therefore expected
// at index steps - 1 of each pulse, and the button face at the pulse's last index. The list of
// reds has to match exactly, so a third pulse or a red held for two writes would fail.
TEST_F(ButtonBarFlashTest, SaveFailedSignGlowsTheSaveButtonRedTwiceAndLeavesThePaletteAsItWas) {
  for (const BarButton& b : {kOptionsButton, kBackButton, kMusicButton, kSaveButton, kExitButton}) {
    SetEntry(b.entry, kButtonFace);
  }
  const auto before = machine_.vga.Dac();
  Watch(kSaveButton.entry);
  FlashSaveFailed();
  EXPECT_EQ(machine_.vga.Dac(), before);
  const size_t steps = kSaveFailedSteps;
  const size_t pulse = 2 * steps;
  ASSERT_EQ(probe_.steps.size(), size_t{kSaveFailedPulses} * pulse);
  std::vector<size_t> reds;
  for (size_t i = 0; i < probe_.steps.size(); ++i) {
    if (probe_.steps[i] == kSaveFailedRed) reds.push_back(i);
  }
  EXPECT_EQ(reds, (std::vector<size_t>{steps - 1, pulse + steps - 1}));
  EXPECT_EQ(probe_.steps[pulse - 1], kButtonFace);
  EXPECT_EQ(probe_.steps.back(), kButtonFace);
  // On the way the red only rises and the blue only falls.
  for (size_t i = 1; i < steps; ++i) {
    EXPECT_GE(probe_.steps[i][0], probe_.steps[i - 1][0]) << i;
    EXPECT_LE(probe_.steps[i][2], probe_.steps[i - 1][2]) << i;
  }
}

// From red 28 the way up writes 27 to 63, which is 37 values, and the way down writes 63 to 27,
// another 37. The ramp starts one below the entry's value and ends there, which leaves 27 where 28
// was. Both calls follow a single Watch, so their steps lie in one list.
TEST_F(ButtonBarFlashTest, ArrowsRampTheirOwnEntryAndAreLeftOneStepDarker) {
  struct Case {
    Arrow arrow;
    uint8_t entry;
    uint8_t other;
  };
  for (const Case c : {Case{Arrow::Next, 9, 8}, Case{Arrow::Previous, 8, 9}}) {
    // Both entries are set again for each case, since the case before left its own arrow at 27.
    SetEntry(8, {28, 0, 0});
    SetEntry(9, {28, 0, 0});
    Watch(c.entry);
    FlashArrow(c.arrow, FlashDirection::Up);
    FlashArrow(c.arrow, FlashDirection::Down);
    ASSERT_EQ(probe_.steps.size(), 74u);
    for (int i = 0; i < 37; ++i) {
      EXPECT_EQ(probe_.steps[i], (Rgb{static_cast<uint8_t>(27 + i), 0, 0}));
      EXPECT_EQ(probe_.steps[37 + i], (Rgb{static_cast<uint8_t>(63 - i), 0, 0}));
    }
    EXPECT_EQ(Entry(c.entry), (Rgb{27, 0, 0}));
    EXPECT_EQ(Entry(c.other), (Rgb{28, 0, 0}));
  }
}

// The 640×480 16-colour screen, read and written straight in the card's four planes.
class ButtonBarScreenTest : public testing::MachineTest {
 protected:
  void SetUp() override { InitGraph(kVgaDriver, kVgaHiMode, ""); }

  int Pixel(int x, int y) { return testing::PlanarPixel(machine().vga, x, y); }
  // Sets every pixel without going through the drawing routines, so that a fault in those can't
  // hide in the test picture. Memory holds the four planes side by side for each offset: pixel
  // (10, 1) has offset 81 and mask 0x20, and its plane 0 byte is memory[324].
  void Paint(const std::function<int(int, int)>& colourAt) {
    auto& memory = machine().vga.MutableMemory();
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const size_t offset = static_cast<size_t>(y * 80 + x / 8);
        const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
        const int colour = colourAt(x, y);
        for (int plane = 0; plane < 4; ++plane) {
          uint8_t& byte = memory[4 * offset + plane];
          // Zero bits are cleared as well as one bits set, so nothing of the earlier picture shows
          // through.
          byte = ((colour >> plane) & 1) ? (byte | bit) : (byte & ~bit);
        }
      }
    }
  }
  using Screen = std::vector<int>;
  Screen Shot() {
    Screen s(kScreenWidth * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) s[y * kScreenWidth + x] = Pixel(x, y);
    }
    return s;
  }
  // `image` drawn into `s` at (x, y), clipped to the screen.
  static void Overlay(Screen& s, const Image& image, int x, int y) {
    // Only the right and bottom edges are clipped; x and y must not be negative.
    for (int row = 0; row < image.height && y + row < kScreenHeight; ++row) {
      for (int col = 0; col < image.width && x + col < kScreenWidth; ++col) {
        s[(y + row) * kScreenWidth + x + col] = image.pixels[row * image.width + col];
      }
    }
  }
};

// Every sprite has its table rectangle's size (the row below the screen left out) and holds the
// pixels that `expected` gives for the rectangle.
void ExpectSpritesHold(const std::function<int(int, int)>& expected) {
  for (int i = 0; i < kSpriteCount; ++i) {
    const SpriteRect& r = kSpriteRects[i];
    // Table rows and Sprite values share one numbering, so the same index picks the rectangle and
    // its image.
    const Image& image = SpriteImage(static_cast<Sprite>(i));
    const int lastRow = std::min(r.y2, kScreenHeight - 1);
    ASSERT_EQ(image.width, r.x2 - r.x1 + 1) << i;
    ASSERT_EQ(image.height, lastRow - r.y1 + 1) << i;
    for (int y = r.y1; y <= lastRow; ++y) {
      for (int x = r.x1; x <= r.x2; ++x) {
        ASSERT_EQ(image.pixels[(y - r.y1) * image.width + (x - r.x1)], expected(x, y))
            << "sprite " << i << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(ButtonBarScreenTest, CaptureTakesTheTableRectanglesWithTheRowBelowTheScreenLeftOut) {
  // Neighbours differ by 7 across and by 3 down, modulo 16, so a capture shifted by one column or
  // one row can't match.
  Paint([](int x, int y) { return (x * 7 + y * 3) % 16; });
  CaptureInterfaceSprites();
  ExpectSpritesHold([this](int x, int y) { return Pixel(x, y); });
  EXPECT_EQ(SpriteImage(Sprite::BarStrip).height, 65);
  // The normal options and music buttons are drawn from rows 421 and 420, so heights of 59 and 60
  // end exactly on row 479, the last one.
  EXPECT_EQ(SpriteImage(Sprite::BtnOptionsUp).height, 59);
  EXPECT_EQ(SpriteImage(Sprite::BtnMusicUp).height, 60);
}

// Bars include both corners, and where they overlap a pixel simply stays black. With the header
// hidden, (300, 110) lies in none of the three bars and keeps colour 5, while (600, 130) lies in
// the last one. With it shown, every row above 142 is kept.
TEST_F(ButtonBarScreenTest, ClearTextAreaBlackensItsBarsForEitherHeaderStateAndSendsThePenHome) {
  struct Case {
    bool headerShown;
    std::vector<SpriteRect> bars;
  };
  const std::vector<Case> cases = {
      {false, {{500, 120, 540, 140}, {0, 108, 280, 140}, {0, 125, 639, 414}}},
      {true, {{0, 142, 639, 414}}},
  };
  for (const Case& c : cases) {
    SetFillStyle(kSolidFill, 5);
    Bar(0, 0, 639, 479);
    // A fill colour other than black is left set, so the routine has to choose black itself; the
    // odd pen position likewise shows that the pen is really moved.
    SetFillStyle(kSolidFill, 3);
    Records().buttonBar.HeaderShown = c.headerShown;
    Records().buttonBar.penX = 321;
    Records().buttonBar.penY = -4;
    ClearTextArea();
    EXPECT_EQ(Records().buttonBar.penX, 0);
    EXPECT_EQ(Records().buttonBar.penY, 130);
    EXPECT_EQ(Records().buttonBar.HeaderShown, c.headerShown);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool inBar = std::any_of(c.bars.begin(), c.bars.end(), [&](const SpriteRect& r) {
          return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
        });
        ASSERT_EQ(Pixel(x, y), inBar ? 0 : 5) << c.headerShown << " at " << x << "," << y;
      }
    }
  }
}

// The expected screen is the one before with the case's sprites laid over it in order. For
// options, the pressed sprite starts at x 71 and the normal one at 75, so columns 71 to 74 keep
// pressed pixels; for back, rows 419 and 420 stay, because the normal sprite starts at 421.
TEST_F(ButtonBarScreenTest, ButtonAnimationsLeaveThePressedSpritesLeftoversStanding) {
  struct Step {
    Sprite sprite;
    int x, y;
  };
  struct Case {
    const char* name;
    void (*press)();
    std::vector<Step> steps;
    SpriteRect leftover;  // pixels the normal sprite does not restore; empty when x1 > x2
  };
  const std::vector<Case> cases = {
      {"options",
       PressOptionsButton,
       {{Sprite::BtnOptionsDown, 71, 421}, {Sprite::BtnOptionsUp, 75, 421}},
       {71, 421, 74, 478}},
      {"back",
       PressBackButton,
       {{Sprite::BtnBackDown, 211, 419}, {Sprite::BtnBackUp, 204, 421}},
       {211, 419, 256, 420}},
      {"music",
       PressMusicButton,
       {{Sprite::BtnMusicDown, 290, 420}, {Sprite::BtnMusicUp, 290, 420}},
       {361, 420, 370, 478}},
      {"save on", SaveButtonOn, {{Sprite::BtnSaveOn, 380, 421}}, {1, 0, 0, 0}},
      {"save off", SaveButtonOff, {{Sprite::BtnSaveOff, 380, 421}}, {1, 0, 0, 0}},
      {"exit",
       PressExitButton,
       {{Sprite::BtnExitDown, 456, 421}, {Sprite::BtnExitUp, 452, 421}},
       {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Each case paints and captures afresh, since the press before it has changed the screen the
    // sprites come from.
    Paint([](int x, int y) { return (x * 7 + y * 3) % 16; });
    CaptureInterfaceSprites();
    const Screen before = Shot();
    Screen want = before;
    for (const Step& s : c.steps) Overlay(want, SpriteImage(s.sprite), s.x, s.y);
    const auto dac = machine().vga.Dac();
    c.press();
    const Screen after = Shot();
    // The whole screen is compared, so a stray write anywhere else fails too.
    ASSERT_EQ(after, want) << c.name;
    EXPECT_EQ(machine().vga.Dac(), dac) << c.name;
    int changed = 0;
    for (int y = c.leftover.y1; y <= c.leftover.y2; ++y) {
      for (int x = c.leftover.x1; x <= c.leftover.x2; ++x) {
        const size_t at = static_cast<size_t>(y * kScreenWidth + x);
        changed += after[at] != before[at];
      }
    }
    // Shows that the leftover strip really differs from the original picture; without it the case
    // could pass where both sprites happen to look alike.
    if (c.leftover.x1 <= c.leftover.x2) {
      EXPECT_GT(changed, 0) << c.name;
    }
  }
}

TEST_F(ButtonBarScreenTest, LoadInterfaceSpritesCapturesTheDemoSheetAndClearsThePageArea) {
  // The folder becomes the current one before the demo files are made, and it has to outlive the
  // load.
  testing::TempWorkDir dir("tl2_button_bar");
  std::string error;
  ASSERT_TRUE(kit::MakeDemoMagazine(dir.path(), error)) << error;
  // Set to true so that the false found afterwards must come from the load.
  Records().buttonBar.HeaderShown = true;
  LoadInterfaceSprites();
  const kit::IndexedImage sheet = kit::DemoSpriteSheet();
  // The sprites must match the sheet itself, not the screen, whose page area has been blackened by
  // now.
  ExpectSpritesHold([&sheet](int x, int y) { return int{sheet.pixels[y * sheet.width + x]}; });
  EXPECT_FALSE(Records().buttonBar.HeaderShown);
  EXPECT_EQ(Pixel(320, 300), 0);
  // The header and the bar stay as the sheet has them.
  for (const auto& [x, y] : {std::pair{300, 50}, std::pair{100, 440}, std::pair{600, 479}}) {
    EXPECT_EQ(Pixel(x, y), sheet.pixels[y * sheet.width + x]) << x << "," << y;
  }
}

}  // namespace
}  // namespace tl2
