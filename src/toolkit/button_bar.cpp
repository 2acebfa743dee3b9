/*
 * Captures the interface sprites from the screen, puts them back as button states, and steps
 * palette entries so that buttons and arrows light up without being redrawn. A capture has to run
 * before any sprite is drawn, because the images are empty until then and PutImage ignores empty
 * ones. The button flashes read the entry's present colour through GetDacEntry, which leaves it in
 * the shared palette record, and work out each step from a copy of it.
 */
#include "toolkit/button_bar.h"

#include <algorithm>

#include "records/archive_layout.h"
#include "records/records.h"
#include "toolkit/palette_timing.h"
#include "toolkit/pcx_decoder.h"

namespace tl2 {
namespace {

constexpr uint16_t kStepDelayMs = 1;

ButtonBarRecords& BarRecords() {
  return Records().buttonBar;
}

struct ClearBar {
  int x1, y1, x2, y2;
};
// Without an article header the title band's leftovers of the sheet go too.
constexpr std::array<ClearBar, 3> kClearWithoutHeader{{
    {500, 120, 540, 140},
    {0, 108, 280, 140},
    {0, 125, 639, 414},
}};
constexpr ClearBar kClearBelowHeader{0, 142, 639, 414};

void ClearBarArea(const ClearBar& bar) {
  Bar(bar.x1, bar.y1, bar.x2, bar.y2);
}

// Presses a button: its pressed sprite, the flash of its entry, and its sprite in the bar again.
void PressButton(Sprite down, int downX, int downY, uint8_t entry, Sprite up, int upX, int upY) {
  DrawSprite(down, downX, downY);
  FlashButton(entry);
  DrawSprite(up, upX, upY);
}

}  // namespace

const Image& SpriteImage(Sprite sprite) {
  return BarRecords().sprites[static_cast<size_t>(sprite)];
}

void DrawSprite(Sprite sprite, int x, int y) {
  PutImage(x, y, SpriteImage(sprite), kCopyPut);
}

void CaptureInterfaceSprites() {
  for (size_t i = 0; i < kSpriteRects.size(); ++i) {
    const SpriteRect& r = kSpriteRects[i];
    // BtnOptionsUp's rows 421 to 480 are cut at 479, which gives 59 rows.
    BarRecords().sprites[i] = GetImage(r.x1, r.y1, r.x2, std::min(r.y2, kScreenHeight - 1));
  }
}

void LoadInterfaceSprites() {
  ShowPicture16(static_cast<uint32_t>(kSpriteSheetPicture));
  CaptureInterfaceSprites();
  // Set before the call, so that ClearTextArea takes the three bars that also wipe the sheet's
  // remains from the header band.
  BarRecords().HeaderShown = false;
  ClearTextArea();
}

void ClearTextArea() {
  SetFillStyle(kEmptyFill, kBackgroundColour);
  if (BarRecords().HeaderShown) {
    ClearBarArea(kClearBelowHeader);
  } else {
    for (const ClearBar& bar : kClearWithoutHeader) ClearBarArea(bar);
  }
  BarRecords().penX = kPenHomeX;
  BarRecords().penY = kPenHomeY;
}

void FlashButton(uint8_t entry) {
  GetDacEntry(entry);
  const std::array<uint8_t, 3> start = Records().palette.LastReadColour;
  const uint8_t top = std::max({start[0], start[1], start[2]});
  // The room left above the brightest component, so that none passes 63: (40, 20, 0) gives 23
  // steps and peaks at (63, 43, 23). An entry with a component already at 63 gives 0 and does not
  // flash.
  const int n = top >= kMaxComponent ? 0 : kMaxComponent - top;
  auto set = [&](int step) {
    SetDacEntry(static_cast<uint8_t>(start[0] + step), static_cast<uint8_t>(start[1] + step),
                static_cast<uint8_t>(start[2] + step), entry, kStepDelayMs);
  };
  for (int i = 1; i <= n; ++i) set(i);
  // Starts one below the peak just written and ends at step 0, the colour first read.
  for (int j = 1; j <= n; ++j) set(n - j);
}

void FlashSaveFailed() {
  const uint8_t entry = kSaveButton.entry;
  GetDacEntry(entry);
  const std::array<uint8_t, 3> start = Records().palette.LastReadColour;
  // Step k of kSaveFailedSteps on the straight way from the button's colour to the red.
  auto set = [&](int k) {
    std::array<uint8_t, 3> rgb{};
    for (size_t c = 0; c < rgb.size(); ++c) {
      // Multiplying before dividing keeps the steps even: from red 10, step 12 gives 10 + 53 * 12
      // / 24 = 36, and step 24 lands exactly on 63.
      rgb[c] =
          static_cast<uint8_t>(start[c] + (kSaveFailedRed[c] - start[c]) * k / kSaveFailedSteps);
    }
    SetDacEntry(rgb[0], rgb[1], rgb[2], entry, kSaveFailedStepMs);
  };
  for (int pulse = 0; pulse < kSaveFailedPulses; ++pulse) {
    for (int k = 1; k <= kSaveFailedSteps; ++k) set(k);
    for (int k = kSaveFailedSteps - 1; k >= 0; --k) set(k);
  }
}

void FlashArrow(Arrow arrow, FlashDirection direction) {
  const uint8_t entry = arrow == Arrow::Next ? kNextArrowButton.entry : kPrevArrowButton.entry;
  // Both ends are written: 27 to 63 takes 37 steps.
  const int steps = kMaxComponent - kArrowDimRed + 1;
  for (int i = 0; i < steps; ++i) {
    const int red = direction == FlashDirection::Up ? kArrowDimRed + i : kMaxComponent - i;
    SetDacEntry(static_cast<uint8_t>(red), 0, 0, entry, kStepDelayMs);
  }
}

void PressOptionsButton() {
  PressButton(Sprite::BtnOptionsDown, 71, 421, kOptionsButton.entry, Sprite::BtnOptionsUp, 75, 421);
}

void PressBackButton() {
  PressButton(Sprite::BtnBackDown, 211, 419, kBackButton.entry, Sprite::BtnBackUp, 204, 421);
}

void PressMusicButton() {
  PressButton(Sprite::BtnMusicDown, 290, 420, kMusicButton.entry, Sprite::BtnMusicUp, 290, 420);
}

// No second sprite follows the flash, so this one stays until SaveButtonOff covers it from the
// same corner.
void SaveButtonOn() {
  DrawSprite(Sprite::BtnSaveOn, 380, 421);
  FlashButton(kSaveButton.entry);
}

void SaveButtonOff() {
  DrawSprite(Sprite::BtnSaveOff, 380, 421);
}

void PressExitButton() {
  PressButton(Sprite::BtnExitDown, 456, 421, kExitButton.entry, Sprite::BtnExitUp, 452, 421);
}

}  // namespace tl2
