// The palette and timing operations every screen effect is made of: one DAC entry at a time, the
// whole DAC at once, the two whole-palette fades, the identity attribute palette, and the three
// kinds of busy waiting (vertical retrace, count-down loop, real-time clock).
#pragma once

#include <cstdint>

#include "records/palette_records.h"

namespace tl2 {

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
