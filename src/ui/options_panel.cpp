#include "ui/options_panel.h"

#include <algorithm>
#include <string>

#include "music/module_player.h"
#include "music/music_control.h"
#include "platform/services.h"
#include "records/records.h"
#include "toolkit/button_bar.h"
#include "toolkit/colour_roles.h"
#include "toolkit/graphics_surface.h"
#include "toolkit/key_codes.h"
#include "toolkit/mouse_input.h"
#include "toolkit/palette_timing.h"
#include "ui/credits.h"

namespace tl2 {
namespace {

// A knob's top row is this far above its value's zero; the rows run upwards as the value grows.
constexpr int kKnobBaseRow = 213;
constexpr int kVolumeStep = 3;
constexpr int kLowestVolume = 0;
constexpr int kHighestVolume = 195;
constexpr int kMixRowOrigin = 7656;  // the rate one row below the lowest knob row
// A press takes a knob strictly inside this many rows below its top.
constexpr int kKnobPressRows = 20;

struct Place {
  int x, y;
};

struct Slider {
  int knobColumn;
  int firstPressColumn, lastPressColumn;
  int topDragRow, bottomDragRow;
  Sprite label;
  Place labelAt;
  Place trackAt;
};

constexpr Slider kVolumeSlider{196,        197,       229, 149, 212, Sprite::LabelVolume,
                               {190, 125}, {210, 145}};
constexpr Slider kMixSlider{306, 307, 339, 149, 212, Sprite::LabelMix, {313, 125}, {320, 145}};
constexpr Slider kLevelSlider{406, 407, 439, 165, 212, Sprite::LabelLevel, {393, 125}, {420, 145}};
// A sound card is not asked to mix faster than the card's highest panel rate.
constexpr int kCardMixTopRow = 170;
constexpr Place kVolumeOffAt{195, 147};
constexpr Place kMixOffAt{300, 147};

struct Area {
  int x1, y1, x2, y2;
};
constexpr Place kModuleSwitchAt{500, 150};
constexpr Place kPointerSwitchAt{91, 150};
constexpr Area kModuleSwitchArea{501, 151, 553, 203};
constexpr Area kPointerSwitchArea{92, 151, 144, 203};
constexpr Area kLeaveArea{76, 407, 189, kScreenHeight - 1};
constexpr Place kModule1LabelAt{507, 130};
constexpr Place kModule2LabelAt{500, 220};
constexpr Place kPointer1LabelAt{100, 130};
constexpr Place kPointer2LabelAt{100, 220};

constexpr Area kRateArea{290, 240, 350, 252};
constexpr Place kRateUnitAt{338, 240};

enum class Knob : uint8_t { Volume, Mix, Level };

MouseState& MouseEvents() {
  return Records().mouseState;
}

Config& Settings() {
  return Records().config;
}

// The volume and mixing sliders and the module switch work only while there is music to steer.
bool ControlsOn() {
  const ProgramState& state = Records().state;
  return state.soundAvailable && state.musicFadedOut == 0;
}

void Draw(Sprite sprite, Place at) {
  DrawSprite(sprite, at.x, at.y);
}

const Slider& SliderOf(Knob knob) {
  switch (knob) {
    case Knob::Volume:
      return kVolumeSlider;
    case Knob::Mix:
      return kMixSlider;
    default:
      return kLevelSlider;
  }
}

int& KnobRowOf(OptionsPanel& panel, Knob knob) {
  switch (knob) {
    case Knob::Volume:
      return panel.volumeKnobRow;
    case Knob::Mix:
      return panel.mixKnobRow;
    default:
      return panel.levelKnobRow;
  }
}

int TopDragRow(Knob knob) {
  const int device = Settings().soundDevice;
  if (knob == Knob::Mix && device != kDeviceSpeaker && device != kDeviceNone) {
    return kCardMixTopRow;
  }
  return SliderOf(knob).topDragRow;
}

void DrawKnob(Knob knob, int row) {
  DrawSprite(Sprite::SliderKnob, SliderOf(knob).knobColumn, row);
}

bool Inside(const Area& area, int x, int y) {
  return x >= area.x1 && x <= area.x2 && y >= area.y1 && y <= area.y2;
}

bool PressOnKnob(Knob knob, int knobRow) {
  const MouseState& mouse = MouseEvents();
  const Slider& slider = SliderOf(knob);
  return mouse.leftPressed == 1 && mouse.mouseX >= slider.firstPressColumn &&
         mouse.mouseX <= slider.lastPressColumn && mouse.mouseY > knobRow &&
         mouse.mouseY < knobRow + kKnobPressRows;
}

bool ClickIn(const Area& area) {
  const MouseState& mouse = MouseEvents();
  return mouse.leftPressed == 1 && Inside(area, mouse.mouseX, mouse.mouseY);
}

// The knob rows a value gives.
int VolumeKnobRow(int volume) {
  return kKnobBaseRow - volume / kVolumeStep;
}

int MixKnobRow(int mixRate) {
  return kKnobBaseRow - (mixRate - kMixRowOrigin) / kRateStep;
}

int LevelKnobRow(int red) {
  return kKnobBaseRow - red;
}

// --- the values behind the sliders ---

void ApplyVolume(int volume) {
  Settings().volume = static_cast<int16_t>(volume);
  SetVolumeSetting(volume);
}

void ApplyRate(int rate) {
  Settings().mixRate = static_cast<int16_t>(rate);
  SetRateSetting(rate);
}

// Only after a change: the panel opens without the number.
void ShowRate() {
  SetFillStyle(kEmptyFill, kBackgroundColour);
  Bar(kRateArea.x1, kRateArea.y1, kRateArea.x2, kRateArea.y2);
  SetColor(kEntryColour);
  OutTextXY(kRateArea.x1, kRateArea.y1, std::to_string(Settings().mixRate));
  OutTextXY(kRateUnitAt.x, kRateUnitAt.y, "KHz");
}

void ReadLevel(OptionsPanel& panel) {
  GetDacEntry(kEntryColour);
  panel.level = Records().palette.LastReadColour;
}

void WriteLevel(OptionsPanel& panel, int change) {
  for (uint8_t& c : panel.level) {
    c = static_cast<uint8_t>(std::clamp<int>(c + change, 0, kMaxComponent));
  }
  SetDacEntry(panel.level[0], panel.level[1], panel.level[2], kEntryColour, 0);
}

// The knob has moved to `row`, `change` rows up (+1) or down (−1).
void ApplyKnobRow(OptionsPanel& panel, Knob knob, int row, int change) {
  switch (knob) {
    case Knob::Volume:
      ApplyVolume((kKnobBaseRow - row) * kVolumeStep);
      break;
    case Knob::Mix:
      // The player gets the rate when the button goes up; until then only the number follows.
      Settings().mixRate = static_cast<int16_t>((kKnobBaseRow - row) * kRateStep + kMixRowOrigin);
      ShowRate();
      break;
    case Knob::Level:
      WriteLevel(panel, change);
      break;
  }
}

// --- drags ---

// The button was already up when the loop saw the press on this knob.
void TakeShortPress(Knob knob) {
  if (knob == Knob::Level) return;  // stays pending for whatever the pointer comes over next
  MouseEvents().leftPressed = 0;
  // A press on the mixing knob restarts the module at the rate it has, as the end of a drag
  // does, so that such a press never leaves the music silent.
  if (knob == Knob::Mix) ApplyRate(Settings().mixRate);
}

// One step of a drag; false when nothing moved.
bool DragStep(OptionsPanel& panel, Knob knob) {
  MouseState& mouse = MouseEvents();
  int& row = KnobRowOf(panel, knob);
  if (mouse.mouseMoved != 1 || mouse.mouseY == row) return false;
  const int change = mouse.mouseY < row ? 1 : -1;
  row -= change;
  mouse.mouseY = static_cast<uint16_t>(row);
  DrawKnob(knob, row);
  ApplyKnobRow(panel, knob, row, change);
  return true;
}

void DragKnob(OptionsPanel& panel, Knob knob) {
  MouseState& mouse = MouseEvents();
  if (mouse.leftReleased == 1) {
    TakeShortPress(knob);
    return;
  }
  const Slider& slider = SliderOf(knob);
  const auto column = static_cast<uint16_t>(slider.knobColumn);
  const int topRow = TopDragRow(knob);
  HidePointer();
  SetPointerPosition(column, static_cast<uint16_t>(KnobRowOf(panel, knob)));
  for (;;) {
    SetPointerPosition(column, mouse.mouseY);
    if (mouse.leftReleased == 1) break;
    const int held = std::clamp<int>(mouse.mouseY, topRow, slider.bottomDragRow);
    if (held != mouse.mouseY) {
      mouse.mouseY = static_cast<uint16_t>(held);
      continue;
    }
    if (!DragStep(panel, knob)) pc::ReleaseTimeSlice();
  }
  mouse.leftPressed = 0;
  ShowPointer();
  if (knob == Knob::Mix) ApplyRate(Settings().mixRate);
}

// --- the switches ---

Sprite SwitchFor(int choice) {
  return choice == 2 ? Sprite::SwitchDown : Sprite::SwitchUp;
}

void ToggleModule() {
  const int next = 3 - Records().state.moduleChoice;
  HidePointer();
  Draw(SwitchFor(next), kModuleSwitchAt);
  ShowPointer();
  SwitchModule();  // makes `next` the module choice and starts its module
}

void TogglePointer() {
  ProgramState& state = Records().state;
  const int next = 3 - state.pointerChoice;
  HidePointer();
  Draw(SwitchFor(next), kPointerSwitchAt);
  if (Records().mouse.installed) {
    TogglePointerShape();
  } else {
    // No driver to tell, but the shape follows the switch, so that the two never disagree.
    Records().mouse.pointerShape ^= 1;
  }
  ShowPointer();
  state.pointerChoice = static_cast<uint8_t>(next);
}

// --- keys ---

// The slider's label and its knob at the row of its value; the track stays as it is.
void RedrawSlider(OptionsPanel& panel, Knob knob) {
  HidePointer();
  const Slider& slider = SliderOf(knob);
  Draw(slider.label, slider.labelAt);
  int& row = KnobRowOf(panel, knob);
  switch (knob) {
    case Knob::Volume:
      row = VolumeKnobRow(Settings().volume);
      break;
    case Knob::Mix:
      row = MixKnobRow(Settings().mixRate);
      break;
    case Knob::Level:
      ReadLevel(panel);
      row = LevelKnobRow(panel.level[0]);
      break;
  }
  DrawKnob(knob, row);
}

int HighestRate() {
  return Settings().soundDevice == kDeviceSpeaker ? kHighestSpeakerRate : kHighestCardRate;
}

void StepVolume(OptionsPanel& panel, int change) {
  ApplyVolume(std::clamp(Settings().volume + change, kLowestVolume, kHighestVolume));
  RedrawSlider(panel, Knob::Volume);
}

void StepRate(OptionsPanel& panel, int change) {
  const int rate = Settings().mixRate + change;
  ApplyRate(change < 0 ? std::max(rate, kLowestPanelRate) : std::min(rate, HighestRate()));
  HidePointer();
  ShowRate();
  RedrawSlider(panel, Knob::Mix);
}

// Brighter or darker by one step, unless a component is already at that end.
void StepLevel(OptionsPanel& panel, int change) {
  ReadLevel(panel);
  const uint8_t end = change > 0 ? kMaxComponent : 0;
  if (std::find(panel.level.begin(), panel.level.end(), end) == panel.level.end()) {
    WriteLevel(panel, change);
  }
  RedrawSlider(panel, Knob::Level);
}

// The keys that need the music controls.
void SoundKey(OptionsPanel& panel, uint8_t key) {
  switch (key) {
    case '-':
      StepVolume(panel, -kVolumeStep);
      break;
    case '+':
      StepVolume(panel, kVolumeStep);
      break;
    case '[':
      StepRate(panel, -kRateStep);
      break;
    case ']':
      StepRate(panel, kRateStep);
      break;
    case kKeyBackquote:
      ToggleModule();
      break;
    default:
      break;
  }
}

// Reads one key and acts on it; false for the key that leaves.
bool HandleKey(OptionsPanel& panel) {
  uint8_t key = ReadKey();
  const bool extended = key == 0;
  if (extended) key = ReadKey();
  Records().state.lastKey = key;
  if (extended) return key != kScanF1;
  if (key == ',') {
    StepLevel(panel, 1);
  } else if (key == '.') {
    StepLevel(panel, -1);
  } else if (key == kKeyTab) {
    TogglePointer();
  } else if (ControlsOn()) {
    SoundKey(panel, key);
  }
  return true;
}

// --- drawing ---

void DrawModuleSwitch() {
  Draw(Sprite::LabelModule1, kModule1LabelAt);
  Draw(Sprite::LabelModule2, kModule2LabelAt);
  Draw(ControlsOn() ? SwitchFor(Records().state.moduleChoice) : Sprite::SwitchOff, kModuleSwitchAt);
}

// Without a mouse the switch is shown unusable while the first shape is chosen; Tab still
// toggles the choice, and with the second one chosen no switch stands there.
void DrawPointerSwitch() {
  Draw(Sprite::LabelPointer1, kPointer1LabelAt);
  Draw(Sprite::LabelPointer2, kPointer2LabelAt);
  const int choice = Records().state.pointerChoice;
  if (Records().mouse.mouseAbsent == 0) {
    Draw(SwitchFor(choice), kPointerSwitchAt);
  } else if (choice != 2) {
    Draw(Sprite::SwitchOff, kPointerSwitchAt);
  }
}

void DrawSlider(Knob knob, int row) {
  const Slider& slider = SliderOf(knob);
  Draw(slider.label, slider.labelAt);
  Draw(Sprite::SliderTrack, slider.trackAt);
  DrawKnob(knob, row);
}

void DrawSoundSliders(const OptionsPanel& panel) {
  if (!ControlsOn()) {
    Draw(Sprite::SliderOff, kVolumeOffAt);
    Draw(Sprite::SliderOff, kMixOffAt);
    Draw(kVolumeSlider.label, kVolumeSlider.labelAt);
    Draw(kMixSlider.label, kMixSlider.labelAt);
    return;
  }
  DrawSlider(Knob::Volume, panel.volumeKnobRow);
  DrawSlider(Knob::Mix, panel.mixKnobRow);
}

void DrawCredits() {
  for (int line = 1; line <= kCreditLineCount; ++line) {
    const CreditLine credit = Credit(line);
    SetColor(credit.colour);
    OutTextXY(credit.x, credit.y, credit.text);
  }
}

}  // namespace

void DrawOptionsPanel(OptionsPanel& panel) {
  PressOptionsButton();
  ClearTextArea();
  DrawModuleSwitch();
  DrawPointerSwitch();
  panel.volumeKnobRow = VolumeKnobRow(Settings().volume);
  panel.mixKnobRow = MixKnobRow(Settings().mixRate);
  DrawSoundSliders(panel);
  Draw(kLevelSlider.label, kLevelSlider.labelAt);
  Draw(Sprite::SliderTrack, kLevelSlider.trackAt);
  ReadLevel(panel);
  panel.levelKnobRow = LevelKnobRow(panel.level[0]);
  DrawKnob(Knob::Level, panel.levelKnobRow);
  DrawCredits();
  ShowPointer();
  MouseEvents().leftPressed = 0;
}

// A press that no control takes stays pending and is taken as soon as the pointer comes over
// one, without a new press.
bool OptionsPanelPass(OptionsPanel& panel) {
  ShowPointer();
  if (ControlsOn()) {
    if (PressOnKnob(Knob::Volume, panel.volumeKnobRow)) DragKnob(panel, Knob::Volume);
    if (PressOnKnob(Knob::Mix, panel.mixKnobRow)) DragKnob(panel, Knob::Mix);
  }
  if (PressOnKnob(Knob::Level, panel.levelKnobRow)) DragKnob(panel, Knob::Level);
  if (ControlsOn() && ClickIn(kModuleSwitchArea)) {
    MouseEvents().leftPressed = 0;
    ToggleModule();
  }
  if (ClickIn(kPointerSwitchArea)) {
    MouseEvents().leftPressed = 0;
    TogglePointer();
  }
  if (ClickIn(kLeaveArea)) return false;
  if (KeyPressed() && !HandleKey(panel)) return false;
  if (!KeyPressed()) pc::ReleaseTimeSlice();
  return true;
}

void LeaveOptionsPanel(const OptionsPanel& panel) {
  MouseEvents().leftPressed = 0;
  HidePointer();
  PressOptionsButton();
  ClearTextArea();
  Settings().colourLevel = panel.level[0];
}

void RunOptionsPanel() {
  OptionsPanel panel;
  DrawOptionsPanel(panel);
  while (OptionsPanelPass(panel)) {
  }
  LeaveOptionsPanel(panel);
}

}  // namespace tl2
