// The four contents pages: which items each page holds, where each line stands, and the drawing of
// a page's lines in the header and entry colours.
#pragma once

#include <cstdint>

namespace tl2 {

inline constexpr int kContentsPages = 4;
inline constexpr int kContentsRows = 23;  // rows of one column
inline constexpr int16_t kLeftColumnX = 40;
inline constexpr int16_t kRightColumnX = 330;
inline constexpr int16_t kRowPitch = 12;
inline constexpr int16_t kRowZeroY = 118;  // row r stands at kRowZeroY + kRowPitch * r
inline constexpr int16_t kFirstRowY = kRowZeroY + kRowPitch;
inline constexpr int16_t kLastRowY = kRowZeroY + kRowPitch * kContentsRows;

// Page 1..4; any other page is taken as the nearest one.
int ContentsPageFirstItem(int page);
int ContentsPageLastItem(int page);
// Row r (1..23) of the left or right column: its item, or 0 when the page has none there.
int ContentsItemAt(int page, bool rightColumn, int row);
constexpr int16_t ContentsRowY(int row) {
  return static_cast<int16_t>(kRowZeroY + kRowPitch * row);
}

// Loads the page's lines into Records().catalogue.contentsTitle; the other pages' stay as they are.
void FillContentsTitles(int page);
// Draws the page's lines over the screen and drops a click made meanwhile.
void DrawContentsPage(int page);

}  // namespace tl2
