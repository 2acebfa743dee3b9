/*
 * Checks the console that draws characters with attributes into the text memory of an attached VGA
 * card and moves the card's cursor along. The fixture attaches and clears first; the tests then
 * write strings and read back cells, the console's row and column, and the card's cursor location,
 * which is row * kColumns + column.
 */
#include "platform/text_console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/vga.h"

namespace {

constexpr int kColumns = pc::TextConsole::kColumns;
constexpr int kRows = pc::TextConsole::kRows;

// No mode is set here: a new card is already in 80x25 text mode.
class TextConsoleTest : public ::testing::Test {
 protected:
  TextConsoleTest() {
    console_.Attach(&vga_);
    console_.Clear();
  }

  // The characters of one row, trailing blanks dropped.
  std::string Row(int row) const {
    std::string text;
    for (int col = 0; col < kColumns; ++col)
      text.push_back(static_cast<char>(console_.CharAt(col, row)));
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
    // NUL characters are not trimmed.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // Writes one line per row, numbered "L0", "L1", ...
  void WriteNumberedLines(int count) {
    // The CR is needed because LF alone keeps the column.
    for (int i = 0; i < count; ++i) console_.Write("L" + std::to_string(i) + "\r\n");
  }

  // Declared before console_, so it is destroyed after the console that was given its address.
  pc::Vga vga_;
  pc::TextConsole console_;
};

TEST_F(TextConsoleTest, WritesWithTheCurrentAttributeAndMovesTheCursor) {
  console_.SetAttribute(0x1E);
  // The length keeps the NUL in the string; it takes up a cell like another character.
  console_.Write(std::string("Hi\0!", 4));
  EXPECT_EQ(Row(0), std::string("Hi\0!", 4));
  EXPECT_EQ(console_.AttributeAt(0, 0), 0x1E);
  EXPECT_EQ(console_.AttributeAt(3, 0), 0x1E);
  EXPECT_EQ(console_.AttributeAt(4, 0), 0x07) << "cleared with the attribute before";
  EXPECT_EQ(console_.Column(), 4);
  EXPECT_EQ(vga_.CursorLocation(), 4);
}

TEST_F(TextConsoleTest, CarriageReturnLineFeedAndBackspace) {
  console_.Write("abc\rX");
  EXPECT_EQ(Row(0), "Xbc");
  console_.Write("\nY");
  EXPECT_EQ(Row(1), " Y") << "LF keeps the column";
  // From column 2, two BS reach column 0 and Z lands there. Of the next three, one returns to
  // column 0 and the others do nothing, so W replaces Z.
  console_.Write("\b\bZ\b\b\bW");
  EXPECT_EQ(Row(1), "WY") << "BS stops at column 0 and does not erase";
  console_.Write("\a");
  EXPECT_EQ(console_.Column(), 1) << "BEL is not drawn";
  EXPECT_EQ(vga_.CursorLocation(), 1 * kColumns + 1);
}

TEST_F(TextConsoleTest, WrapsAtColumnEighty) {
  console_.Write(std::string(kColumns, 'a') + "b");
  EXPECT_EQ(Row(0), std::string(kColumns, 'a'));
  EXPECT_EQ(Row(1), "b");
  EXPECT_EQ(console_.Row(), 1);
  EXPECT_EQ(console_.Column(), 1);
}

// Of 25 line ends, 24 lead down to the last row and the 25th scrolls. Row i then holds L(i+1),
// which puts L24 on row 23. The new bottom row gets 0x07, not the current 0x4F.
TEST_F(TextConsoleTest, ScrollsAtTheBottomLosingTheFirstLine) {
  console_.SetAttribute(0x4F);
  WriteNumberedLines(kRows);  // the last line end scrolls once
  EXPECT_EQ(Row(0), "L1");
  EXPECT_EQ(Row(kRows - 2), "L24");
  EXPECT_EQ(Row(kRows - 1), "");
  EXPECT_EQ(console_.AttributeAt(0, 0), 0x4F) << "moved lines keep their attributes";
  EXPECT_EQ(console_.AttributeAt(0, kRows - 1), 0x07);
  EXPECT_EQ(console_.Row(), kRows - 1);
  EXPECT_EQ(vga_.CursorLocation(), (kRows - 1) * kColumns);
}

// Filling the last cell wraps at once, without waiting for another character, so L0 is already
// gone.
TEST_F(TextConsoleTest, WritingTheLastCellScrolls) {
  WriteNumberedLines(kRows - 1);
  console_.Write(std::string(kColumns, '#'));
  EXPECT_EQ(Row(0), "L1");
  EXPECT_EQ(Row(kRows - 2), std::string(kColumns, '#'));
  EXPECT_EQ(Row(kRows - 1), "");
  EXPECT_EQ(console_.Column(), 0);
}

TEST_F(TextConsoleTest, ClearBlanksWithTheAttributeAndHomesTheCursor) {
  console_.Write("text\r\nmore");
  console_.SetAttribute(0x17);
  console_.Clear();
  for (int row = 0; row < kRows; ++row) {
    EXPECT_EQ(Row(row), "");
    EXPECT_EQ(console_.AttributeAt(kColumns - 1, row), 0x17);
  }
  EXPECT_EQ(console_.Column(), 0);
  EXPECT_EQ(console_.Row(), 0);
  EXPECT_EQ(vga_.CursorLocation(), 0);
}

TEST_F(TextConsoleTest, WritesBumpTheCardsGeneration) {
  const uint64_t before = vga_.Generation();
  console_.Write("x");
  EXPECT_GT(vga_.Generation(), before);
}

TEST_F(TextConsoleTest, LeavesGraphicsMemoryAlone) {
  ASSERT_TRUE(vga_.SetMode(0x12, 0));
  // A copy, since the card's own memory is what the writes might change.
  const std::vector<uint8_t> before(vga_.Memory().begin(), vga_.Memory().end());
  console_.Write(std::string(3 * kColumns, 'x') + "\r\n");
  console_.Clear();
  console_.Write("after");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), vga_.Memory().begin()));
  EXPECT_EQ(console_.Column(), 5) << "the cursor still moves";
}

// Column 80 of row 0 must not run on into row 1. After the fixture's Clear that cell would read as
// a blank, not 0.
TEST_F(TextConsoleTest, CellsOutsideTheScreenReadAsZero) {
  EXPECT_EQ(console_.CharAt(-1, 0), 0);
  EXPECT_EQ(console_.CharAt(kColumns, 0), 0);
  EXPECT_EQ(console_.AttributeAt(0, kRows), 0);
}

}  // namespace
