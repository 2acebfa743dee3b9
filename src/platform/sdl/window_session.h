// The window's event loop on the main thread: SDL events become input for the program (keys,
// characters, pointer, buttons, the close request); frames from the program are presented; the
// pointer follows where the program puts it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_window.h"

union SDL_Event;
struct SDL_Keysym;
struct SDL_MouseButtonEvent;

namespace pc {

class WindowSession {
 public:
  WindowSession(Window& window, WindowLink& link) : window_(window), link_(link) {}

  // Returns once the program has ended.
  void Run();

 private:
  struct Point {
    int x, y;
  };

  void Handle(const SDL_Event& event);
  void OnWindowEvent(uint8_t what);
  void OnKey(const SDL_Keysym& key);
  void OnText(const char* utf8);
  bool IsWarpEcho(int x, int y);
  void OnMotion(int x, int y);
  void OnButton(const SDL_MouseButtonEvent& button);
  void OnUserEvent(int32_t code);
  void WarpPointer();

  Window& window_;
  WindowLink& link_;
  bool redraw_ = false;
  // Where our own warps put the host's pointer, oldest first: the program may warp twice before
  // the window sees the first answer, and each answer must be known as ours.
  struct WarpEcho {
    Point at;
    std::chrono::steady_clock::time_point when;
  };
  std::vector<WarpEcho> warpEchoes_;
};

}  // namespace pc
