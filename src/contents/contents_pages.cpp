#include "contents/contents_pages.h"

#include <algorithm>

#include "archive/catalogue_table.h"
#include "records/records.h"
#include "toolkit/colour_roles.h"
#include "toolkit/graphics_surface.h"

namespace tl2 {
namespace {

constexpr int kItemsPerPage = 2 * kContentsRows;

int ClampPage(int page) {
  return std::clamp(page, 1, kContentsPages);
}

void DrawColumn(int page, bool rightColumn) {
  const int16_t x = rightColumn ? kRightColumnX : kLeftColumnX;
  const auto& titles = Records().catalogue.contentsTitle;
  for (int row = 1; row <= kContentsRows; ++row) {
    const int n = ContentsItemAt(page, rightColumn, row);
    if (n == 0) return;
    SetColor(KindOf(n) == ItemKind::kHeader ? kHeaderColour : kEntryColour);
    OutTextXY(x, ContentsRowY(row), titles[static_cast<size_t>(n)]);
  }
}

}  // namespace

int ContentsPageFirstItem(int page) {
  return 1 + (ClampPage(page) - 1) * kItemsPerPage;
}

int ContentsPageLastItem(int page) {
  return std::min(ContentsPageFirstItem(page) + kItemsPerPage - 1, kItemCount);
}

int ContentsItemAt(int page, bool rightColumn, int row) {
  if (row < 1 || row > kContentsRows) return 0;
  const int n = ContentsPageFirstItem(page) + (rightColumn ? kContentsRows : 0) + row - 1;
  return n <= ContentsPageLastItem(page) ? n : 0;
}

void FillContentsTitles(int page) {
  auto& titles = Records().catalogue.contentsTitle;
  for (int n = ContentsPageFirstItem(page); n <= ContentsPageLastItem(page); ++n) {
    titles[static_cast<size_t>(n)] = ContentsLineCp437(n);
  }
}

void DrawContentsPage(int page) {
  DrawColumn(page, false);
  DrawColumn(page, true);
  Records().mouseState.leftPressed = 0;
}

}  // namespace tl2
