/*
 * Shows the emulated card's frames in an SDL window, on black, inside the rectangle PictureRect
 * gives. Opening tries an accelerated renderer and drops to SDL's software one when OpenGL would
 * run on the CPU. Each frame is uploaded to a texture; when the picture is no whole multiple of
 * the frame, it is first enlarged by whole factors into a second texture and only the remainder is
 * smoothed. Both textures are kept between frames and remade when their size changes.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <array>
#include <optional>
#include <string_view>

#include "platform/sdl/x11_direct_rendering.h"

namespace pc {

namespace {

constexpr unsigned kGlRendererString = 0x1F01;  // GL_RENDERER

// Mesa's rasterisers report themselves by name.
bool IsSoftwareRasteriser(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  // The prefix also covers the OpenGL ES renderers. Any other renderer has no OpenGL context to
  // ask, so it must leave here before the call below.
  if (!std::string_view(info.name).starts_with("opengl")) return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  const unsigned char* name = getString(kGlRendererString);
  if (name == nullptr) return false;
  const std::string_view text(reinterpret_cast<const char*>(name));
  constexpr std::array<std::string_view, 4> kSoftware{"llvmpipe", "softpipe", "Software Rasterizer",
                                                      "swrast"};
  // The marker is searched for anywhere in the text, as drivers add versions and CPU details
  // around the name.
  for (std::string_view marker : kSoftware) {
    if (text.find(marker) != std::string_view::npos) return true;
  }
  return false;
}

// OpenGL done by the CPU is not worth having: SDL's own software renderer does this job for less.
bool AcceleratedRendererPays(SDL_Window* window) {
  const std::optional<bool> direct = X11OffersDirectRendering(window);
  // No answer counts as yes: only a definite "no direct rendering" rules the accelerated renderer
  // out.
  return !direct.has_value() || *direct;
}

SDL_Renderer* CreateRenderer(SDL_Window* window) {
  // A renderer the user named is taken as it comes.
  const bool userChoice = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  SDL_Renderer* renderer = nullptr;
  if (userChoice || AcceleratedRendererPays(window)) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  }
  if (renderer != nullptr && !userChoice && IsSoftwareRasteriser(renderer)) {
    // A window can hold one renderer at a time, so this one must go before the software renderer
    // is created below.
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (renderer == nullptr) {
    // The software renderer's window surface then goes straight to the display, not through
    // OpenGL.
    if (!userChoice) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  return renderer;
}

// Keeps `texture` at `w` × `h`, making it anew when the size changes.
bool EnsureTexture(SDL_Renderer* renderer, SDL_Texture*& texture, int& haveW, int& haveH,
                   int access, int w, int h) {
  if (texture != nullptr && haveW == w && haveH == h) return true;
  if (texture != nullptr) SDL_DestroyTexture(texture);
  // RGB888 is 32 bits a pixel in SDL, laid out as Frame's 0x00RRGGBB, so pixels upload without
  // conversion.
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, access, w, h);
  // A failure leaves a null texture and size 0, so the next call tries again.
  haveW = texture != nullptr ? w : 0;
  haveH = texture != nullptr ? h : 0;
  return texture != nullptr;
}

bool Minimised(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title) {
  // Made hidden and untitled: choosing the renderer may replace the native window, and nothing
  // outside should find the window before it is final.
  SDL_Window* window = SDL_CreateWindow(
      "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWindowWidth, kDefaultWindowHeight,
      SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) return nullptr;
  SDL_Renderer* renderer = CreateRenderer(window);
  if (renderer == nullptr) {
    SDL_DestroyWindow(window);
    return nullptr;
  }
  SDL_SetWindowTitle(window, title.c_str());
  SDL_ShowWindow(window);
  // The emulated pointer is drawn in the frame.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  std::unique_ptr<Window> result(new Window(window, renderer));
  // An empty frame is not drawable, so this paints the window black until the first real one
  // arrives.
  result->Present(Frame{});
  return result;
}

Window::Window(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

Window::~Window() {
  // Textures belong to the renderer and the renderer to the window, hence this order.
  ForgetTextures();
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

// Zeroed sizes and null pointers make the next Draw build what it needs again.
void Window::ForgetTextures() {
  if (frameTexture_ != nullptr) SDL_DestroyTexture(frameTexture_);
  if (scaledTexture_ != nullptr) SDL_DestroyTexture(scaledTexture_);
  frameTexture_ = scaledTexture_ = nullptr;
  frameW_ = frameH_ = scaledW_ = scaledH_ = 0;
}

void Window::Present(const Frame& frame) {
  if (Minimised(window_)) return;
  // SDL reads width × height pixels from the buffer, so a shorter one must not reach Draw; 640×400
  // needs 256,000. The cast keeps the product from overflowing int.
  const bool drawable = frame.width > 0 && frame.height > 0 &&
                        frame.pixels.size() >= static_cast<size_t>(frame.width) * frame.height;
  if (drawable) {
    Draw(frame);
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderPresent(renderer_);
}

void Window::Draw(const Frame& frame) {
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (!EnsureTexture(renderer_, frameTexture_, frameW_, frameH_, SDL_TEXTUREACCESS_STREAMING,
                     frame.width, frame.height)) {
    SDL_RenderClear(renderer_);
    return;
  }
  // The pitch is in bytes: 640 pixels make 2560.
  SDL_UpdateTexture(frameTexture_, nullptr, frame.pixels.data(),
                    frame.width * static_cast<int>(sizeof(uint32_t)));
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const PixelRect rect = PictureRect(outW, outH);
  const ScaleFactors scale = PrescaleFactors(frame.width, frame.height, rect.w, rect.h);
  // With factors 2 × 2, a 640×480 frame fits 1280×960 exactly and stays sharp; 640×400 cannot, as
  // 960 is no multiple of 400.
  const bool exact = rect.w == frame.width * scale.x && rect.h == frame.height * scale.y;
  SDL_Texture* source = exact ? frameTexture_ : Prescale(frame, scale);
  SDL_SetTextureScaleMode(source, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  // Cleared only after Prescale, which has switched the target back to the window; this also
  // blackens the borders around the picture.
  SDL_RenderClear(renderer_);
  const SDL_Rect target{rect.x, rect.y, rect.w, rect.h};
  SDL_RenderCopy(renderer_, source, nullptr, &target);
}

SDL_Texture* Window::Prescale(const Frame& frame, ScaleFactors scale) {
  // Without a prescaled copy the frame's own texture is returned, and Draw stretches it linearly
  // all the way.
  if ((scale.x == 1 && scale.y == 1) || SDL_RenderTargetSupported(renderer_) == SDL_FALSE) {
    return frameTexture_;
  }
  if (!EnsureTexture(renderer_, scaledTexture_, scaledW_, scaledH_, SDL_TEXTUREACCESS_TARGET,
                     frame.width * scale.x, frame.height * scale.y)) {
    return frameTexture_;
  }
  SDL_SetTextureScaleMode(frameTexture_, SDL_ScaleModeNearest);
  SDL_SetRenderTarget(renderer_, scaledTexture_);
  SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
  // Draw's clear and copy would otherwise land in the scaled texture instead of the window.
  SDL_SetRenderTarget(renderer_, nullptr);
  return scaledTexture_;
}

// Measured in window units, which on a high-DPI display can differ from the output pixels Draw
// uses.
PixelRect Window::PictureInWindow() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return PictureRect(w, h);
}

void Window::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::HasMouseFocus() const {
  return SDL_GetMouseFocus() == window_;
}

void Window::WarpPointer(int x, int y) {
  SDL_WarpMouseInWindow(window_, x, y);
}

}  // namespace pc
