// The console library's text output on the 80×25 screen: writes at the cursor with the current
// attribute, line ends, scrolling and clear-screen. Cells live in the card's text memory, so they
// are seen in text mode only; every write is also handed to the host to echo.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

class Vga;

class TextConsole {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // The card and the echo target are attached by the machine.
  void Attach(Vga* vga) { vga_ = vga; }

  void Clear();                        // ClrScr: blanks the screen, cursor home
  void Write(std::string_view cp437);  // CR, LF, BS and BEL act; other bytes are drawn
  int Column() const { return column_; }
  int Row() const { return row_; }
  uint8_t Attribute() const { return attribute_; }
  void SetAttribute(uint8_t attribute) { attribute_ = attribute; }
  // Character and attribute of a cell, for tests.
  uint8_t CharAt(int column, int row) const;
  uint8_t AttributeAt(int column, int row) const;

 private:
  bool CellsVisible() const;
  void FillCells(int first, int count, uint8_t attribute);
  void Put(uint8_t c);
  void LineFeed();
  void SyncCursor();

  Vga* vga_ = nullptr;
  int column_ = 0;
  int row_ = 0;
  uint8_t attribute_ = 0x07;
};

}  // namespace pc
