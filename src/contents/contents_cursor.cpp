#include "contents/contents_cursor.h"

#include "contents/contents_pages.h"
#include "records/records.h"
#include "toolkit/button_bar.h"
#include "toolkit/graphics_surface.h"
#include "toolkit/mouse_input.h"

namespace tl2 {
namespace {

constexpr int16_t kRectWidth = 280;  // 35 characters of the 8×8 font
constexpr int16_t kLeftColumnEnd = 319;
constexpr int16_t kRightColumnEnd = 610;

ContentsCursor& Cursor() {
  return Records().contentsCursor;
}
HoverHighlight& Hover() {
  return Records().hoverHighlight;
}

struct LinePos {
  int16_t x;
  int16_t y;
};

// Outline of the line whose text stands at (x, y); `top` and `bottom` are the rows it spans
// relative to y, so the moves can leave out the line shared with the neighbouring row.
void Outline(int16_t x, int16_t y, uint8_t colour, int top = -2, int bottom = 10) {
  SetColor(colour);
  Rectangle(x - 1, y + top, x + kRectWidth, y + bottom);
}

void ShowRect(LinePos p) {
  Outline(p.x, p.y, kRectShownColour);
}
void TakeOffRect(LinePos p) {
  Outline(p.x, p.y, kRectOffColour);
}

bool IsSelectable(int n) {
  return n >= 1 && n <= kItemCount &&
         Records().catalogue.itemFirstPage[static_cast<size_t>(n)] != -1;
}

bool IsHeaderItem(int n) {
  return !IsSelectable(n);
}

// Where item n of the page stands; n must be on the page.
LinePos PositionOf(int page, int n) {
  const int index = n - ContentsPageFirstItem(page);
  const bool right = index >= kContentsRows;
  return {right ? kRightColumnX : kLeftColumnX, ContentsRowY(index % kContentsRows + 1)};
}

int FirstSelectable(int page) {
  int n = ContentsPageFirstItem(page);
  while (n < ContentsPageLastItem(page) && !IsSelectable(n)) ++n;
  return n;
}

LinePos CursorPos() {
  return {Cursor().x, Cursor().y};
}

void SetCursorItem(int n) {
  const LinePos p = PositionOf(Cursor().page, n);
  Cursor().item = n;
  Cursor().x = p.x;
  Cursor().y = p.y;
}

void MovePointerToCursor() {
  SetPointerPosition(static_cast<uint16_t>(Cursor().x), static_cast<uint16_t>(Cursor().y));
}

// A vertical move onto `target`: a neighbouring row of the same column keeps the shared line,
// drawn by the new rectangle and left out of the old one's take-off.
void RedrawVertical(LinePos from, LinePos to, bool down) {
  const bool neighbour = from.x == to.x && to.y - from.y == (down ? kRowPitch : -kRowPitch);
  if (!neighbour) {
    TakeOffRect(from);
    ShowRect(to);
    return;
  }
  ShowRect(to);
  if (down) {
    Outline(from.x, from.y, kRectOffColour, -2, 9);
  } else {
    Outline(from.x, from.y, kRectOffColour, -1, 10);
  }
}

void MoveVertical(int target, bool down) {
  const LinePos from = CursorPos();
  const LinePos to = PositionOf(Cursor().page, target);
  RedrawVertical(from, to, down);
  SetCursorItem(target);
  MovePointerToCursor();
}

void MoveAcross(int target) {
  TakeOffRect(CursorPos());
  SetCursorItem(target);
  ShowRect(CursorPos());
  MovePointerToCursor();
}

void TakeOffHover() {
  if (!Hover().shown) return;
  TakeOffRect({Hover().x, Hover().y});
  Hover().shown = false;
}

void SwitchPage(int page, bool fromBar, Arrow arrow) {
  Cursor().page = static_cast<uint8_t>(page);
  FlashArrow(arrow, FlashDirection::Up);
  if (fromBar) {
    ClearTextArea();
    FillContentsTitles(page);
    HidePointer();
  } else {
    HidePointer();
    ClearTextArea();
    FillContentsTitles(page);
  }
  DrawContentsPage(page);
  SetCursorItem(FirstSelectable(page));
  if (!fromBar) MovePointerToCursor();
  PageDrawnAgain();
  ShowPointer();
  FlashArrow(arrow, FlashDirection::Down);
}

// The item under the pointer, 0 for none; `leftEnd` is the last column of the left column.
int ItemUnderPointer(int16_t leftEnd) {
  const uint16_t mx = Records().mouseState.mouseX;
  const uint16_t my = Records().mouseState.mouseY;
  bool right = false;
  if (mx >= kLeftColumnX && mx <= leftEnd) {
    right = false;
  } else if (mx >= kRightColumnX && mx <= kRightColumnEnd) {
    right = true;
  } else {
    return 0;
  }
  for (int row = 1; row <= kContentsRows; ++row) {
    const int top = ContentsRowY(row);
    if (my < top || my > top + kRowPitch) continue;
    const int n = ContentsItemAt(Cursor().page, right, row);
    if (n == 0) return 0;
    if (IsSelectable(n)) return n;
  }
  return 0;
}

}  // namespace

void StartContentsCursor() {
  Cursor() = ContentsCursor{};
  Hover() = HoverHighlight{};
}

void BeforeKey() {
  TakeOffHover();
  if (!Cursor().placed) {
    const int first = FirstSelectable(Cursor().page);
    // Only a cursor left elsewhere by a click's return can be on the screen here.
    if (Cursor().keyRectShown && Cursor().item != first) TakeOffRect(CursorPos());
    SetCursorItem(first);
    MovePointerToCursor();
  }
  ShowRect(CursorPos());
  Cursor().keyRectShown = true;
}

void MoveDown() {
  const int last = ContentsPageLastItem(Cursor().page);
  if (Cursor().item >= last) return;
  int target = Cursor().item + 1;
  if (IsHeaderItem(target) && target < last) ++target;
  if (IsHeaderItem(target)) return;
  MoveVertical(target, true);
  Cursor().placed = true;
}

void MoveUp() {
  const int first = FirstSelectable(Cursor().page);
  if (Cursor().item <= first) return;
  int target = Cursor().item - 1;
  if (IsHeaderItem(target) && target > first) --target;
  if (IsHeaderItem(target)) return;
  MoveVertical(target, false);
}

void MoveRight() {
  if (Cursor().x != kLeftColumnX) return;
  const int target = Cursor().item + kContentsRows;
  if (target > ContentsPageLastItem(Cursor().page) || IsHeaderItem(target)) return;
  MoveAcross(target);
  Cursor().placed = true;
}

void MoveLeft() {
  if (Cursor().x != kRightColumnX) return;
  const int target = Cursor().item - kContentsRows;
  if (target < ContentsPageFirstItem(Cursor().page) || IsHeaderItem(target)) return;
  MoveAcross(target);
}

void NextContentsPage(bool fromBar) {
  if (Cursor().page >= kContentsPages) return;
  SwitchPage(Cursor().page + 1, fromBar, Arrow::Next);
}

void PrevContentsPage(bool fromBar) {
  if (Cursor().page <= 1) return;
  SwitchPage(Cursor().page - 1, fromBar, Arrow::Previous);
}

void HoverTrack() {
  MouseState& mouse = Records().mouseState;
  if (!InListBand(mouse.mouseY)) return;
  mouse.mouseMoved = 0;
  if (Cursor().keyRectShown) {
    TakeOffRect(CursorPos());
    Cursor().keyRectShown = false;
  }
  Cursor().placed = false;
  const int n = ItemUnderPointer(kLeftColumnEnd);
  if (n == 0) return;
  const LinePos p = PositionOf(Cursor().page, n);
  if (Hover().shown && Hover().x == p.x && Hover().y == p.y) return;
  TakeOffHover();
  ShowRect(p);
  Hover() = HoverHighlight{true, p.x, p.y};
}

int ChooseByClick() {
  MouseState& mouse = Records().mouseState;
  int n = 0;
  // A click counts one column further right than the pointer's highlight reaches.
  if (InListBand(mouse.mouseY)) n = ItemUnderPointer(kLeftColumnEnd + 1);
  mouse.leftPressed = 0;
  if (n == 0) return 0;
  HidePointer();
  // The keyboard cursor stays on the framed line until the item returns: a path that puts no
  // rectangle back (save mode, the music item without sound, the back button) leaves the next
  // key acting on what the reader sees.
  Records().state.openedByMouse = true;
  Records().state.clickedItem = n;
  return n;
}

int ChooseByKey() {
  Records().state.openedByMouse = false;
  Records().state.KeyboardOpened = true;
  return Cursor().item;
}

void RestoreAfterItem() {
  PageDrawnAgain();
  ProgramState& state = Records().state;
  if (!state.openedByMouse) {
    ShowRect(CursorPos());
    Cursor().keyRectShown = true;
    return;
  }
  const int page = Cursor().page;
  if (state.clickedItem >= ContentsPageFirstItem(page) &&
      state.clickedItem <= ContentsPageLastItem(page)) {
    SetCursorItem(state.clickedItem);
  }
  ShowRect(CursorPos());
  Hover() = HoverHighlight{true, Cursor().x, Cursor().y};
  state.openedByMouse = false;
}

void PageDrawnAgain() {
  Cursor().keyRectShown = false;
  Hover().shown = false;
}

}  // namespace tl2
