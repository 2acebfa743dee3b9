// The window on the main thread: created with a renderer that does not cost more than it must,
// and the frame drawn into it at 4:3, crisp at any size (whole-pixel enlargement, then a smooth
// stretch of what is left), with black bars around.
#pragma once

#include <memory>
#include <string>

#include "platform/scanout.h"
#include "platform/sdl/window_geometry.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace pc {

inline constexpr int kDefaultWindowWidth = 960;
inline constexpr int kDefaultWindowHeight = 720;

class Window {
 public:
  // Needs SDL's video subsystem; nullptr when no window can be made.
  static std::unique_ptr<Window> Open(const std::string& title);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Draws `frame` (or black, when it is empty) and shows it; waits for the display's refresh when
  // the renderer syncs. Nothing happens while the window is minimised.
  void Present(const Frame& frame);
  // The textures went with the rendering device: made anew at the next present.
  void ForgetTextures();

  // The picture's rectangle in window coordinates (those of mouse events).
  PixelRect PictureInWindow() const;
  void ToggleFullScreen();
  bool HasMouseFocus() const;
  void WarpPointer(int x, int y);

 private:
  Window(SDL_Window* window, SDL_Renderer* renderer);
  void Draw(const Frame& frame);
  SDL_Texture* Prescale(const Frame& frame, ScaleFactors scale);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* frameTexture_ = nullptr;
  int frameW_ = 0, frameH_ = 0;
  SDL_Texture* scaledTexture_ = nullptr;
  int scaledW_ = 0, scaledH_ = 0;
};

}  // namespace pc
