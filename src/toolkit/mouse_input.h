// Mouse and keyboard input: the mouse driver (interrupt 33h) with the program's event handler,
// which records what happened in MouseState for the screens to poll, the two pointer shapes, and
// the console library's keyboard reading.
#pragma once

#include <cstdint>

#include "platform/mouse_driver.h"
#include "platform/services.h"
#include "records/input_records.h"

namespace tl2 {

// The pointer stays whole on the 640×480 screen: its 16×16 cell ends at the last column and row.
inline constexpr uint16_t kPointerMaxX = 623;
inline constexpr uint16_t kPointerMaxY = 463;
inline constexpr uint16_t kHandlerEventMask =
    pc::kMouseMoved | pc::kMouseLeftPressed | pc::kMouseLeftReleased;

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
