// The button bar and the interface sprites: the 26 images captured once from the sprite sheet, the
// light-ups of the buttons and the page arrows, the button animations, the bar's click columns and
// the clearing of the page area between the header and the bar.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/colour_roles.h"
#include "toolkit/graphics_surface.h"

namespace tl2 {

// In the order they are captured from the sheet.
enum class Sprite : uint8_t {
  BtnOptionsDown,
  BtnOptionsUp,
  BtnBackDown,
  BtnBackUp,
  BtnMusicDown,
  BtnMusicUp,
  BtnSaveOn,
  BtnSaveOff,
  BtnExitDown,
  BtnExitUp,
  SwitchDown,
  SwitchUp,
  SliderTrack,
  SliderKnob,
  LabelVolume,
  LabelMix,
  LabelLevel,
  LabelModule1,
  LabelModule2,
  LabelPointer1,
  LabelPointer2,
  PagePictureB,
  PagePictureA,
  SliderOff,
  SwitchOff,
  BarStrip,
};

// A rectangle of the sheet, both corners included.
struct SpriteRect {
  int x1, y1, x2, y2;
};

// Three rectangles end on row 480, one below the screen; the capture stops at the last screen row.
inline constexpr std::array<SpriteRect, kSpriteCount> kSpriteRects{{
    {126, 320, 236, 377}, {75, 421, 190, 480},  {34, 322, 79, 381},   {204, 421, 256, 479},
    {260, 318, 340, 376}, {290, 420, 360, 480}, {380, 320, 445, 376}, {380, 421, 445, 479},
    {485, 320, 575, 377}, {452, 421, 546, 479}, {286, 161, 340, 220}, {353, 162, 407, 221},
    {112, 142, 120, 235}, {47, 148, 84, 170},   {93, 127, 135, 138},  {167, 127, 188, 136},
    {210, 126, 275, 139}, {295, 146, 336, 157}, {285, 227, 341, 235}, {364, 150, 401, 156},
    {362, 230, 401, 239}, {445, 174, 638, 189}, {147, 234, 226, 261}, {225, 149, 275, 240},
    {426, 218, 479, 274}, {0, 415, 639, 480},
}};

// The bar begins at this row; a click on it needs mouseY of kBarClickRow or more.
inline constexpr int kButtonBarTop = 415;
inline constexpr int kBarClickRow = 421;

// Inclusive click columns of the bar's controls, and the palette entry each one lights up.
struct BarButton {
  int firstColumn;
  int lastColumn;
  uint8_t entry;
};
inline constexpr BarButton kPrevArrowButton{25, 53, kPrevArrowColour};
inline constexpr BarButton kOptionsButton{75, 190, kOptionsFaceColour};
inline constexpr BarButton kBackButton{204, 256, kBackFaceColour};
inline constexpr BarButton kMusicButton{290, 360, kMusicFaceColour};
inline constexpr BarButton kSaveButton{380, 445, kSaveFaceColour};
inline constexpr BarButton kExitButton{452, 546, kExitFaceColour};
inline constexpr BarButton kNextArrowButton{572, 600, kNextArrowColour};

constexpr bool InColumns(const BarButton& button, int x) {
  return x >= button.firstColumn && x <= button.lastColumn;
}

// Where ClearTextArea leaves the pen: the first character cell of an article page.
inline constexpr int16_t kPenHomeX = 0;
inline constexpr int16_t kPenHomeY = 130;

const Image& SpriteImage(Sprite sprite);
// Puts a captured sprite back with its top-left corner at (x, y).
void DrawSprite(Sprite sprite, int x, int y);

// Captures the 26 sprites in table order from whatever the screen shows.
void CaptureInterfaceSprites();
// Draws the sprite sheet over the whole screen, captures its sprites and clears the page area.
void LoadInterfaceSprites();

// Black bars over the page area (over the article header band too unless one is shown); the pen
// goes back to its home cell.
void ClearTextArea();

// Brightens palette entry `entry` one step a millisecond as far as its components allow, and back.
void FlashButton(uint8_t entry);

// The sign of a save that could not be written: the save button's entry glows red and back twice,
// kSaveFailedSteps steps of kSaveFailedStepMs each way, and ends exactly as it began. Nothing is
// drawn, so the screen and the rest of the palette stay as they are.
inline constexpr int kSaveFailedPulses = 2;
inline constexpr int kSaveFailedSteps = 24;
inline constexpr uint16_t kSaveFailedStepMs = 2;
inline constexpr std::array<uint8_t, 3> kSaveFailedRed{63, 0, 0};
void FlashSaveFailed();

enum class Arrow : uint8_t { Previous, Next };
enum class FlashDirection : uint8_t { Up, Down };
inline constexpr uint8_t kArrowDimRed = 27;
// Ramps the arrow's red from kArrowDimRed to full or back, one step a millisecond.
void FlashArrow(Arrow arrow, FlashDirection direction);

// The animations of the bar's buttons; the caller hides the pointer around them.
void PressOptionsButton();
void PressBackButton();
void PressMusicButton();
void SaveButtonOn();  // stays down while save mode is on
void SaveButtonOff();
void PressExitButton();

}  // namespace tl2
