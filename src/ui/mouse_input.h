// Mouse and keyboard input: the mouse driver (interrupt 33h) with the program's event handler,
// which records what happened in MouseState for the screens to poll, the two pointer shapes, and
// the console library's keyboard reading.
#pragma once

#include <array>
#include <cstdint>

#include "platform/mouse_driver.h"
#include "platform/services.h"

namespace tl2 {

// The pointer stays whole on the 640×480 screen: its 16×16 cell ends at the last column and row.
inline constexpr uint16_t kPointerMaxX = 623;
inline constexpr uint16_t kPointerMaxY = 463;
inline constexpr uint16_t kMouseStateBufferSize = 452;
inline constexpr uint16_t kHandlerEventMask =
    pc::kMouseMoved | pc::kMouseLeftPressed | pc::kMouseLeftReleased;

inline constexpr uint8_t kPointerMouseShape = 0;  // pointerShape values
inline constexpr uint8_t kPointerArrowShape = 1;

// Codes read by the screens: a character, or the scan code read after a 0.
inline constexpr uint8_t kKeyTab = 9;
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyEsc = 27;
inline constexpr uint8_t kKeyBackquote = 96;
inline constexpr uint8_t kScanF1 = 59;
inline constexpr uint8_t kScanF2 = 60;
inline constexpr uint8_t kScanF3 = 61;
inline constexpr uint8_t kScanUp = 72;
inline constexpr uint8_t kScanPgUp = 73;
inline constexpr uint8_t kScanLeft = 75;
inline constexpr uint8_t kScanRight = 77;
inline constexpr uint8_t kScanDown = 80;
inline constexpr uint8_t kScanPgDn = 81;

// Written by MouseEventHandler; the screens read it and clear the flags they consume.
// leftPressed and leftReleased are adjacent: a press is one 16-bit store over both.
struct MouseState {
  uint16_t mouseX = 0;
  uint16_t mouseY = 0;
  uint8_t leftPressed = 0;
  uint8_t leftReleased = 0;
  uint16_t mouseMoved = 0;
};

struct MouseRecords {
  uint32_t mouseAbsent = 0;  // 1: the driver reset found no mouse
  uint8_t pointerShape = kPointerMouseShape;
  bool installed = false;  // InstallMouse took over the driver; RestoreMouse gives it back
  std::array<uint8_t, kMouseStateBufferSize> savedDriverState{};
};

extern const pc::PointerShape PointerMouse;
extern const pc::PointerShape PointerArrow;

void DetectMouse();
void InstallMouse();
void ShowPointer();
void HidePointer();
void TogglePointerShape();
void SetPointerPosition(uint16_t x, uint16_t y);
void RestoreMouse();
// A key without a character arrives in two reads: both are taken, so that no half of it is left
// for the next question. The first code read.
uint8_t ReadWholeKey();
// Called by the driver on movement and on presses and releases of the left button.
void MouseEventHandler(uint16_t events, uint16_t buttons, uint16_t x, uint16_t y);

// The keyboard, as the console library reads it: a key without a character is 0, then its scan
// code.
using pc::KeyPressed;
using pc::ReadKey;

}  // namespace tl2
