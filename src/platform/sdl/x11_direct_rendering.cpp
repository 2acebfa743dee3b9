/*
 * Asks the window's X server, over SDL's own display connection, whether it has the DRI3 or DRI2
 * extension, and takes either as a yes.
 */
#include "platform/sdl/x11_direct_rendering.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace pc {

std::optional<bool> X11OffersDirectRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL checks this version before it fills `info`, so it must be set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  // SDL itself has loaded Xlib at run time; it is reached the same way, not linked.
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) return std::nullopt;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  const auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(xlib, "XQueryExtension"));
  // Stays empty when the function is not found, which keeps "cannot ask" apart from "no".
  std::optional<bool> direct;
  if (query != nullptr) {
    int opcode = 0, event = 0, error = 0;
    Display* display = info.info.x11.display;
    direct = query(display, "DRI3", &opcode, &event, &error) != 0 ||
             query(display, "DRI2", &opcode, &event, &error) != 0;
  }
  SDL_UnloadObject(xlib);
  return direct;
#else
  (void)window;
  return std::nullopt;
#endif
}

}  // namespace pc
