#include "app/startup.h"

#include <algorithm>
#include <cstdint>

#include "app/config.h"
#include "app/graphics_startup.h"
#include "app/intro_exit.h"
#include "archive/content_archive.h"
#include "archive/unpack_all.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/program_state.h"
#include "records/records.h"
#include "toolkit/graphics_surface.h"
#include "toolkit/mouse_input.h"

namespace tl2 {
namespace {

// Every way out (EndProgram, RunError, a close, the runner's stop) silences the player, gives the
// mouse driver back its own handler and takes away the intro's files, those last (the procedures
// run last added first), once the player has let go of the module.
void RegisterExitProcs() {
  pc::AddExitProc(DeleteIntroFiles);
  pc::AddExitProc([] { StopModule(); });
  pc::AddExitProc([] {
    if (Records().mouse.installed) RestoreMouse();
  });
  // The exit sequence that saves the configuration belongs to the graphics phase; until a window
  // close can reach it, closing simply ends the run.
  pc::SetCloseHandler([] { pc::EndProgram(0); });
}

void LoadConfigOrSetup() {
  Config& config = Records().config;
  if (ReadConfig(config)) {
    Records().state.configLoaded = true;
    InitPlayer();
  } else {
    RunSetup();
  }
}

bool FirstStart() {
  return !Records().state.configLoaded;
}

void WriteIntroModule() {
  const int16_t device = Records().config.soundDevice;
  if (!FirstStart() || device == kDeviceSpeaker || device == kDeviceNone) return;
  CopySlice(kIntroModuleName, kFirstModuleOffset, kFirstModuleLength);
  Records().state.introModuleWritten = true;
  Records().state.introModuleOnDisk = true;
}

void ShowDeviceMessage() {
  const int16_t device = Records().config.soundDevice;
  if (device == kDeviceNone) {
    pc::WriteLn();
    pc::WriteLn(kNoSoundMessage);
    ReadWholeKey();
  } else if (device == kDeviceSpeaker) {
    pc::WriteLn(kSpeakerMessage);
  } else {
    pc::WriteLn(kCardMessage);
  }
}

// Keys other than the four lower-case letters are read and dropped without an echo; a key without
// a character never counts, whatever its scan code.
int16_t ReadMixingChoice() {
  for (;;) {
    const uint8_t key = ReadWholeKey();
    if (key >= 'a' && key <= 'd') return kMixingRates[static_cast<size_t>(key - 'a')];
  }
}

void RunMixingMenu() {
  pc::WriteLn();
  pc::WriteLn();
  pc::WriteLn(kMixingTitle);
  pc::WriteLn();
  for (const std::string_view line : kMixingLines) pc::WriteLn(line);
  Records().config.volume = kFullVolume;
  Records().config.mixRate = ReadMixingChoice();
}

void ShowMemoryAdvice() {
  pc::WriteLn();
  pc::WriteLn(kMemoryHungry);
  pc::WriteLn();
  for (const std::string_view line : kMemoryAdvice) pc::WriteLn(line);
  pc::WriteLn();
  pc::WriteLn(kMemoryForget);
}

[[noreturn]] void CheckForVga() {
  int16_t driver = 0;
  int16_t mode = 0;
  DetectGraph(driver, mode);
  if (driver != kVgaDriver) RunNoVgaOffer();
  RunGraphicsStartup();
}

}  // namespace

void RunStartup() {
  RegisterExitProcs();
  AllocateCopyBuffer();
  pc::ClrScr();
  LoadConfigOrSetup();
  WriteIntroModule();
  ProgramState& state = Records().state;
  state.moduleName = state.introModuleWritten ? kIntroModuleName : kFirstBackgroundModule;
  state.soundAvailable = Records().config.soundDevice != kDeviceNone;
  if (FirstStart()) ShowDeviceMessage();
  state.musicOn = state.soundAvailable;
  if (state.soundAvailable) {
    if (FirstStart()) RunMixingMenu();
    MemoryTest();
  }
  CheckForVga();
}

void RunSetup() {
  pc::WriteLn(kSetupBanner);
  pc::WriteLn();
  InitPlayer();
  pc::WriteLn();
  Records().config.soundDevice = static_cast<int16_t>(SelectOutputDevice());
}

void MemoryTest() {
  const Config& config = Records().config;
  StopModule();
  SetChannelVolumes(config.volume, config.volume, config.volume, config.volume);
  SettleMemoryStatus(StartModule(config.soundDevice, config.mixRate, Records().state.moduleName,
                                 kEffectsAll, kEndLoop));
}

void SettleMemoryStatus(PlayStatus status) {
  if (status != kNoMemory) {
    StopModule();
    return;
  }
  ShowMemoryAdvice();
  if (Records().state.introModuleWritten) pc::DosDelete(kIntroModuleName);
  Records().state.introModuleOnDisk = false;
  ReadWholeKey();
  StopModule();
  pc::EndProgram(0);
}

}  // namespace tl2
