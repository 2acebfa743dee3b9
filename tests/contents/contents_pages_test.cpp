#include "contents/contents_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "archive/catalogue_table.h"
#include "contents_screen.h"
#include "records/records.h"
#include "toolkit/button_bar.h"
#include "toolkit/colour_roles.h"

namespace tl2 {
namespace {

// The colours found in a rectangle of the screen and the columns they span.
struct Ink {
  int minX = 1 << 30;
  int maxX = -1;
  int minY = 1 << 30;
  int maxY = -1;
  std::set<int> colours;
  bool empty() const { return maxX < 0; }
};

class ContentsPagesTest : public testing::ContentsScreenTest {
 protected:
  void ShowPage(int page) {
    ClearTextArea();
    FillContentsTitles(page);
    DrawContentsPage(page);
  }
  Ink InkIn(int x1, int y1, int x2, int y2) {
    Ink ink;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        const int c = Pixel(x, y);
        if (c == 0) continue;
        ink.colours.insert(c);
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
      }
    }
    return ink;
  }
  // The 8-pixel-high band of row r of a column, 35 character cells wide.
  Ink RowInk(int x, int row) {
    const int y = ContentsRowY(row);
    return InkIn(x, y, x + 279, y + 7);
  }
};

TEST_F(ContentsPagesTest, TitlesArriveOnlyForThePagesShown) {
  const auto& titles = Records().catalogue.contentsTitle;
  FillContentsTitles(1);
  for (int n = 1; n <= 46; ++n) EXPECT_EQ(titles[n], ContentsLineCp437(n)) << n;
  for (int n = 47; n <= kItemCount; ++n) EXPECT_TRUE(titles[n].empty()) << n;
  FillContentsTitles(4);
  for (int n = 47; n <= 138; ++n) EXPECT_TRUE(titles[n].empty()) << n;
  for (int n = 139; n <= kItemCount; ++n) EXPECT_EQ(titles[n], ContentsLineCp437(n)) << n;
}

TEST_F(ContentsPagesTest, HeadlineInHeaderColourAndEntriesBelowInEntryColour) {
  Records().mouseState.leftPressed = 1;
  ShowPage(1);
  EXPECT_EQ(Records().mouseState.leftPressed, 0);
  const Ink headline = RowInk(kLeftColumnX, 1);
  EXPECT_EQ(headline.colours, std::set<int>{kHeaderColour});
  EXPECT_EQ(headline.minY, 130);
  EXPECT_GE(headline.minX, 40);
  const Ink second = RowInk(kLeftColumnX, 2);
  EXPECT_EQ(second.colours, std::set<int>{kEntryColour});
  EXPECT_GE(second.minY, 142);
  EXPECT_LE(second.maxY, 149);
  EXPECT_EQ(RowInk(kLeftColumnX, 12).colours, std::set<int>{kHeaderColour});  // HUMOR
  // Nothing outside the two columns' cells: row gaps and the strip between the columns stay dark.
  EXPECT_TRUE(InkIn(0, 130, 39, 401).empty());
  EXPECT_TRUE(InkIn(320, 130, 329, 401).empty());
  EXPECT_TRUE(InkIn(kLeftColumnX, 138, 319, 141).empty());
}

TEST_F(ContentsPagesTest, PageFourHasNineteenLinesAndAnEmptyRightColumn) {
  ShowPage(1);
  ShowPage(4);
  for (int row = 1; row <= 19; ++row) EXPECT_FALSE(RowInk(kLeftColumnX, row).empty()) << row;
  const Ink column = InkIn(kLeftColumnX, 130, 319, 414);
  EXPECT_GE(column.maxY, 346);  // the lowest ink is row 19's, at y = 346
  EXPECT_LE(column.maxY, 353);
  EXPECT_TRUE(InkIn(kLeftColumnX, ContentsRowY(20), 319, 414).empty());
  EXPECT_TRUE(InkIn(kRightColumnX, 130, 639, 414).empty());
  for (const int n : {144, 149, 156}) {
    EXPECT_EQ(RowInk(kLeftColumnX, n - 138).colours, std::set<int>{kHeaderColour}) << n;
  }
}

TEST_F(ContentsPagesTest, ThirtyFiveCharacterLineInTheRightColumnEndsAtColumn609) {
  ShowPage(2);
  ASSERT_EQ(ContentsLineCp437(79).size(), 35u);
  const int row = 79 - 47 - 23 + 1;
  const int y = ContentsRowY(row);
  const Ink line = InkIn(kRightColumnX, y, 639, y + 7);
  EXPECT_EQ(line.colours, std::set<int>{kHeaderColour});
  EXPECT_LE(line.maxX, 609);
  EXPECT_GT(line.maxX, 601);  // the last character cell is 602..609
  EXPECT_GE(line.minX, kRightColumnX);
}

}  // namespace
}  // namespace tl2
