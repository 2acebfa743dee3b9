#include "platform/sdl/sdl_run.h"

#include <SDL.h>

#include <chrono>
#include <string_view>
#include <thread>

#include "platform/cp437.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_window.h"

namespace pc {

namespace {

// The window's thread wakes at least this often even without events, so that a lost wake-up
// can never keep it waiting for good.
constexpr int kEventWaitMs = 250;
// The host's motion event that answers a pointer warp arrives within this time.
constexpr auto kWarpEchoWindow = std::chrono::milliseconds(250);
// The run-time library's code for a failure it could not name.
constexpr int kUnforeseenFailureCode = 216;

// The video subsystem for the time of a run; only a driver that shows something counts.
class VideoSubsystem {
 public:
  VideoSubsystem() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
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

// The window's event loop: SDL events become input for the program; frames from the program are
// presented.
class WindowSession {
 public:
  WindowSession(Window& window, WindowLink& link) : window_(window), link_(link) {}

  void Run() {
    while (!link_.programEnded.load(std::memory_order_acquire)) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, kEventWaitMs) != 0) {
        Handle(event);
        while (SDL_PollEvent(&event) != 0) Handle(event);
      }
      if (redraw_) {
        redraw_ = false;
        window_.Present(link_.frames.Front());
      }
    }
  }

 private:
  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT: link_.input.Push(HostInput::ForClose()); break;
      case SDL_WINDOWEVENT: OnWindowEvent(event.window.event); break;
      case SDL_KEYDOWN: OnKey(event.key.keysym); break;
      case SDL_TEXTINPUT: OnText(event.text.text); break;
      case SDL_MOUSEMOTION: OnMotion(event.motion.x, event.motion.y); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: OnButton(event.button); break;
      case SDL_RENDER_DEVICE_RESET: window_.ForgetTextures(); redraw_ = true; break;
      case SDL_RENDER_TARGETS_RESET: redraw_ = true; break;
      default:
        if (link_.eventType != 0 && event.type == link_.eventType) OnUserEvent(event.user.code);
        break;
    }
  }

  void OnWindowEvent(uint8_t what) {
    switch (what) {
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN: link_.pictureVisible.store(false); break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_MAXIMIZED:
        // Frames were skipped while nobody could see them: the current picture is due now.
        link_.pictureVisible.store(true);
        link_.republish.store(true);
        redraw_ = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED: redraw_ = true; break;
      default: break;
    }
  }

  void OnKey(const SDL_Keysym& key) {
    if (IsFullScreenToggle(key.sym, key.mod)) {
      window_.ToggleFullScreen();
      return;
    }
    if (const std::optional<Key> named = NamedKeyFor(key.sym, key.mod)) {
      link_.input.Push(HostInput::ForKey(*named));
    } else if (const std::optional<uint8_t> control = ControlCharacterFor(key.sym, key.mod)) {
      link_.input.Push(HostInput::ForChar(*control));
    }
  }

  void OnText(const char* utf8) {
    const std::string_view text(utf8);
    for (size_t pos = 0; pos < text.size();) {
      const std::optional<char32_t> u = DecodeUtf8(text, pos);
      const std::optional<uint8_t> c = u ? Cp437FromUnicode(*u) : std::nullopt;
      // Control characters come from their own keys, never from text.
      if (c && *c >= 0x20 && *c != 0x7F) link_.input.Push(HostInput::ForChar(*c));
    }
  }

  void OnMotion(int x, int y) {
    if (warpEcho_ && std::chrono::steady_clock::now() - warpedAt_ < kWarpEchoWindow &&
        warpEcho_->x == x && warpEcho_->y == y) {
      // The answer to our own warp: the program put the pointer there itself.
      warpEcho_.reset();
      return;
    }
    const PixelRect rect = window_.PictureInWindow();
    link_.input.Push(
        HostInput::ForMove(FractionAcross(x, rect.x, rect.w), FractionAcross(y, rect.y, rect.h)));
  }

  void OnButton(const SDL_MouseButtonEvent& button) {
    if (button.button != SDL_BUTTON_LEFT && button.button != SDL_BUTTON_RIGHT) return;
    OnMotion(button.x, button.y);
    link_.input.Push(
        HostInput::ForButton(button.button == SDL_BUTTON_LEFT, button.state == SDL_PRESSED));
  }

  void OnUserEvent(int32_t code) {
    switch (code) {
      case WindowLink::kFrameReady:
        link_.frameEventQueued.store(false, std::memory_order_release);
        if (link_.frames.TakeNewest() != nullptr) redraw_ = true;
        break;
      case WindowLink::kWarpPointer: WarpPointer(); break;
      default: break;
    }
  }

  void WarpPointer() {
    std::optional<WindowLink::PointerFraction> at;
    {
      std::lock_guard<std::mutex> lock(link_.warpMutex);
      at.swap(link_.warp);
    }
    // The user's pointer is moved only while it is over the window.
    if (!at || !window_.HasMouseFocus()) return;
    const PixelRect rect = window_.PictureInWindow();
    const Point target{WindowPositionAt(at->fx, rect.x, rect.w),
                       WindowPositionAt(at->fy, rect.y, rect.h)};
    window_.WarpPointer(target.x, target.y);
    warpEcho_ = target;
    warpedAt_ = std::chrono::steady_clock::now();
  }

  struct Point {
    int x, y;
  };

  Window& window_;
  WindowLink& link_;
  bool redraw_ = false;
  std::optional<Point> warpEcho_;
  std::chrono::steady_clock::time_point warpedAt_{};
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

}  // namespace pc
