// The mouse driver (interrupt 33h) of the emulated PC: services 0–4, 7–9 and 14h–17h, a visibility
// counter, limits, a graphics pointer with screen (AND) and pointer (XOR) masks, and the program's
// event handler, called on the program's own thread whenever the machine services its host.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pc {

// Event bits passed to a handler and used in its mask.
inline constexpr uint16_t kMouseMoved = 0x01;
inline constexpr uint16_t kMouseLeftPressed = 0x02;
inline constexpr uint16_t kMouseLeftReleased = 0x04;
inline constexpr uint16_t kMouseRightPressed = 0x08;
inline constexpr uint16_t kMouseRightReleased = 0x10;

// A handler as the driver calls it: the event bits, the button state, the column and the row.
using MouseHandler = void (*)(uint16_t events, uint16_t buttons, uint16_t x, uint16_t y);

// The register record of an interrupt 33h call. `esdx` points at the pointer shape (service 9) or
// the state buffer (16h, 17h); `handler` goes with ES:DX for service 14h.
struct MouseRegs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  void* esdx = nullptr;
  MouseHandler handler = nullptr;
};

struct PointerShape {
  std::array<uint16_t, 16> screenMask{};   // AND mask, row 0 first, bit 15 the leftmost pixel
  std::array<uint16_t, 16> pointerMask{};  // XOR mask
  int16_t hotX = 0, hotY = 0;
};

class MouseDriver {
 public:
  explicit MouseDriver(bool present = true, uint16_t stateSize = 160);

  // Interrupt 33h, as the program calls it.
  void Int33(MouseRegs& regs);

  // --- the host's side ---
  // The pointer is at (x, y) in the driver's coordinates; held to the limits. Calls the handler
  // for movement when the position changes.
  void HostMoveTo(int x, int y);
  void HostButton(bool left, bool down);
  // The driver's coordinate space for the current mode (640×480, 640×200 in mode 13h and text).
  void SetVirtualScreen(int width, int height);
  int VirtualWidth() const { return virtualWidth_; }
  int VirtualHeight() const { return virtualHeight_; }

  // --- state for the scan-out and the snapshot ---
  bool Present() const { return present_; }
  bool PointerVisible() const { return present_ && visibility_ >= 0; }
  int Visibility() const { return visibility_; }
  uint16_t X() const { return x_; }
  uint16_t Y() const { return y_; }
  const PointerShape& Shape() const { return shape_; }
  uint16_t Buttons() const { return buttons_; }
  // Buttons the host has pressed since the start: a press and its release between two looks
  // still count.
  uint64_t Presses() const { return presses_; }
  bool HandlerInstalled() const { return handler_ != nullptr && mask_ != 0; }
  uint16_t MinX() const { return minX_; }
  uint16_t MaxX() const { return maxX_; }
  uint16_t MinY() const { return minY_; }
  uint16_t MaxY() const { return maxY_; }
  // Bumped whenever what the pointer looks like or where it stands changes.
  uint64_t Generation() const { return generation_; }

 private:
  void Reset();
  void Clamp();
  void Call(uint16_t events);
  void SetGraphicsPointer(const MouseRegs& regs);
  void SwapHandler(MouseRegs& regs);
  void SaveState(void* buffer) const;
  void RestoreState(const void* buffer);

  bool present_;
  uint16_t stateSize_;
  int visibility_ = -1;
  uint16_t x_ = 0, y_ = 0;
  uint16_t minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 479;
  int virtualWidth_ = 640, virtualHeight_ = 480;
  uint16_t buttons_ = 0;
  PointerShape shape_{};
  MouseHandler handler_ = nullptr;
  uint16_t mask_ = 0;
  uint64_t generation_ = 1;
  uint64_t presses_ = 0;
};

}  // namespace pc
