#include "host/launcher.h"

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_run.h"
#include "platform/terminal/terminal_host.h"

namespace pc {

namespace {

int RunInTerminalWithSound(const ProgramEntry& entry) {
  SdlAudio audio;
  TerminalOptions options;
  options.hasSound = audio.Open(SdlAudio::Use::kAlone);
  options.attachSound = [&audio](SoundOutput* sound) { audio.Attach(sound); };
  return RunInTerminal(entry, options);
}

}  // namespace

int RunInWindowOrTerminal(const ProgramEntry& entry, const LaunchOptions& options) {
  std::optional<int> exitCode = RunInWindow(entry, options.windowTitle);
  if (!exitCode) exitCode = RunInTerminalWithSound(entry);
  QuitSdl();
  return *exitCode;
}

}  // namespace pc
