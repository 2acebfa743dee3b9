#include "platform/sdl/sdl_run.h"

#include <SDL.h>

#include <string_view>
#include <thread>

#include "platform/sdl/quiet_stderr.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/window_session.h"
#include "platform/sdl/window_signals.h"

namespace pc {

namespace {

// The run-time library's code for a failure it could not name.
constexpr int kUnforeseenFailureCode = 216;

// The video subsystem for the time of a run; only a driver that shows something counts.
class VideoSubsystem {
 public:
  VideoSubsystem() {
    const int failed = [] {
      QuietStderr quiet;
      return SDL_InitSubSystem(SDL_INIT_VIDEO);
    }();
    if (failed != 0) return;
    initialised_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver != nullptr ? driver : "";
    usable_ = name != "offscreen" && name != "dummy" && !name.empty();
  }
  ~VideoSubsystem() {
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;

  bool Usable() const { return usable_; }

 private:
  bool initialised_ = false;
  bool usable_ = false;
};

// Plays the machine's sound for the time of a run.
class SoundAttachment {
 public:
  SoundAttachment(SdlAudio& audio, SoundOutput& sound) : audio_(audio) { audio_.Attach(&sound); }
  ~SoundAttachment() { audio_.Attach(nullptr); }
  SoundAttachment(const SoundAttachment&) = delete;
  SoundAttachment& operator=(const SoundAttachment&) = delete;

 private:
  SdlAudio& audio_;
};

uint32_t RegisterWakeEvent() {
  const Uint32 type = SDL_RegisterEvents(1);
  return type == static_cast<Uint32>(-1) ? 0 : type;
}

}  // namespace

std::optional<int> RunInWindow(const ProgramEntry& entry, const std::string& title) {
  VideoSubsystem video;
  if (!video.Usable()) return std::nullopt;
  const std::unique_ptr<Window> window = Window::Open(title);
  if (window == nullptr) return std::nullopt;

  SdlAudio audio;
  const bool hasSound = audio.Open(SdlAudio::Use::kWithWindow);
  WindowLink link;
  link.eventType = RegisterWakeEvent();
  SdlHost host(link);
  MachineOptions options;
  options.hasVga = true;
  options.hasMouse = true;
  options.hasSound = hasSound;
  Machine machine(host, options);
  host.Attach(machine);
  SoundAttachment sound(audio, machine.sound);

  // Installed over the video subsystem's own SIGINT and SIGTERM handlers, so that SIGHUP joins
  // them and all three close the window the same way.
  const WindowCloseSignals signals;
  int exitCode = 0;
  std::thread program([&] {
    try {
      exitCode = RunProgram(machine, entry);
    } catch (...) {
      exitCode = kUnforeseenFailureCode;  // a throw of no known kind: the window still closes
    }
    link.programEnded.store(true, std::memory_order_release);
    link.Notify(WindowLink::kProgramEnded);
  });
  WindowSession(*window, link).Run();
  program.join();
  return exitCode;
}

void QuitSdl() {
  SDL_Quit();
}

}  // namespace pc
