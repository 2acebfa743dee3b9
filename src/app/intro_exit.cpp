/*
 * Runs the intro and the two ways out of the program. Flags in the program state say which intro
 * files lie on disk: PlayIntro clears them once it has deleted the files, and DeleteIntroFiles
 * removes what an interrupted run left behind. Both ways out save the configuration before
 * anything is taken down, then restore the mouse and text mode, and end the music last.
 */
#include "app/intro_exit.h"

#include "app/config.h"
#include "archive/content_archive.h"
#include "music/module_player.h"
#include "music/music_control.h"
#include "pictures/fli_player.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/program_state.h"
#include "records/records.h"
#include "toolkit/mouse_input.h"
#include "toolkit/palette_timing.h"

namespace tl2 {
namespace {

constexpr uint8_t kTextMode = 0x03;
constexpr uint8_t kMode13h = 0x13;

// A read-only "tl2.cfg" is left as the reader made it, as a plain DOS create would be refused.
bool ConfigWriteProtected() {
  pc::DosHandle handle = 0;
  // Opening for writing tests for protection without changing the contents. Only access denied
  // counts: a missing file gives a different error, so a first save goes ahead.
  const uint16_t error = pc::DosOpen(kConfigFileName, pc::DosAccess::kWrite, handle);
  if (error == pc::kDosOk) pc::DosClose(handle);
  return error == pc::kDosAccessDenied;
}

uint16_t WriteTempConfig(const ConfigBytes& bytes) {
  pc::DosHandle handle = 0;
  uint16_t error = pc::DosCreate(kConfigTempName, handle);
  if (error != pc::kDosOk) return error;
  error = pc::DosWriteAll(handle, bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (error == pc::kDosOk) error = pc::DosCommit(handle);
  const uint16_t closed = pc::DosClose(handle);
  // An earlier error outranks the close, but a failing close alone still fails the write.
  return error != pc::kDosOk ? error : closed;
}

// The sample's file goes, the configuration stays for the next start.
void SaveForNextStart() {
  pc::DosDelete(kSampleModuleName);
  WriteConfigFile();
}

void LeaveGraphics() {
  if (Records().mouse.installed) RestoreMouse();
  pc::BiosSetVideoMode(kTextMode);
}

}  // namespace

void PlayIntro() {
  CopySlice(kIntroAnimationName, kIntroAnimationOffset, kIntroAnimationLength);
  ProgramState& state = Records().state;
  state.introAnimationOnDisk = true;
  state.moduleName = kIntroModuleName;
  // The returned status is not looked at, so the animation plays even if the module did not start.
  StartModule(Records().config.soundDevice, kIntroMixRate, kIntroModuleName, kEffectsAll, kEndLoop);
  pc::BiosSetVideoMode(kMode13h);
  PlayAnimation(kIntroAnimationName, kIntroStopCharacter, kIntroPasses);
  FadeToBlack();
  pc::DosDelete(kIntroAnimationName);
  pc::DosDelete(kIntroModuleName);
  state.introAnimationOnDisk = false;
  state.introModuleOnDisk = false;
}

void DeleteIntroFiles() {
  ProgramState& state = Records().state;
  if (state.introAnimationOnDisk) pc::DosDelete(kIntroAnimationName);
  if (state.introModuleOnDisk) pc::DosDelete(kIntroModuleName);
  state.introAnimationOnDisk = false;
  state.introModuleOnDisk = false;
}

bool WriteConfigFile() {
  if (ConfigWriteProtected()) return false;
  // The rename is tried only after the write, commit and close have all succeeded; a failure at
  // either step removes the temporary file.
  if (WriteTempConfig(EncodeConfig(Records().config)) != pc::kDosOk ||
      pc::DosRename(kConfigTempName, kConfigFileName) != pc::kDosOk) {
    pc::DosDelete(kConfigTempName);
    return false;
  }
  return true;
}

void ExitProgram() {
  SaveForNextStart();
  Records().pictureParams.fadeDelay = kExitFadeDelay;
  FadeToBlack();
  LeaveGraphics();
  FadeOutMusic();
  pc::EndProgram(0);
}

void CloseProgram() {
  SaveForNextStart();
  LeaveGraphics();
  StopModule();
  pc::EndProgram(0);
}

}  // namespace tl2
