/*
 * Draws code page 437 text into the card's text memory and keeps the hardware cursor in step.
 * Write takes its bytes one at a time, moving the column and row and drawing through Put, which
 * wraps into LineFeed at the right edge; on the last row LineFeed scrolls instead of moving down.
 * Cells change only while the card is in 80×25 text mode, but the position moves on in other modes
 * too. Clear and Write both end in SyncCursor, which sends the position through the card's ports.
 */
#include "platform/text_console.h"

#include "platform/vga.h"
#include "platform/vga_ports.h"

namespace pc {

namespace {

constexpr uint8_t kBell = 0x07;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kBlank = ' ';
// Rows scrolled in get this fixed attribute, not the one set with SetAttribute.
constexpr uint8_t kScrollAttribute = 0x07;

// Text memory interleaves the planes: cell i has its character at 4·i (plane 0) and its attribute
// at 4·i + 1 (plane 1).
constexpr size_t CharOffset(int cell) {
  return static_cast<size_t>(cell) * 4;
}
constexpr size_t AttributeOffset(int cell) {
  return static_cast<size_t>(cell) * 4 + 1;
}

bool InScreen(int column, int row) {
  return column >= 0 && column < TextConsole::kColumns && row >= 0 && row < TextConsole::kRows;
}

}  // namespace

// Gives 0 without a card or outside the screen. The mode is not checked, so in a graphics mode
// this returns pixel bytes.
uint8_t TextConsole::CharAt(int column, int row) const {
  if (vga_ == nullptr || !InScreen(column, row)) return 0;
  return vga_->Memory()[CharOffset(row * kColumns + column)];
}

uint8_t TextConsole::AttributeAt(int column, int row) const {
  if (vga_ == nullptr || !InScreen(column, row)) return 0;
  return vga_->Memory()[AttributeOffset(row * kColumns + column)];
}

bool TextConsole::CellsVisible() const {
  // In a graphics mode the same bytes are pixels: the console leaves them alone there.
  return vga_ != nullptr && vga_->Mode() == VideoMode::kText80x25;
}

// Callers check CellsVisible first, as the card pointer is used unchecked here, and mark the card
// dirty themselves.
void TextConsole::FillCells(int first, int count, uint8_t attribute) {
  auto& memory = vga_->MutableMemory();
  for (int cell = first; cell < first + count; ++cell) {
    memory[CharOffset(cell)] = kBlank;
    memory[AttributeOffset(cell)] = attribute;
  }
}

void TextConsole::Clear() {
  if (CellsVisible()) {
    FillCells(0, kColumns * kRows, attribute_);
    vga_->MarkDirty();
  }
  column_ = 0;
  row_ = 0;
  SyncCursor();
}

void TextConsole::Write(std::string_view cp437) {
  for (const char ch : cp437) {
    const auto c = static_cast<uint8_t>(ch);
    switch (c) {
      case kCarriageReturn:
        column_ = 0;
        break;
      case kLineFeed:
        LineFeed();
        break;
      case kBackspace:
        if (column_ > 0) --column_;
        break;
      case kBell:
        break;
      default:
        Put(c);
        break;
    }
  }
  if (!cp437.empty() && CellsVisible()) vga_->MarkDirty();
  SyncCursor();
}

void TextConsole::Put(uint8_t c) {
  if (CellsVisible()) {
    const int cell = row_ * kColumns + column_;
    auto& memory = vga_->MutableMemory();
    memory[CharOffset(cell)] = c;
    memory[AttributeOffset(cell)] = attribute_;
  }
  ++column_;
  // The wrap comes as soon as column 79 is filled, so a character in the bottom right cell scrolls
  // at once.
  if (column_ >= kColumns) {
    column_ = 0;
    LineFeed();
  }
}

void TextConsole::LineFeed() {
  if (row_ + 1 < kRows) {
    ++row_;
    return;
  }
  if (!CellsVisible()) return;
  auto& memory = vga_->MutableMemory();
  // Ascending order reads each source cell before it is overwritten: cell 0 takes cell 80, and at
  // the end cell 1919 takes cell 1999.
  for (int cell = 0; cell < kColumns * (kRows - 1); ++cell) {
    memory[CharOffset(cell)] = memory[CharOffset(cell + kColumns)];
    memory[AttributeOffset(cell)] = memory[AttributeOffset(cell + kColumns)];
  }
  FillCells(kColumns * (kRows - 1), kColumns, kScrollAttribute);
}

void TextConsole::SyncCursor() {
  if (vga_ == nullptr) return;
  // Row 24, column 79 is cell 1999, 0x07CF: 0x07 goes to the high register and 0xCF to the low
  // one.
  const auto location = static_cast<uint16_t>(row_ * kColumns + column_);
  vga_->PortOut(kCrtcIndexPort, kCrtcCursorHigh);
  vga_->PortOut(kCrtcDataPort, static_cast<uint8_t>(location >> 8));
  vga_->PortOut(kCrtcIndexPort, kCrtcCursorLow);
  vga_->PortOut(kCrtcDataPort, static_cast<uint8_t>(location & 0xFF));
}

}  // namespace pc
