/*
 * Drives the mouse through interrupt 33h and turns its events into flags that the screens poll.
 * Detection comes first, because installing gives up when it has recorded that no mouse is there.
 * Installing saves the driver's state, then sets up the handler, limits and pointer; from then
 * until the state is restored, the `installed` flag lets the pointer calls through, and otherwise
 * they do nothing. The driver calls the handler, which writes position and button flags into the
 * shared MouseState.
 */
#include "toolkit/mouse_input.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "records/records.h"

namespace tl2 {

// Both shapes have their hot spot at the top-left pixel.
const pc::PointerShape PointerMouse = {
    {0xF9FF, 0xF0FF, 0xE1FF, 0xC007, 0x9003, 0x0003, 0x0001, 0xC000, 0xF002, 0xE006, 0xCBC6, 0xF78D,
     0xFF7B, 0xFFF7, 0xFFFF, 0xFFFF},
    {0x0600, 0x0F00, 0x1E00, 0x3FF8, 0x6FFC, 0xFFFC, 0xFFFE, 0x3FFF, 0x0FFD, 0x1FF9, 0x3439, 0x0872,
     0x0084, 0x0008, 0x0000, 0x0000},
    0,
    0};

// The first 16 words are ANDed with the screen, the second 16 XORed onto it. In the second row
// 0x9FFF clears and 0x6000 sets columns 1 and 2, so those two turn white and the rest stay.
const pc::PointerShape PointerArrow = {
    {0xFFFF, 0x9FFF, 0x8FFF, 0x87FF, 0x83FF, 0x81FF, 0x80FF, 0x807F, 0xAABF, 0xB39F, 0xAA8F, 0xAA8F,
     0x87FF, 0x8FFF, 0x9FFF, 0xFFFF},
    {0x0000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x5540, 0x4C60, 0x5570, 0x5570,
     0x7800, 0x7000, 0x6000, 0x0000},
    0,
    0};

namespace {

// Interrupt 33h services.
constexpr uint16_t kResetDriver = 0x00;
constexpr uint16_t kShowCursor = 0x01;
constexpr uint16_t kHideCursor = 0x02;
constexpr uint16_t kSetPosition = 0x04;
constexpr uint16_t kColumnLimits = 0x07;
constexpr uint16_t kRowLimits = 0x08;
constexpr uint16_t kGraphicsCursor = 0x09;
constexpr uint16_t kExchangeHandler = 0x14;
constexpr uint16_t kStateSize = 0x15;
constexpr uint16_t kSaveState = 0x16;
constexpr uint16_t kRestoreState = 0x17;

MouseRecords& DriverRecords() {
  return Records().mouse;
}

pc::MouseRegs Call(uint16_t service, uint16_t cx = 0, uint16_t dx = 0) {
  pc::MouseRegs regs;
  regs.ax = service;
  regs.cx = cx;
  regs.dx = dx;
  pc::Intr33(regs);
  return regs;
}

void CallWithBuffer(uint16_t service, void* buffer) {
  pc::MouseRegs regs;
  regs.ax = service;
  regs.esdx = buffer;
  pc::Intr33(regs);
}

void InstallHandler() {
  pc::MouseRegs regs;
  regs.ax = kExchangeHandler;
  regs.cx = kHandlerEventMask;
  regs.handler = &MouseEventHandler;
  pc::Intr33(regs);  // the handler handed back is not kept: RestoreMouse brings the old state back
}

void SetShape(uint8_t shape) {
  pc::PointerShape copy = (shape == kPointerArrowShape) ? PointerArrow : PointerMouse;
  pc::MouseRegs regs;
  regs.ax = kGraphicsCursor;
  regs.bx = static_cast<uint16_t>(copy.hotX);
  regs.cx = static_cast<uint16_t>(copy.hotY);
  regs.esdx = &copy;
  pc::Intr33(regs);
}

// The press word: leftPressed 1 and leftReleased 0, laid out as the two bytes are in memory.
constexpr uint16_t kPressWord = std::bit_cast<uint16_t>(std::array<uint8_t, 2>{1, 0});
// StorePress copies two bytes starting at leftPressed, so leftReleased must come directly after
// it.
static_assert(offsetof(MouseState, leftReleased) == offsetof(MouseState, leftPressed) + 1);

void StorePress(MouseState& state) {
  auto* bytes = reinterpret_cast<unsigned char*>(&state) + offsetof(MouseState, leftPressed);
  std::memcpy(bytes, &kPressWord, sizeof kPressWord);
}

}  // namespace

void DetectMouse() {
  if (Call(kResetDriver).ax == 0) DriverRecords().mouseAbsent = 1;
}

void InstallMouse() {
  if (DriverRecords().mouseAbsent != 0) return;
  // A driver state larger than the buffer would overrun it, so the mouse then stays uninstalled.
  if (Call(kStateSize).bx > kMouseStateBufferSize) return;
  CallWithBuffer(kSaveState, DriverRecords().savedDriverState.data());
  // The reset must follow the save and precede the rest: it drops the handler and returns limits
  // and pointer shape to their defaults.
  Call(kResetDriver);
  InstallHandler();
  Call(kColumnLimits, 0, kPointerMaxX);
  Call(kRowLimits, 0, kPointerMaxY);
  Call(kShowCursor);
  SetShape(kPointerMouseShape);
  DriverRecords().installed = true;
}

void ShowPointer() {
  if (DriverRecords().installed) Call(kShowCursor);
}

// The driver counts hides, so each one needs its own ShowPointer before the pointer reappears.
void HidePointer() {
  if (DriverRecords().installed) Call(kHideCursor);
}

void TogglePointerShape() {
  if (!DriverRecords().installed) return;
  DriverRecords().pointerShape ^= 1;
  SetShape(DriverRecords().pointerShape);
}

void SetPointerPosition(uint16_t x, uint16_t y) {
  if (DriverRecords().installed) Call(kSetPosition, x, y);
}

// F1 arrives as 0, then 59: the 59 is dropped and the caller gets 0.
uint8_t ReadWholeKey() {
  const uint8_t key = pc::ReadKey();
  if (key == 0) pc::ReadKey();
  return key;
}

void RestoreMouse() {
  if (!DriverRecords().installed) return;
  CallWithBuffer(kRestoreState, DriverRecords().savedDriverState.data());
  DriverRecords().installed = false;
}

void MouseEventHandler(uint16_t events, uint16_t buttons, uint16_t x, uint16_t y) {
  (void)buttons;
  MouseState& state = Records().mouseState;
  state.mouseX = x;
  state.mouseY = y;
  // Press comes before release: an event word carrying both ends with both flags at 1, since
  // StorePress clears leftReleased.
  if (events & pc::kMouseLeftPressed) StorePress(state);
  if (events & pc::kMouseLeftReleased) state.leftReleased = 1;
  if (events & pc::kMouseMoved) state.mouseMoved = 1;
}

}  // namespace tl2
