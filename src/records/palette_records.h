// The records of the palette, picture and wait operations, and of the Super VGA card in use.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/field_list.h"

namespace tl2 {

inline constexpr int kDacEntries = 256;
inline constexpr int kPaletteBytes = kDacEntries * 3;
inline constexpr uint8_t kMaxComponent = 63;
inline constexpr uint32_t kBankSaveSize = 65536;

using Palette = std::array<uint8_t, kPaletteBytes>;  // red, green, blue of entries 0–255, 0–63

// The parameter block of the picture, fade and wait operations; callers fill it before a call.
struct PictureParams {
  uint32_t position = 0;           // the picture's PCX file, counted from the picture area's base
  uint16_t xOffset = 0;            // screen column of the picture's left edge
  uint16_t yOffset = 0;            // screen row of its top edge
  uint16_t lineWidth = 0;          // bytes per line of the 256-colour decoder: 320 or 640
  uint16_t fadeDelay = 0;          // count-down iterations after each entry of a whole-palette fade
  std::vector<uint8_t> bankSave1;  // kBankSaveSize bytes once start-up allocates them
  std::vector<uint8_t> bankSave2;
  uint16_t cardIndex = 0;   // the Super VGA card, 0–24
  uint8_t waitSeconds = 0;  // two BCD digits: the wait of WaitSeconds
};

struct PaletteRecords {
  Palette PaletteBuffer{};                      // target of FadeInPalette, source of WriteDacBlock
  Palette SavedPalette{};                       // kept across a picture display
  Palette FadeWorkPalette = FullWorkPalette();  // the values a fade is writing
  uint16_t FadeDelay = 0;                   // copied from PictureParams at the start of each fade
  std::array<uint8_t, 3> LastReadColour{};  // red, green, blue read by GetDacEntry

  static Palette FullWorkPalette() {
    Palette p;
    p.fill(kMaxComponent);
    return p;
  }
};

inline constexpr uint16_t kDefaultCard = 8;  // the row without a key: what no choice leaves
inline constexpr uint8_t kNoBankSelected = 255;

struct SvgaRecords {
  uint16_t cardIndex = kDefaultCard;
  uint8_t CurrentBank = kNoBankSelected;
  bool cardInstallFailed = false;  // the VESA mode set was refused (AH = 1)
};

template <class V>
void VisitFields(const PictureParams& p, V&& v) {
  v("position", p.position);
  v("xOffset", p.xOffset);
  v("yOffset", p.yOffset);
  v("lineWidth", p.lineWidth);
  v("fadeDelay", p.fadeDelay);
  v("bankSave1", p.bankSave1, Omitted{"64 KB of video memory"});
  v("bankSave2", p.bankSave2, Omitted{"64 KB of video memory"});
  v("cardIndex", p.cardIndex);
  v("waitSeconds", p.waitSeconds);
}

// LastReadColour comes first: the order snapshots have always had.
template <class V>
void VisitFields(const PaletteRecords& p, V&& v) {
  v("PaletteBuffer", p.PaletteBuffer, Omitted{"768 bytes; the card's DAC is in the snapshot"});
  v("SavedPalette", p.SavedPalette, Omitted{"768 bytes; the card's DAC is in the snapshot"});
  v("FadeWorkPalette", p.FadeWorkPalette, Omitted{"768 bytes; the card's DAC is in the snapshot"});
  v("LastReadColour", p.LastReadColour);
  v("FadeDelay", p.FadeDelay);
}

template <class V>
void VisitFields(const SvgaRecords& s, V&& v) {
  v("cardIndex", s.cardIndex);
  v("CurrentBank", s.CurrentBank);
  v("cardInstallFailed", s.cardInstallFailed);
}

}  // namespace tl2
