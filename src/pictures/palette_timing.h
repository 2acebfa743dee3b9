// The palette and timing operations every screen effect is made of: one DAC entry at a time, the
// whole DAC at once, the two whole-palette fades, the identity attribute palette, and the three
// kinds of busy waiting (vertical retrace, count-down loop, real-time clock).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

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

void SetDacEntry(uint8_t red, uint8_t green, uint8_t blue, uint8_t entry, uint16_t delayMs);
void GetDacEntry(uint8_t entry);
void ReadDacBlock();
void WriteDacBlock();
void SavePalette();
void RestorePalette();
void FadeToBlack();
void FadeInPalette();
void SetIdentityAttributePalette();
void WaitVerticalRetrace();
void BusyDelay(uint16_t count);
// Waits PictureParams.waitSeconds (BCD) by the real-time clock.
void WaitSeconds();

}  // namespace tl2
