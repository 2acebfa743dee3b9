#include "pictures/picture_viewer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "contents/contents_cursor.h"
#include "contents/contents_pages.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/records.h"
#include "toolkit/button_bar.h"
#include "toolkit/colour_level.h"
#include "toolkit/colour_roles.h"
#include "toolkit/graphics_surface.h"
#include "toolkit/key_codes.h"
#include "toolkit/mouse_input.h"
#include "toolkit/palette_timing.h"
#include "toolkit/pcx_decoder.h"
#include "toolkit/svga_cards.h"

namespace tl2 {
namespace {

constexpr uint8_t kStandardBiosMode = 0x13;
constexpr uint16_t kStandardLineWidth = 320;
constexpr uint16_t kCardLineWidth = 640;
constexpr uint32_t kBankSize = kBankSaveSize;

// The display start counts 4-byte units: 160 make a 640-byte line, 80 a 320-byte line.
constexpr uint16_t kCardLineUnits = 160;
constexpr uint16_t kStandardLineUnits = 80;

// SlideInPicture640: the start begins at unit 12C00h, the line right after the picture.
constexpr uint16_t kSlideInStartLow = 0x2C00;
constexpr int kSlideInSteps = 480;
// From this step down, each step puts one line of the saved banks 0 and 1 back.
constexpr int kRestoreFromStep = 328;
constexpr std::array<uint8_t, 5> kSlideInClearedBanks{5, 6, 7, 8, 9};
constexpr uint16_t kSlideInDelay = 800;

// SlideOutPicture640: the start begins at unit 1FF60h, one line before the 512 KB boundary.
constexpr uint16_t kSlideOutStartLow = 0xFF60;
constexpr int kSlideOutSteps = 479;
constexpr int kClearFromStep = 330;
constexpr uint16_t kSlideOutClearBase = 0x5000;
constexpr uint8_t kSlideOutFirstClearedBank = 3;
constexpr std::array<uint8_t, 3> kSlideOutClearedBanks{5, 6, 7};
constexpr uint16_t kSlideOutDelay = 300;

// DropAndBounce320: the start begins at byte 64,000, the line right after the picture.
constexpr uint16_t kStandardPictureBytes = 64000;
constexpr uint32_t kWindowTailBytes = 1535;  // up to byte 65,534 of the window
constexpr uint16_t kDropStart = 0x3E80;
constexpr int kDropSteps = 100;
constexpr uint16_t kDropUnitsPerStep = 2 * kStandardLineUnits;
constexpr std::array<int, 4> kBounceHeights{70, 40, 10, 5};
constexpr uint16_t kBounceDelay = 7000;

constexpr int kLineBytes = kCardLineWidth;

bool OnVesaCard() {
  return Records().svga.cardIndex == kVesaCard;
}

// The effects wait for one retrace every fourth step, counted down from their step count.
void PaceStep(int c) {
  if (c % 4 == 3) WaitVerticalRetrace();
}

// The 17-bit start moves up by `units`: borrowing below 0 flips bit 16.
void MoveStartBack(uint16_t units) {
  const uint16_t start = GetDisplayStart();
  SetDisplayStart(static_cast<uint16_t>(start - units));
  if (start < units) ToggleStartBit16();
}

void ShiftStart(int units) {
  SetDisplayStart(static_cast<uint16_t>(GetDisplayStart() + units));
}

void ClearWindow() {
  pc::VideoFill(0, 0, kBankSize);
}

void BlackenDac() {
  for (int i = 1; i <= kDacEntries; ++i) {
    SetDacEntry(0, 0, 0, static_cast<uint8_t>(i % kDacEntries), 0);
  }
}

// The two blocks come from start-up; a viewer reached without them gets them here rather than
// copying into nothing.
void EnsureBankSaves() {
  PictureParams& params = Records().pictureParams;
  if (params.bankSave1.size() < kBankSize) params.bankSave1.assign(kBankSize, 0);
  if (params.bankSave2.size() < kBankSize) params.bankSave2.assign(kBankSize, 0);
}

void SaveBanks0And1() {
  PictureParams& params = Records().pictureParams;
  SelectBank(0);
  pc::VideoCopyOut(0, params.bankSave1.data(), kBankSize);
  NextBank();
  pc::VideoCopyOut(0, params.bankSave2.data(), kBankSize);
}

// One line of a saved bank back into the bank shown in the window; a line that runs past the end
// of the 64 KB goes on at its start, in the save as in the window.
void PutLineBack(const std::vector<uint8_t>& save, uint32_t offset) {
  const uint32_t first = std::min<uint32_t>(kLineBytes, kBankSize - offset);
  pc::VideoCopyIn(static_cast<uint16_t>(offset), save.data() + offset, first);
  if (first < kLineBytes) pc::VideoCopyIn(0, save.data(), kLineBytes - first);
}

void RestoreLine(int c) {
  const PictureParams& params = Records().pictureParams;
  const uint32_t offset = static_cast<uint32_t>((kRestoreFromStep - c) * kLineBytes) % kBankSize;
  SelectBank(0);
  PutLineBack(params.bankSave1, offset);
  SelectBank(1);
  PutLineBack(params.bankSave2, offset);
}

// The offset is worked out in 16 bits: the two first steps lie before the base and wrap.
void ClearLine(int c) {
  const auto offset =
      static_cast<uint16_t>((kRestoreFromStep - c) * kLineBytes + kSlideOutClearBase);
  SelectBank(kSlideOutFirstClearedBank);
  pc::VideoFill(offset, 0, kLineBytes);
  NextBank();
  pc::VideoFill(offset, 0, kLineBytes);
}

// Both viewers hold the picture until a click or a key; the time slice keeps a waiting picture
// from spinning the processor.
void WaitForKeyOrClick() {
  const MouseState& mouse = Records().mouseState;
  while (!KeyPressed() && mouse.leftPressed == 0) pc::ReleaseTimeSlice();
}

bool EndedByClick() {
  return Records().mouseState.leftPressed != 0;
}

// Leaves the menu screen in the dark, its colours kept for the way back.
void LeaveMenuScreen() {
  ReadDacBlock();
  SavePalette();
  FadeToBlack();
  CloseGraph();
}

void Bounce(int lines) {
  for (int i = 0; i < lines; ++i) {
    BusyDelay(kBounceDelay);
    ShiftStart(kStandardLineUnits);
  }
  for (int i = 0; i < lines; ++i) {
    BusyDelay(kBounceDelay);
    ShiftStart(-kStandardLineUnits);
  }
}

}  // namespace

// Item 81 is 224 rows high. On a card with banks its rows past the 200 of the standard mode go on
// into the next bank; DropAndBounce320 clears all of that but the last byte of the window, which
// shows below the picture while it drops and bounces. On the VESA card, where nothing moves the
// window on, the decoder drops those rows rather than wrap them onto the picture's top rows.
void ShowPicture320() {
  PictureParams& params = Records().pictureParams;
  LeaveMenuScreen();
  pc::BiosSetVideoMode(kStandardBiosMode);
  params.xOffset = 0;
  params.yOffset = 0;
  params.lineWidth = kStandardLineWidth;
  BlackenDac();
  DecodePcx256();
  params.fadeDelay = kStandardPictureFadeDelay;
  if (Records().svga.cardIndex == kTridentCard) {
    DropAndBounce320();
  } else {
    FadeInPalette();
  }
  WaitForKeyOrClick();
  if (!EndedByClick()) {
    FadeToBlack();
    ReadKey();
  }
  FadeToBlack();
  RebuildMenuScreen();
}

void ShowPicture640() {
  LeaveMenuScreen();
  Records().pictureParams.lineWidth = kCardLineWidth;
  SetMode256();
  BlackenDac();
  DecodePcx256();
  Records().pictureParams.fadeDelay = kMenuFadeDelay;
  SlideInPicture640();
  WaitForKeyOrClick();
  SlideOutPicture640();
  if (!EndedByClick()) ReadKey();
  BlackenDac();
  RebuildMenuScreen();
}

// On a card with 512 KB, banks 8 and 9 are banks 0 and 1: clearing them clears the picture's first
// 128 KB, which the last 328 steps put back from the saved copies.
void SlideInPicture640() {
  if (OnVesaCard()) {
    FadeInPalette();
    return;
  }
  EnsureBankSaves();
  SetDisplayStart(kSlideInStartLow);
  ToggleStartBit16();
  SaveBanks0And1();
  for (const uint8_t bank : kSlideInClearedBanks) {
    SelectBank(bank);
    ClearWindow();
  }
  WriteDacBlock();
  for (int c = kSlideInSteps; c >= 1; --c) {
    PaceStep(c);
    MoveStartBack(kCardLineUnits);
    if (c <= kRestoreFromStep) {
      RestoreLine(c);
    } else {
      BusyDelay(kSlideInDelay);
    }
  }
}

void SlideOutPicture640() {
  if (OnVesaCard()) {
    FadeToBlack();
    return;
  }
  for (const uint8_t bank : kSlideOutClearedBanks) {
    SelectBank(bank);
    ClearWindow();
  }
  WriteDacBlock();
  SetDisplayStart(kSlideOutStartLow);
  ToggleStartBit16();
  for (int c = kSlideOutSteps; c >= 1; --c) {
    PaceStep(c);
    MoveStartBack(kCardLineUnits);
    if (c <= kClearFromStep) {
      ClearLine(c);
    } else {
      BusyDelay(kSlideOutDelay);
    }
  }
}

void DropAndBounce320() {
  SelectBank(0);
  pc::VideoFill(kStandardPictureBytes, 0, kWindowTailBytes);
  NextBank();
  ClearWindow();
  SetDisplayStart(kDropStart);
  WaitVerticalRetrace();
  WriteDacBlock();
  WaitVerticalRetrace();
  for (int c = kDropSteps; c >= 1; --c) {
    PaceStep(c);
    ShiftStart(-kDropUnitsPerStep);
  }
  for (const int lines : kBounceHeights) Bounce(lines);
}

void RebuildMenuScreen() {
  InitGraph(kVgaDriver, kVgaHiMode, "");
  Records().pictureParams.fadeDelay = kMenuFadeDelay;
  ShowPicture16(static_cast<uint32_t>(kTitleBarPicture));
  PutImage(0, kButtonBarTop, SpriteImage(Sprite::BarStrip), kCopyPut);
  SetColor(kEntryColour);
  // Twice over: the shape in use, handed to the driver again after the mode change.
  TogglePointerShape();
  TogglePointerShape();
  ClearTextArea();
  DrawContentsPage(Records().contentsCursor.page);
  RestorePalette();
  FadeInPalette();
  RestoreColourLevel();
  Records().state.lastKey = kKeyAfterPicture;
  HidePointer();
  RestoreAfterItem();
  ShowPointer();
}

}  // namespace tl2
