#include "ui/options_panel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "contents/contents_screen.h"
#include "music/module_player.h"
#include "music/music_control.h"
#include "platform/headless/script.h"
#include "platform/json_writer.h"
#include "records/records.h"
#include "toolkit/button_bar.h"
#include "toolkit/colour_roles.h"
#include "toolkit/graphics_surface.h"
#include "toolkit/mouse_input.h"
#include "toolkit/palette_timing.h"
#include "ui/credits.h"

namespace tl2 {
namespace {

constexpr int16_t kCard = 1;
constexpr int16_t kSpeaker = kDeviceSpeaker;
constexpr int16_t kNoSound = kDeviceNone;
// The channels are set to this before the input, so that any volume the panel sets shows.
constexpr int kUntouchedVolume = 7;

constexpr int kVolumeKnobX = 196;
constexpr int kMixKnobX = 306;
constexpr int kLevelKnobX = 406;

struct Start {
  int16_t device = kCard;
  int16_t mixRate = 10010;
  int16_t volume = 150;
  uint8_t level = 20;  // entry 13 is (level, level + 10, level + 15)
  int16_t musicFadedOut = 0;
  bool mouse = true;
  uint8_t pointerChoice = 1;
  int pointX = -1;  // the pointer stands here before the input, with no movement noted
  int pointY = 0;
  bool clickBeforeOpening = false;  // a click there before the panel is drawn
};

// A sprite at its place, or (no sprite) a switch's place left black.
struct Shown {
  std::optional<Sprite> sprite;
  int x;
  int y;
};

struct Expect {
  int16_t mixRate = 10010;
  int16_t volume = 150;
  uint8_t level = 20;
  uint8_t moduleChoice = 1;
  uint8_t pointerChoice = 1;
  uint8_t pointerShape = kPointerMouseShape;
  int playerRate = 0;  // 0: nothing plays (the module is stopped before the input)
  int channelVolume = kUntouchedVolume;
  int shownRate = 0;  // 0: no rate beside the mixing slider
  std::vector<Shown> shown{};
  uint8_t leftPressed = 0;  // after the input
};

struct Case {
  const char* name;
  Start setup;
  std::string script;
  Expect expect;
};

Shown Knob(int x, int row) {
  return {Sprite::SliderKnob, x, row};
}

// The panel over the demo magazine's contents screen, with the music, the mouse and entry 13 set
// up as each case says.
class OptionsPanelTest : public testing::ContentsScreenTest {
 protected:
  void Prepare(const Start& s) {
    Config& config = Records().config;
    config.soundDevice = s.device;
    config.mixRate = s.mixRate;
    config.volume = s.volume;
    ProgramState& state = Records().state;
    state.soundAvailable = s.device != kNoSound;
    state.musicOn = state.soundAvailable;
    state.moduleName = kBackgroundModule1;
    state.pointerChoice = s.pointerChoice;
    InitPlayer();
    if (state.soundAvailable) StartBackgroundMusic();
    state.musicFadedOut = s.musicFadedOut;
    SetDacEntry(s.level, s.level + 10, s.level + 15, kEntryColour, 0);
    if (s.mouse) {
      DetectMouse();
      InstallMouse();
      HidePointer();  // as the caller leaves it
    } else {
      Records().mouse.mouseAbsent = 1;
    }
  }

  // The commands start once the clock has passed the work done so far.
  void SetScript(const std::string& script) {
    const int64_t startMs = machine().Now() / 1'000'000 + 1;
    std::vector<pc::ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(pc::ParseScript("wait " + std::to_string(startMs) + "\n" + script, commands, error))
        << error;
    host().SetScript(std::move(commands));
  }

  // Carries out `script` while the panel's loop runs; false once the panel was left.
  bool Drive(const std::string& script) {
    SetScript(script);
    while (!host().ScriptDone()) {
      if (!OptionsPanelPass(panel_)) return false;
    }
    return true;
  }

  static std::string PlayerState() {
    pc::JsonWriter writer;
    writer.BeginObject();
    WritePlayerState(writer);
    writer.EndObject();
    return writer.Text();
  }

  static std::array<uint8_t, 3> Entry13() {
    GetDacEntry(kEntryColour);
    return Records().palette.LastReadColour;
  }

  ::testing::AssertionResult Shows(const Shown& shown) {
    const Image& image = SpriteImage(shown.sprite.value_or(Sprite::SwitchUp));
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const int want = shown.sprite ? image.pixels[static_cast<size_t>(y * image.width + x)] : 0;
        if (Pixel(shown.x + x, shown.y + y) != want) {
          return ::testing::AssertionFailure()
                 << "sprite " << (shown.sprite ? static_cast<int>(*shown.sprite) : -1) << " at "
                 << shown.x << "," << shown.y << ": pixel +" << x << ",+" << y << " differs";
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  bool Blank(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (Pixel(x, y) != 0) return false;
      }
    }
    return true;
  }

  // The number and its unit as the panel writes them, compared with a drawing made here.
  bool RateShows(int rate) {
    const Image before = GetImage(290, 240, 361, 252);
    SetFillStyle(kEmptyFill, 0);
    Bar(290, 240, 361, 252);
    SetColor(13);
    OutTextXY(290, 240, std::to_string(rate));
    OutTextXY(338, 240, "KHz");
    return GetImage(290, 240, 361, 252).pixels == before.pixels;
  }

  void Check(const Case& c) {
    const Expect& e = c.expect;
    const Config& config = Records().config;
    EXPECT_EQ(config.mixRate, e.mixRate);
    EXPECT_EQ(config.volume, e.volume);
    EXPECT_EQ(Entry13()[0], e.level);
    EXPECT_EQ(Records().state.moduleChoice, e.moduleChoice);
    EXPECT_EQ(Records().state.pointerChoice, e.pointerChoice);
    EXPECT_EQ(Records().mouse.pointerShape, e.pointerShape);
    EXPECT_EQ(Records().mouseState.leftPressed, e.leftPressed);
    const std::string player = PlayerState();
    if (e.playerRate == 0) {
      EXPECT_NE(player.find("\"playing\":false"), std::string::npos) << player;
    } else {
      const std::string module = BackgroundModuleName(e.moduleChoice);
      const std::string playing = "\"playing\":true,\"device\":" + std::to_string(c.setup.device) +
                                  ",\"module\":\"" + module +
                                  "\",\"rate\":" + std::to_string(e.playerRate);
      EXPECT_NE(player.find(playing), std::string::npos) << player;
    }
    const std::string volumes = std::to_string(e.channelVolume);
    EXPECT_NE(player.find("\"channelVolumes\":[" + volumes + "," + volumes + "," + volumes + "," +
                          volumes + "]"),
              std::string::npos)
        << player;
    if (e.shownRate == 0) {
      EXPECT_TRUE(Blank(290, 240, 361, 252));
    } else {
      EXPECT_TRUE(RateShows(e.shownRate));
    }
    for (const Shown& shown : e.shown) EXPECT_TRUE(Shows(shown));
  }

  // The options button's pressed picture reaches four columns left of the one in the bar: they
  // show whether the button was pressed since they were blackened.
  void BlackenLeftOfOptionsButton() {
    SetFillStyle(kEmptyFill, 0);
    Bar(71, 421, 74, 478);
  }
  ::testing::AssertionResult OptionsButtonWasPressed() {
    const Image& down = SpriteImage(Sprite::BtnOptionsDown);
    bool drawn = false;
    for (int y = 0; y < down.height; ++y) {
      for (int x = 0; x < 4; ++x) {
        const int want = down.pixels[static_cast<size_t>(y * down.width + x)];
        if (Pixel(71 + x, 421 + y) != want) return ::testing::AssertionFailure() << "not pressed";
        drawn = drawn || want != 0;
      }
    }
    if (!drawn) return ::testing::AssertionFailure() << "the pressed picture is black there";
    return ::testing::AssertionSuccess();
  }

  void ExpectLeft(uint8_t level) {
    BlackenLeftOfOptionsButton();
    LeaveOptionsPanel(panel_);
    EXPECT_TRUE(OptionsButtonWasPressed());
    EXPECT_EQ(Records().config.colourLevel, level);
    EXPECT_TRUE(Blank(0, 142, 639, 414));
    EXPECT_EQ(Records().mouseState.leftPressed, 0);
  }

  // The sprites and the catalogue stay; the rest starts afresh for each case.
  static void ResetPanelRecords() {
    SystemRecords& records = Records();
    records.config = Config{};
    records.state = ProgramState{};
    records.mouseState = MouseState{};
    records.mouse = MouseRecords{};
  }

  void Run(const Case& c) {
    SCOPED_TRACE(c.name);
    ResetPanelRecords();
    Prepare(c.setup);
    if (c.setup.clickBeforeOpening) {
      machine().mouse.HostMoveTo(c.setup.pointX, c.setup.pointY);
      machine().mouse.HostButton(true, true);
      machine().mouse.HostButton(true, false);
    }
    BlackenLeftOfOptionsButton();
    DrawOptionsPanel(panel_);
    EXPECT_TRUE(OptionsButtonWasPressed());
    StopModule();
    SetChannelVolumes(kUntouchedVolume, kUntouchedVolume, kUntouchedVolume, kUntouchedVolume);
    if (c.setup.pointX >= 0 && !c.setup.clickBeforeOpening) {
      machine().mouse.HostMoveTo(c.setup.pointX, c.setup.pointY);
      Records().mouseState.mouseMoved = 0;
    }
    ASSERT_TRUE(Drive(c.script)) << "the panel was left";
    Check(c);
    ASSERT_FALSE(Drive("key F1"));
    EXPECT_EQ(Records().state.lastKey, 59);
    ExpectLeft(c.expect.level);
    RestoreMouse();
    StopModule();
  }

  OptionsPanel panel_;
};

std::string Moves(int x, int y, int times) {
  std::string script;
  for (int i = 0; i < times; ++i)
    script += "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
  return script;
}

TEST_F(OptionsPanelTest, ControlsFollowKeysClicksAndDragsWithinTheirLimits) {
  const Shown moduleSwitchDown{Sprite::SwitchDown, 500, 150};
  const Shown pointerSwitchDown{Sprite::SwitchDown, 91, 150};
  const std::vector<Shown> soundOff{{Sprite::SliderOff, 195, 147},
                                    {Sprite::SliderOff, 300, 147},
                                    {Sprite::SwitchOff, 500, 150},
                                    {Sprite::LabelVolume, 190, 125},
                                    {Sprite::LabelMix, 313, 125}};
  std::vector<Shown> soundOffPointerDown = soundOff;
  soundOffPointerDown.push_back(pointerSwitchDown);
  const std::string soundKeys = "type -+[]`\nclick 520 170\n";
  const std::vector<Case> cases{
      {"on entry",
       {},
       "",
       {.shown = {{Sprite::SwitchUp, 500, 150},
                  {Sprite::SwitchUp, 91, 150},
                  {Sprite::LabelVolume, 190, 125},
                  {Sprite::LabelMix, 313, 125},
                  {Sprite::LabelLevel, 393, 125},
                  {Sprite::LabelModule1, 507, 130},
                  {Sprite::LabelModule2, 500, 220},
                  {Sprite::LabelPointer1, 100, 130},
                  {Sprite::LabelPointer2, 100, 220},
                  Knob(kVolumeKnobX, 163),
                  Knob(kMixKnobX, 207),
                  Knob(kLevelKnobX, 193)}}},
      {"[ once from 10010",
       {},
       "type [",
       {.mixRate = 9671,
        .playerRate = 9671,
        .channelVolume = 150,
        .shownRate = 9671,
        .shown = {Knob(kMixKnobX, 208)}}},
      {"[ five times from 10010",
       {},
       "type [[[[[",
       {.mixRate = 8315,
        .playerRate = 8315,
        .channelVolume = 150,
        .shownRate = 8315,
        .shown = {Knob(kMixKnobX, 212)}}},
      {"[ six times from 10010 stops at 7995",
       {},
       "type [[[[[[",
       {.mixRate = 7995,
        .playerRate = 7995,
        .channelVolume = 150,
        .shownRate = 7995,
        .shown = {Knob(kMixKnobX, 212)}}},
      {"[ at 7995 keeps it and restarts the module",
       {.mixRate = 7995},
       "type [",
       {.mixRate = 7995, .playerRate = 7995, .channelVolume = 150, .shownRate = 7995}},
      {"] on a card from 25025",
       {.mixRate = 25025},
       "type ]]",
       {.mixRate = 22233,
        .playerRate = 22233,
        .channelVolume = 150,
        .shownRate = 22233,
        .shown = {Knob(kMixKnobX, 170)}}},
      {"] on the speaker reaches 30030",
       {.device = kSpeaker, .mixRate = 29352},
       "type ]]]",
       {.mixRate = 30030,
        .playerRate = 30030,
        .channelVolume = 150,
        .shownRate = 30030,
        .shown = {Knob(kMixKnobX, 147)}}},
      {"- at 0 keeps 0",
       {.volume = 0},
       "type -",
       {.volume = 0, .channelVolume = 0, .shown = {Knob(kVolumeKnobX, 213)}}},
      {"+ at 195 keeps 195",
       {.volume = 195},
       "type +",
       {.volume = 195, .channelVolume = 195, .shown = {Knob(kVolumeKnobX, 148)}}},
      {"+ and - step by three",
       {},
       "type ++-",
       {.volume = 153, .channelVolume = 153, .shown = {Knob(kVolumeKnobX, 162)}}},
      {", once blue is 63",
       {.level = 48},
       "type ,",
       {.level = 48, .shown = {Knob(kLevelKnobX, 165)}}},
      {". once red is 0", {.level = 0}, "type .", {.level = 0, .shown = {Knob(kLevelKnobX, 213)}}},
      {", and . step the brightness",
       {},
       "type ,,.",
       {.level = 21, .shown = {Knob(kLevelKnobX, 192)}}},
      {"no sound: only brightness, pointer and F1 work",
       {.device = kNoSound},
       soundKeys + "type ,\nkey Tab",
       {.level = 21,
        .pointerChoice = 2,
        .pointerShape = kPointerArrowShape,
        .shown = soundOffPointerDown,
        .leftPressed = 1}},
      {"music faded out: the sound controls are off",
       {.musicFadedOut = 1},
       soundKeys + "move 213 170\npress\n" + Moves(213, 150, 3) + "release",
       {.shown = soundOff, .leftPressed = 1}},
      {"no mouse shows the cobweb",
       {.mouse = false},
       "",
       {.shown = {{Sprite::SwitchOff, 91, 150}}}},
      {"no mouse: Tab draws the real switch and flips the shape",
       {.mouse = false},
       "key Tab",
       {.pointerChoice = 2, .pointerShape = kPointerArrowShape, .shown = {pointerSwitchDown}}},
      {"no mouse: Tab twice brings the first shape back",
       {.mouse = false},
       "key Tab\nkey Tab",
       {.shown = {{Sprite::SwitchUp, 91, 150}}}},
      {"no mouse with the second shape: no switch",
       {.mouse = false, .pointerChoice = 2},
       "",
       {.pointerChoice = 2, .shown = {{std::nullopt, 91, 150}}}},
      {"a pending click is taken on the module switch",
       {},
       "click 300 380\nmove 520 170",
       {.moduleChoice = 2, .playerRate = 10010, .channelVolume = 150, .shown = {moduleSwitchDown}}},
      {"backquote switches the module",
       {},
       "type `",
       {.moduleChoice = 2, .playerRate = 10010, .channelVolume = 150, .shown = {moduleSwitchDown}}},
      {"a click on the pointer switch",
       {},
       "click 110 170",
       {.pointerChoice = 2, .pointerShape = kPointerArrowShape, .shown = {pointerSwitchDown}}},
      {"clicks on the switches' far corners",
       {},
       "click 144 203\nclick 501 151",
       {.moduleChoice = 2,
        .pointerChoice = 2,
        .pointerShape = kPointerArrowShape,
        .playerRate = 10010,
        .channelVolume = 150,
        .shown = {moduleSwitchDown, pointerSwitchDown}}},
      {"Tab toggles the pointer twice",
       {},
       "key Tab\nkey Tab",
       {.shown = {{Sprite::SwitchUp, 91, 150}}}},
      {"a click from before the panel opened is dropped",
       {.pointX = 520, .pointY = 170, .clickBeforeOpening = true},
       "wait 100",
       {}},
      {"a press on the knob's top row misses it",
       {},
       "click 213 163\nmove 520 170",
       {.moduleChoice = 2, .playerRate = 10010, .channelVolume = 150, .shown = {moduleSwitchDown}}},
      {"a press twenty rows below the knob's top misses it",
       {},
       "click 213 183\nmove 520 170",
       {.moduleChoice = 2, .playerRate = 10010, .channelVolume = 150, .shown = {moduleSwitchDown}}},
      {"a short press on the mixing knob restarts at the same rate",
       {},
       "click 320 215\nmove 520 170",
       {.playerRate = 10010, .channelVolume = 150, .shown = {Knob(kMixKnobX, 207)}}},
      {"a press held still on the mixing knob restarts at the same rate",
       {.pointX = 320, .pointY = 215},
       "press\nwait 100\nrelease",
       {.playerRate = 10010, .channelVolume = 150, .shown = {Knob(kMixKnobX, 207)}}},
      {"a short press on the volume knob changes nothing",
       {},
       "click 213 170\nmove 520 170",
       {.shown = {Knob(kVolumeKnobX, 163)}}},
      {"a short press on the brightness knob stays pending",
       {},
       "click 420 200\nmove 520 170",
       {.moduleChoice = 2, .playerRate = 10010, .channelVolume = 150, .shown = {moduleSwitchDown}}},
      {"dragging the volume knob",
       {},
       "move 213 170\npress\n" + Moves(213, 100, 5) + "release\nmove 520 170",
       {.volume = 162, .channelVolume = 162, .shown = {Knob(kVolumeKnobX, 159)}}},
      {"the mixing slider stops at 22233 on a card",
       {},
       "move 320 215\npress\n" + Moves(320, 100, 50) + "release",
       {.mixRate = 22233,
        .playerRate = 22233,
        .channelVolume = 150,
        .shownRate = 22233,
        .shown = {Knob(kMixKnobX, 170)}}},
      {"the mixing slider reaches 29352 on the speaker",
       {.device = kSpeaker, .mixRate = 22233},
       "move 320 180\npress\n" + Moves(320, 100, 30) + "release",
       {.mixRate = 29352,
        .playerRate = 29352,
        .channelVolume = 150,
        .shownRate = 29352,
        .shown = {Knob(kMixKnobX, 149)}}},
      {"the mixing slider down to 7995",
       {},
       "move 320 215\npress\n" + Moves(320, 400, 10) + "release",
       {.mixRate = 7995,
        .playerRate = 7995,
        .channelVolume = 150,
        .shownRate = 7995,
        .shown = {Knob(kMixKnobX, 212)}}},
      {"dragging the brightness knob down to its end",
       {},
       "move 420 200\npress\n" + Moves(420, 400, 30) + "release",
       {.level = 1, .shown = {Knob(kLevelKnobX, 212)}}},
  };
  for (const Case& c : cases) Run(c);
}

TEST_F(OptionsPanelTest, ClickOnTheOptionsButtonLeaves) {
  Prepare({});
  DrawOptionsPanel(panel_);
  // Beside the button, and just above it; the press stays pending meanwhile.
  EXPECT_TRUE(Drive("click 75 440\nclick 190 440\nclick 100 406"));
  EXPECT_FALSE(Drive("click 189 407"));
  ExpectLeft(20);
}

TEST_F(OptionsPanelTest, CreditsStandInTheirColours) {
  Prepare({});
  DrawOptionsPanel(panel_);
  for (int line = 1; line <= kCreditLineCount; ++line) {
    const CreditLine credit = Credit(line);
    const int x2 = credit.x + 8 * static_cast<int>(credit.text.size()) - 1;
    const Image drawn = GetImage(credit.x, credit.y, x2, credit.y + 7);
    SetFillStyle(kEmptyFill, 0);
    Bar(credit.x, credit.y, x2, credit.y + 7);
    SetColor(credit.colour);
    OutTextXY(credit.x, credit.y, credit.text);
    EXPECT_EQ(GetImage(credit.x, credit.y, x2, credit.y + 7).pixels, drawn.pixels) << line;
    EXPECT_FALSE(Blank(credit.x, credit.y, x2, credit.y + 7)) << line;
  }
}

// The colour of the text follows the knob while the button is still down.
TEST_F(OptionsPanelTest, BrightnessDragChangesTheTextColourLive) {
  Prepare({.device = kNoSound});
  DrawOptionsPanel(panel_);
  SetScript("move 420 200\npress\n" + Moves(420, 150, 4));
  const int rc = pc::RunProgram(machine(), [this] {
    while (OptionsPanelPass(panel_)) {
    }
  });
  EXPECT_EQ(rc, 124);  // stopped while the drag waits for the button to go up
  EXPECT_EQ(Records().mouseState.leftPressed, 1);
  // One row down towards the press, then four up: 20 − 1 + 4.
  EXPECT_EQ(Entry13(), (std::array<uint8_t, 3>{23, 33, 38}));
  EXPECT_TRUE(Shows(Knob(kLevelKnobX, 190)));
  EXPECT_TRUE(Blank(290, 240, 361, 252));
}

}  // namespace
}  // namespace tl2
