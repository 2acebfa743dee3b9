// The Super VGA card layer: the table of cards the reader can choose from, and the three per-card
// routines behind every 640×480×256 picture: set the mode, move the 64 KB window to a bank, flip
// bit 16 of the display start. The VESA row draws through the BIOS and has no bank or start bit.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "records/palette_records.h"

namespace tl2 {

inline constexpr int kCardCount = 25;
inline constexpr uint16_t kVesaCard = 24;  // VESA /SLOW/: BIOS pixels, no banks, no start bit

// How a row sets its mode: the video BIOS's function 00h or the VESA set-mode function 4F02h.
enum class ModeSetBy : uint8_t { kBios, kVesa };

struct CardRow {
  std::string_view name;  // as listed on the selection screen
  char key;               // lower-case letter that chooses the row; '\0' for none
  ModeSetBy modeSetBy;
  uint16_t mode;  // BIOS mode number or VESA mode number
};

// Rows 0..24, in the order of the selection screen's numbering.
const std::array<CardRow, kCardCount>& CardTable();

// The row chosen by `key` (lower case only), or -1 when the key chooses nothing.
int CardForKey(char key);

// cardIndex := PictureParams.cardIndex. An index outside the table is taken as the default row.
void SetCard();
void SetMode256();
// CurrentBank + 1 (255 wraps to 0) through the card's bank routine; nothing for the VESA card.
void NextBank();
void SelectBank(uint8_t bank);
// The 16 low bits of the display start (CRTC 0Ch high, 0Dh low).
uint16_t GetDisplayStart();
void SetDisplayStart(uint16_t start);
// Flips bit 16 of the display start; nothing for the VESA card.
void ToggleStartBit16();

}  // namespace tl2
