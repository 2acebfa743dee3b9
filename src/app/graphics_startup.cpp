#include "app/graphics_startup.h"

#include <cstdint>

#include "app/intro_exit.h"
#include "app/main_loop.h"
#include "archive/content_archive.h"
#include "contents/contents_cursor.h"
#include "contents/contents_pages.h"
#include "music/module_player.h"
#include "music/music_control.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/program_state.h"
#include "records/records.h"
#include "toolkit/button_bar.h"
#include "toolkit/colour_level.h"
#include "toolkit/colour_roles.h"
#include "toolkit/graphics_surface.h"
#include "toolkit/mouse_input.h"
#include "toolkit/palette_timing.h"
#include "toolkit/pcx_decoder.h"
#include "toolkit/svga_cards.h"

namespace tl2 {
namespace {

constexpr uint16_t kTextFadeDelay = 1;

bool FirstStart() {
  return !Records().state.configLoaded;
}

// The intro is seen once per copy, and only with a sound card: the speaker cannot carry its music.
bool IntroDue() {
  const int16_t device = Records().config.soundDevice;
  return FirstStart() && device != kDeviceSpeaker && device != kDeviceNone;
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
  ExitProgram();
}

void StartMouse() {
  DetectMouse();
  InstallMouse();
  ShowPointer();
}

}  // namespace

void RunGraphicsStartup() {
  FadeOutTextScreen();
  if (IntroDue()) PlayIntro();
  OpenGraphicsScreen();
  if (FirstStart()) CardSelection();
  HandOverCard();
  PrepareMainScreen();
  RestoreColourLevel();
  StopModule();
  Records().state.moduleName = kFirstBackgroundModule;
  if (Records().state.musicOn) StartBackgroundMusic();
  StartMouse();
  StartContentsCursor();
  MainLoop();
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
  SetColor(kEntryColour);
  LoadPageTable();
  BuildCatalogue();
  FillContentsTitles(1);
  DrawContentsPage(1);
  FadeInPalette();
}

}  // namespace tl2
