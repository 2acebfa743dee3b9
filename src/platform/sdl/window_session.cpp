#include "platform/sdl/window_session.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <string_view>

#include "platform/cp437.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/window_signals.h"

namespace pc {

namespace {

// The thread wakes at least this often even without events, so that a lost wake-up can never
// keep it waiting for good; a close signal is seen within this time.
constexpr int kEventWaitMs = 250;
// The host's motion event that answers a pointer warp arrives within this time.
constexpr auto kWarpEchoWindow = std::chrono::milliseconds(250);

}  // namespace

void WindowSession::Run() {
  while (!link_.programEnded.load(std::memory_order_acquire)) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kEventWaitMs) != 0) {
      Handle(event);
      while (SDL_PollEvent(&event) != 0) Handle(event);
    }
    if (WindowCloseSignals::TakeRaised()) link_.input.Push(HostInput::ForClose());
    if (redraw_) {
      redraw_ = false;
      window_.Present(link_.frames.Front());
    }
  }
}

void WindowSession::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      link_.input.Push(HostInput::ForClose());
      break;
    case SDL_WINDOWEVENT:
      OnWindowEvent(event.window.event);
      break;
    case SDL_KEYDOWN:
      OnKey(event.key.keysym);
      break;
    case SDL_TEXTINPUT:
      OnText(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      OnMotion(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      OnButton(event.button);
      break;
    case SDL_RENDER_DEVICE_RESET:
      window_.ForgetTextures();
      redraw_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      redraw_ = true;
      break;
    default:
      if (link_.eventType != 0 && event.type == link_.eventType) OnUserEvent(event.user.code);
      break;
  }
}

void WindowSession::OnWindowEvent(uint8_t what) {
  switch (what) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      link_.pictureVisible.store(false);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      // Frames were skipped while nobody could see them: the current picture is due now.
      link_.pictureVisible.store(true);
      link_.republish.store(true);
      redraw_ = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      redraw_ = true;
      break;
    default:
      break;
  }
}

void WindowSession::OnKey(const SDL_Keysym& key) {
  if (IsFullScreenToggle(key.scancode, key.mod)) {
    window_.ToggleFullScreen();
    return;
  }
  if (const std::optional<Key> named = NamedKeyFor(key.scancode, key.mod)) {
    link_.input.Push(HostInput::ForKey(*named));
  } else if (const std::optional<uint8_t> control = ControlCharacterFor(key.sym, key.mod)) {
    link_.input.Push(HostInput::ForChar(*control));
  }
}

void WindowSession::OnText(const char* utf8) {
  const std::string_view text(utf8);
  for (size_t pos = 0; pos < text.size();) {
    const std::optional<char32_t> u = DecodeUtf8(text, pos);
    const std::optional<uint8_t> c = u ? Cp437FromUnicode(*u) : std::nullopt;
    // Control characters come from their own keys, never from text.
    if (c && *c >= 0x20 && *c != 0x7F) link_.input.Push(HostInput::ForChar(*c));
  }
}

// A motion to one of our warp targets answers that warp and every older one.
bool WindowSession::IsWarpEcho(int x, int y) {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(warpEchoes_, [now](const WarpEcho& e) { return now - e.when >= kWarpEchoWindow; });
  const auto echo = std::find_if(warpEchoes_.begin(), warpEchoes_.end(),
                                 [x, y](const WarpEcho& e) { return e.at.x == x && e.at.y == y; });
  if (echo == warpEchoes_.end()) return false;
  warpEchoes_.erase(warpEchoes_.begin(), echo + 1);
  return true;
}

void WindowSession::OnMotion(int x, int y) {
  if (IsWarpEcho(x, y)) return;  // the program put the pointer there itself
  const PixelRect rect = window_.PictureInWindow();
  link_.input.Push(
      HostInput::ForMove(FractionAcross(x, rect.x, rect.w), FractionAcross(y, rect.y, rect.h)));
}

void WindowSession::OnButton(const SDL_MouseButtonEvent& button) {
  if (button.button != SDL_BUTTON_LEFT && button.button != SDL_BUTTON_RIGHT) return;
  OnMotion(button.x, button.y);
  link_.input.Push(
      HostInput::ForButton(button.button == SDL_BUTTON_LEFT, button.state == SDL_PRESSED));
}

void WindowSession::OnUserEvent(int32_t code) {
  switch (code) {
    case WindowLink::kFrameReady:
      link_.frameEventQueued.store(false, std::memory_order_release);
      if (link_.frames.TakeNewest() != nullptr) redraw_ = true;
      break;
    case WindowLink::kWarpPointer:
      WarpPointer();
      break;
    default:
      break;  // kProgramEnded only wakes the loop
  }
}

void WindowSession::WarpPointer() {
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
  warpEchoes_.push_back({target, std::chrono::steady_clock::now()});
}

}  // namespace pc
