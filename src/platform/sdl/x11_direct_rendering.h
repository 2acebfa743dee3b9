// Whether OpenGL on the window's X server can be done by a graphics card at all. A server without
// direct rendering (a virtual framebuffer, some remote displays) leaves OpenGL to the CPU, and
// merely loading that OpenGL costs about 70 MB; asking the server first costs nothing.
#pragma once

#include <optional>

struct SDL_Window;

namespace pc {

// True or false on X11; nullopt when the window is not on X11 or the server cannot be asked.
std::optional<bool> X11OffersDirectRendering(SDL_Window* window);

}  // namespace pc
