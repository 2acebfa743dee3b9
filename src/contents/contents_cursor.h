// The contents cursor: the keyboard's red rectangle over the contents lines, the rectangle that
// follows the mouse pointer, the moves and their limits, the page switches with their arrow flash,
// and the choice of an item by Enter or by a click.
#pragma once

#include <cstdint>

#include "records/contents_state.h"
#include "toolkit/colour_roles.h"

namespace tl2 {

// The list band: pointer rows in which the mouse tracks and chooses lines.
inline constexpr uint16_t kListBandTop = 130;
inline constexpr uint16_t kListBandBottom = 406;
constexpr bool InListBand(uint16_t y) {
  return y >= kListBandTop && y <= kListBandBottom;
}
inline constexpr uint8_t kRectShownColour = kHeaderColour;
inline constexpr uint8_t kRectOffColour = kBackgroundColour;

// The state of a freshly shown contents screen: page 1, item 1, no rectangle.
void StartContentsCursor();

void BeforeKey();
void MoveUp();
void MoveDown();
void MoveLeft();
void MoveRight();
// `fromBar`: the switch came from a click on the bar's arrow, so the pointer stays where it is.
void NextContentsPage(bool fromBar);
void PrevContentsPage(bool fromBar);
void HoverTrack();
// The item of the clicked line, or 0 when the click chooses nothing.
int ChooseByClick();
int ChooseByKey();
// After the current page has been drawn again on the return from an item.
void RestoreAfterItem();
// The page area was cleared and the page drawn again: neither rectangle is on the screen.
void PageDrawnAgain();

}  // namespace tl2
