#include "app/main_loop.h"

#include "app/intro_exit.h"
#include "archive/catalogue_table.h"
#include "archive/item_extraction.h"
#include "contents/contents_cursor.h"
#include "contents/contents_pages.h"
#include "music/module_player.h"
#include "music/music_control.h"
#include "pictures/picture_viewer.h"
#include "platform/services.h"
#include "reader/article_reader.h"
#include "records/records.h"
#include "toolkit/button_bar.h"
#include "toolkit/key_codes.h"
#include "toolkit/mouse_input.h"
#include "ui/options_panel.h"

namespace tl2 {
namespace {

constexpr uint16_t kViewer640 = 640;

void OpenOptionsPanel() {
  RunOptionsPanel();
  DrawContentsPage(Records().contentsCursor.page);
  PageDrawnAgain();
}

[[noreturn]] void LeaveByExit() {
  PressExitButton();
  ExitProgram();
}

// The back button and the gaps between the buttons do nothing here; the click is spent anyway.
void ActOnBar() {
  const uint16_t x = Records().mouseState.mouseX;
  if (InColumns(kPrevArrowButton, x)) PrevContentsPage(true);
  if (InColumns(kOptionsButton, x)) OpenOptionsPanel();
  if (InColumns(kMusicButton, x)) ToggleMusic();
  if (InColumns(kSaveButton, x)) ToggleSaveMode();
  if (InColumns(kExitButton, x)) LeaveByExit();
  if (InColumns(kNextArrowButton, x)) NextContentsPage(true);
}

// Acts on a key without a character; the scan code is the last code read.
void ActOnScanCode(uint8_t scan) {
  switch (scan) {
    case kScanPgDn:
      NextContentsPage(false);
      break;
    case kScanPgUp:
      PrevContentsPage(false);
      break;
    case kScanUp:
      MoveUp();
      break;
    case kScanDown:
      MoveDown();
      break;
    case kScanRight:
      MoveRight();
      break;
    case kScanLeft:
      MoveLeft();
      break;
    case kScanF1:
      HidePointer();
      OpenOptionsPanel();
      break;
    case kScanF2:
      HidePointer();
      ToggleMusic();
      break;
    case kScanF3:
      HidePointer();
      ToggleSaveMode();
      break;
    default:
      break;
  }
}

// Reads one key and acts on it; the item that Enter chose, else 0. Enter and Esc are tested on
// the last code read, so a scan code of 13 or 27 acts as they do; a key the options panel read
// meanwhile is the panel's, and leaving the panel by its button must not exit or open an item.
int ActOnKey() {
  BeforeKey();
  uint8_t code = pc::ReadKey();
  if (code == 0) {
    code = pc::ReadKey();
    ActOnScanCode(code);
  }
  Records().state.lastKey = code;
  if (code == kKeyEsc) {
    HidePointer();
    LeaveByExit();
  }
  return code == kKeyEnter ? ChooseByKey() : 0;
}

// The polls of a pass, bar, list, hover and keyboard, repeated without showing the pointer again
// until a key has been read or a line chosen: the item chosen, or 0 after any other key.
int PollContents() {
  MouseState& mouse = Records().mouseState;
  for (;;) {
    if (mouse.leftPressed != 0 && mouse.mouseY >= kBarClickRow) {
      mouse.leftPressed = 0;
      HidePointer();
      ActOnBar();
      ShowPointer();
    }
    if (mouse.leftPressed != 0 && InListBand(mouse.mouseY)) {
      const int item = ChooseByClick();
      if (item != 0) return item;
    }
    mouse.leftPressed = 0;
    if (mouse.mouseMoved != 0 && InListBand(mouse.mouseY)) HoverTrack();
    if (pc::KeyPressed()) return ActOnKey();
    // Nothing came: the machine may idle a moment rather than spin on the polls.
    pc::ReleaseTimeSlice();
  }
}

void ShowPictureItem(const PictureSlice& picture) {
  PictureParams& params = Records().pictureParams;
  params.position = static_cast<uint32_t>(picture.offset);
  params.xOffset = picture.x;
  params.yOffset = 0;
  if (picture.mode == kViewer640) {
    ShowPicture640();
  } else {
    ShowPicture320();
  }
}

void DispatchItem(int n) {
  if (Records().state.saveMode) {
    if (!SaveItem(n)) FlashSaveFailed();
  } else {
    OpenItem(n);
  }
}

}  // namespace

void MainLoop() {
  pc::SetCloseHandler(CloseProgram);
  MouseState& mouse = Records().mouseState;
  for (;;) {
    mouse.leftPressed = 0;
    ShowPointer();
    const int item = PollContents();
    if (item != 0) DispatchItem(item);
  }
}

void OpenItem(int n) {
  const CatalogueItem& entry = CatalogueEntry(n);
  switch (entry.kind) {
    case ItemKind::kMusic:
      if (Records().config.soundDevice != kDeviceNone) PlaySample();
      break;
    case ItemKind::kPicture:
      if (entry.picture != nullptr) ShowPictureItem(*entry.picture);
      break;
    case ItemKind::kArticle:
    case ItemKind::kHeader:
      OpenArticle(n);
      break;
  }
}

void ToggleSaveMode() {
  bool& saveMode = Records().state.saveMode;
  if (saveMode) {
    SaveButtonOff();
  } else {
    SaveButtonOn();
  }
  saveMode = !saveMode;
}

}  // namespace tl2
