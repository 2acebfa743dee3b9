/*
 * Brings the text entry's colour and the configured level into agreement: configLoaded decides
 * whether the level follows the DAC or the DAC is ramped to the level.
 */
#include "toolkit/colour_level.h"

#include <algorithm>

#include "records/records.h"
#include "toolkit/colour_roles.h"
#include "toolkit/palette_timing.h"

namespace tl2 {
namespace {

// Keeps green and blue (level + 15) inside the DAC's six bits whatever "tl2.cfg" holds.
constexpr int kHighestColourLevel = kMaxComponent - kTextBlueStep;

void RampTextEntry(int from, int to) {
  const int step = from < to ? 1 : -1;
  for (int i = from;; i += step) {
    const auto level = static_cast<uint8_t>(i);
    SetDacEntry(level, static_cast<uint8_t>(level + kTextGreenStep),
                static_cast<uint8_t>(level + kTextBlueStep), kEntryColour, kColourRampDelayMs);
    // Testing after the write includes both ends: from 20 to 18 writes 20, 19 and 18.
    if (i == to) return;
  }
}

}  // namespace

void RestoreColourLevel() {
  GetDacEntry(kEntryColour);
  const int red = Records().palette.LastReadColour[0];
  int16_t& level = Records().config.colourLevel;
  if (!Records().state.configLoaded) {
    level = static_cast<int16_t>(red);
    return;
  }
  // The reference carries the clamped value into the live configuration too: a stored 60 becomes
  // 48 there.
  level = static_cast<int16_t>(std::clamp<int>(level, 0, kHighestColourLevel));
  if (red != level) RampTextEntry(red, level);
}

}  // namespace tl2
