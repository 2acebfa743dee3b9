#include "app/graphics_startup.h"

#include <algorithm>
#include <cstdint>

#include "app/globals.h"
#include "app/program_state.h"
#include "archive/archive_layout.h"
#include "archive/content_archive.h"
#include "contents/contents_cursor.h"
#include "contents/contents_pages.h"
#include "music/module_player.h"
#include "pictures/palette_timing.h"
#include "pictures/pcx_decoder.h"
#include "pictures/svga_cards.h"
#include "platform/services.h"
#include "ui/button_bar.h"
#include "ui/graphics_surface.h"
#include "ui/mouse_input.h"

namespace tl2 {
namespace {

constexpr uint16_t kTextFadeDelay = 1;
// Keeps green and blue (level + 15) inside the DAC's six bits whatever "tl2.cfg" holds.
constexpr int kHighestColourLevel = kMaxComponent - kTextBlueStep;

// A key without a character arrives in two reads; both are taken so that its scan code is never
// mistaken for a letter.
uint8_t ReadWholeKey() {
  const uint8_t key = pc::ReadKey();
  if (key == 0) pc::ReadKey();
  return key;
}

bool FirstStart() {
  return !Records().state.configLoaded;
}

void FadeOutTextScreen() {
  Records().pictureParams.fadeDelay = kTextFadeDelay;
  FadeToBlack();
}

void OpenGraphicsScreen() {
  if (RegisterBGIdriver() < 0) {
    pc::WriteLn(kDriverFailedMessage);
    StopModule();
    pc::EndProgram(kDriverFailedExitCode);
  }
  InitGraph(kVgaDriver, kVgaHiMode, "");
}

// The mark is set by the VESA row's mode set, which only a 256-colour picture reaches; at this
// point of the start it is therefore always clear, and the test guards a later return here.
void HandOverCard() {
  Records().pictureParams.cardIndex = static_cast<uint16_t>(Records().config.videoCard);
  SetCard();
  if (!Records().svga.cardInstallFailed) return;
  CloseGraph();
  pc::WriteLn(kCardFailedMessage);
  ReadWholeKey();
  // The exit sequence that saves the configuration takes this place once it exists.
  pc::EndProgram(0);
}

void StartMouse() {
  DetectMouse();
  InstallMouse();
  ShowPointer();
}

constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanPgUp = 73;
constexpr uint8_t kScanPgDn = 81;

bool InListBand(uint16_t y) {
  return y >= kListBandTop && y <= kListBandBottom;
}

// The arrows of the bar turn the contents pages; the other buttons wait for the main loop.
void ActOnBar() {
  const MouseState& mouse = Records().mouseState;
  if (InColumns(kPrevArrowButton, mouse.mouseX)) PrevContentsPage(true);
  if (InColumns(kNextArrowButton, mouse.mouseX)) NextContentsPage(true);
}

// An item chosen here is not opened yet: the pointer that the choice hid comes back.
void ActOnList() {
  if (ChooseByClick() != 0) ShowPointer();
}

// Reads one key and moves the cursor or the page; false for Esc.
bool ActOnKey() {
  BeforeKey();
  uint8_t code = pc::ReadKey();
  if (code == 0) {
    code = pc::ReadKey();
    switch (code) {
      case kScanUp:
        MoveUp();
        break;
      case kScanDown:
        MoveDown();
        break;
      case kScanLeft:
        MoveLeft();
        break;
      case kScanRight:
        MoveRight();
        break;
      case kScanPgUp:
        PrevContentsPage(false);
        break;
      case kScanPgDn:
        NextContentsPage(false);
        break;
      default:
        break;
    }
  }
  if (code == kEscKey) return false;
  if (code == kEnterKey) ChooseByKey();
  return true;
}

// Stands in for the main loop until it exists: the keyboard cursor, the page keys, the arrows of
// the bar and the pointer over the list work as there, in the same passes; choosing an item opens
// nothing yet; Esc ends the program.
[[noreturn]] void BrowseContents() {
  MouseState& mouse = Records().mouseState;
  for (;;) {
    mouse.leftPressed = 0;
    ShowPointer();
    for (;;) {
      if (mouse.leftPressed != 0 && mouse.mouseY >= kBarClickRow) {
        mouse.leftPressed = 0;
        HidePointer();
        ActOnBar();
        ShowPointer();
      }
      if (mouse.leftPressed != 0 && InListBand(mouse.mouseY)) ActOnList();
      mouse.leftPressed = 0;
      if (mouse.mouseMoved != 0 && InListBand(mouse.mouseY)) HoverTrack();
      if (pc::KeyPressed()) break;
    }
    if (!ActOnKey()) pc::EndProgram(0);
  }
}

void RampTextEntry(int from, int to) {
  const int step = from < to ? 1 : -1;
  for (int i = from;; i += step) {
    const auto level = static_cast<uint8_t>(i);
    SetDacEntry(level, static_cast<uint8_t>(level + kTextGreenStep),
                static_cast<uint8_t>(level + kTextBlueStep), kTextEntry, kColourRampDelayMs);
    if (i == to) return;
  }
}

}  // namespace

void RunGraphicsStartup() {
  FadeOutTextScreen();
  // A first start with a sound card plays the intro here; it leaves the intro module playing.
  OpenGraphicsScreen();
  if (FirstStart()) CardSelection();
  HandOverCard();
  PrepareMainScreen();
  RestoreColourLevel();
  StopModule();
  Records().state.moduleName = kFirstBackgroundModule;
  // With music on, the background module starts here, after the first page has faded in.
  StartMouse();
  StartContentsCursor();
  // The main loop takes this place.
  BrowseContents();
}

void CardSelection() {
  ShowPicture16(static_cast<uint32_t>(kCardPicture));
  FadeInPalette();
  int card = -1;
  while (card < 0) {
    StopModule();
    card = CardForKey(static_cast<char>(ReadWholeKey()));
  }
  Records().config.videoCard = static_cast<int16_t>(card);
}

void PrepareMainScreen() {
  PictureParams& params = Records().pictureParams;
  params.bankSave1.assign(kBankSaveSize, 0);
  params.bankSave2.assign(kBankSaveSize, 0);
  LoadInterfaceSprites();
  SetColor(kTextEntry);
  LoadPageTable();
  BuildCatalogue();
  FillContentsTitles(1);
  DrawContentsPage(1);
  FadeInPalette();
}

void RestoreColourLevel() {
  GetDacEntry(kTextEntry);
  const int red = Records().palette.LastReadColour[0];
  int16_t& level = Records().config.colourLevel;
  if (FirstStart()) {
    level = static_cast<int16_t>(red);
    return;
  }
  level = static_cast<int16_t>(std::clamp<int>(level, 0, kHighestColourLevel));
  if (red != level) RampTextEntry(red, level);
}

}  // namespace tl2
