/*
 * Keeps the emulated mouse's state between two sides: the program, which calls Int33, and the
 * host, which reports movement and buttons. Int33 dispatches on AX; the host functions store an
 * event's result first and then pass it through Call, which filters it by the program's mask. Both
 * sides share the position and its limits, and changes that can affect the picture raise the
 * generation counter. The state can also leave and come back through a caller's buffer, where it
 * is accepted only if its marker, check word and ranges agree.
 */
#include "platform/mouse_driver.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace pc {

namespace {

// The screen masks come first, then the pointer masks. Row 0 pairs 0x3FFF with 0x0000, so its two
// leftmost pixels become index 0; row 1 pairs 0x1FFF with 0x4000, which clears three pixels and
// then inverts the middle one.
constexpr PointerShape kDefaultArrow{
    {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF, 0x10FF,
     0x30FF, 0xF87F, 0xF87F, 0xFC3F},
    {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600,
     0x0600, 0x0300, 0x0300, 0x0000},
    0,
    0,
};

constexpr uint16_t kResetDone = 0xFFFF;
constexpr uint16_t kButtonCount = 2;
constexpr uint16_t kLeftButton = 1;
constexpr uint16_t kRightButton = 2;
// Hide calls nest; the counter stops here rather than wrapping after absurdly many of them.
constexpr int kLowestVisibility = -32768;

// What services 16h and 17h move through the caller's buffer. The marker and the check word let
// 17h refuse a buffer that 16h did not fill.
constexpr uint32_t kStateMagic = 0x33534D44;  // "DMS3"
constexpr uint16_t kStateVersion = 1;

struct SavedState {
  uint32_t magic;
  uint16_t version;
  int16_t visibility;
  uint16_t x, y;
  uint16_t minX, maxX, minY, maxY;
  uint16_t buttons;
  uint16_t mask;
  uint16_t screenMask[16];
  uint16_t pointerMask[16];
  int16_t hotX, hotY;
  // Held as bytes: a pointer member could need alignment padding before it, and CheckWord would
  // hash that too.
  uint8_t handler[sizeof(MouseHandler)];
  uint32_t check;
};
static_assert(std::is_trivially_copyable_v<SavedState>);
static_assert(sizeof(SavedState) <= 160, "the state must fit the size service 15h reports");

uint32_t CheckWord(const SavedState& state) {
  // FNV-1a over everything before the check word.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&state);
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < offsetof(SavedState, check); ++i) {
    hash = (hash ^ bytes[i]) * 16777619u;
  }
  return hash;
}

// The range tests keep the rules the rest of the driver relies on: std::clamp needs ordered
// limits, and service 1 never counts above 0.
bool Plausible(const SavedState& s) {
  return s.magic == kStateMagic && s.version == kStateVersion && s.check == CheckWord(s) &&
         s.visibility <= 0 && s.minX <= s.maxX && s.minY <= s.maxY && s.x >= s.minX &&
         s.x <= s.maxX && s.y >= s.minY && s.y <= s.maxY &&
         (s.buttons & ~(kLeftButton | kRightButton)) == 0;
}

}  // namespace

// With the default 640 by 480 screen, Reset leaves the pointer hidden at (320, 240), limited to
// 0–639 and 0–479.
MouseDriver::MouseDriver(bool present, uint16_t stateSize)
    : present_(present), stateSize_(stateSize) {
  Reset();
}

void MouseDriver::Reset() {
  visibility_ = -1;
  minX_ = 0;
  minY_ = 0;
  maxX_ = static_cast<uint16_t>(std::max(virtualWidth_ - 1, 0));
  maxY_ = static_cast<uint16_t>(std::max(virtualHeight_ - 1, 0));
  x_ = static_cast<uint16_t>(virtualWidth_ / 2);
  y_ = static_cast<uint16_t>(virtualHeight_ / 2);
  Clamp();
  shape_ = kDefaultArrow;
  handler_ = nullptr;
  mask_ = 0;
  buttons_ = 0;
  ++generation_;
}

void MouseDriver::Clamp() {
  x_ = std::clamp(x_, minX_, maxX_);
  y_ = std::clamp(y_, minY_, maxY_);
}

// With mask 0x03, a left release (0x04) leaves no bits and makes no call. Callers store the new
// state beforehand, because the handler is given the fields as they stand.
void MouseDriver::Call(uint16_t events) {
  const uint16_t masked = events & mask_;
  if (handler_ != nullptr && masked != 0) handler_(masked, buttons_, x_, y_);
}

void MouseDriver::Int33(MouseRegs& regs) {
  // Without a driver the vector points at an IRET: the registers come back as they went in, so a
  // reset (AX = 0) reports no mouse.
  if (!present_) return;
  switch (regs.ax) {
    case 0x00:
      Reset();
      regs.ax = kResetDone;
      regs.bx = kButtonCount;
      break;
    case 0x01:
      // Stopping at 0 means surplus shows are not saved up: two hides from 0 reach -2 and need two
      // shows.
      if (visibility_ < 0) {
        ++visibility_;
        ++generation_;
      }
      break;
    case 0x02:
      if (visibility_ > kLowestVisibility) {
        --visibility_;
        ++generation_;
      }
      break;
    case 0x03:
      regs.bx = buttons_;
      regs.cx = x_;
      regs.dx = y_;
      break;
    case 0x04:
      // The program may ask for a place outside the limits: with a maximum of 639, CX = 700 ends
      // at 639.
      x_ = regs.cx;
      y_ = regs.dx;
      Clamp();
      ++generation_;
      break;
    case 0x07:
      // The limits may come in either order: CX = 500, DX = 100 gives 100 to 500. Clamp then pulls
      // in a pointer left outside.
      minX_ = std::min(regs.cx, regs.dx);
      maxX_ = std::max(regs.cx, regs.dx);
      Clamp();
      ++generation_;
      break;
    case 0x08:
      minY_ = std::min(regs.cx, regs.dx);
      maxY_ = std::max(regs.cx, regs.dx);
      Clamp();
      ++generation_;
      break;
    case 0x09:
      SetGraphicsPointer(regs);
      break;
    case 0x14:
      SwapHandler(regs);
      break;
    case 0x15:
      regs.bx = stateSize_;
      break;
    case 0x16:
      SaveState(regs.esdx);
      break;
    case 0x17:
      RestoreState(regs.esdx);
      break;
    default:
      break;
  }
}

void MouseDriver::SetGraphicsPointer(const MouseRegs& regs) {
  if (regs.esdx == nullptr) return;
  // Sixteen screen rows, then sixteen pointer rows; copying them to a local array first avoids any
  // demand on the buffer's alignment.
  uint16_t words[32];
  std::memcpy(words, regs.esdx, sizeof(words));
  std::copy(words, words + 16, shape_.screenMask.begin());
  std::copy(words + 16, words + 32, shape_.pointerMask.begin());
  shape_.hotX = static_cast<int16_t>(regs.bx);
  shape_.hotY = static_cast<int16_t>(regs.cx);
  ++generation_;
}

void MouseDriver::SwapHandler(MouseRegs& regs) {
  // The old pair is read before it is overwritten and returned in the same registers, so a second
  // call with them puts it back.
  const uint16_t oldMask = mask_;
  const MouseHandler oldHandler = handler_;
  mask_ = regs.cx;
  handler_ = regs.handler;
  regs.cx = oldMask;
  regs.handler = oldHandler;
}

void MouseDriver::SaveState(void* buffer) const {
  // If service 15h reports less than the record needs, nothing is written, so a buffer of the
  // reported size is not overrun.
  if (buffer == nullptr || stateSize_ < sizeof(SavedState)) return;
  SavedState s{};
  s.magic = kStateMagic;
  s.version = kStateVersion;
  s.visibility = static_cast<int16_t>(std::max(visibility_, kLowestVisibility));
  s.x = x_;
  s.y = y_;
  s.minX = minX_;
  s.maxX = maxX_;
  s.minY = minY_;
  s.maxY = maxY_;
  s.buttons = buttons_;
  s.mask = mask_;
  std::copy(shape_.screenMask.begin(), shape_.screenMask.end(), s.screenMask);
  std::copy(shape_.pointerMask.begin(), shape_.pointerMask.end(), s.pointerMask);
  s.hotX = shape_.hotX;
  s.hotY = shape_.hotY;
  std::memcpy(s.handler, &handler_, sizeof(handler_));
  // Computed last, since it covers all the fields before it.
  s.check = CheckWord(s);
  std::memcpy(buffer, &s, sizeof(s));
}

void MouseDriver::RestoreState(const void* buffer) {
  if (buffer == nullptr || stateSize_ < sizeof(SavedState)) return;
  // Checked in a local copy, so a refused buffer leaves the driver's state untouched.
  SavedState s;
  std::memcpy(&s, buffer, sizeof(s));
  if (!Plausible(s)) return;
  visibility_ = s.visibility;
  x_ = s.x;
  y_ = s.y;
  minX_ = s.minX;
  maxX_ = s.maxX;
  minY_ = s.minY;
  maxY_ = s.maxY;
  buttons_ = s.buttons;
  mask_ = s.mask;
  std::copy(s.screenMask, s.screenMask + 16, shape_.screenMask.begin());
  std::copy(s.pointerMask, s.pointerMask + 16, shape_.pointerMask.begin());
  shape_.hotX = s.hotX;
  shape_.hotY = s.hotY;
  std::memcpy(&handler_, s.handler, sizeof(handler_));
  ++generation_;
}

void MouseDriver::HostMoveTo(int x, int y) {
  if (!present_) return;
  // Clamped as int before narrowing: -5 becomes the lower limit, where a direct cast would wrap to
  // 65531.
  const auto nx = static_cast<uint16_t>(std::clamp<int>(x, minX_, maxX_));
  const auto ny = static_cast<uint16_t>(std::clamp<int>(y, minY_, maxY_));
  if (nx == x_ && ny == y_) return;
  x_ = nx;
  y_ = ny;
  ++generation_;
  Call(kMouseMoved);
}

void MouseDriver::HostButton(bool left, bool down) {
  if (!present_) return;
  const uint16_t bit = left ? kLeftButton : kRightButton;
  const bool wasDown = (buttons_ & bit) != 0;
  // Repeated reports of the same state end here, so they neither call the handler nor count as
  // presses.
  if (wasDown == down) return;
  buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
  if (down) ++presses_;
  if (left) {
    Call(down ? kMouseLeftPressed : kMouseLeftReleased);
  } else {
    Call(down ? kMouseRightPressed : kMouseRightReleased);
  }
}

// The limits and position stay as they are until the next Reset. The upper bound lets the largest
// coordinate fit 16 bits.
void MouseDriver::SetVirtualScreen(int width, int height) {
  virtualWidth_ = std::clamp(width, 1, 65535);
  virtualHeight_ = std::clamp(height, 1, 65535);
}

}  // namespace pc
