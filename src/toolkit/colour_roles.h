// The colour roles of the 16-colour interface. With the identity attribute palette colour i is DAC
// entry i, so each role is at once a drawing colour and the palette entry that lights it: every
// button has an entry of its own, so that a flash changes that button alone.
#pragma once

#include <cstdint>

namespace tl2 {

// Every erase, and the cursor rectangle taken away.
inline constexpr uint8_t kBackgroundColour = 0;

// Section headers, frames and accents.
inline constexpr uint8_t kHeaderColour = 4;

// All running text. Its components are always (v, v + kTextGreenStep, v + kTextBlueStep), v the
// text level that "tl2.cfg" keeps.
inline constexpr uint8_t kEntryColour = 13;
inline constexpr uint8_t kTextGreenStep = 10;
inline constexpr uint8_t kTextBlueStep = 15;

// The page arrows, lit by FlashArrow.
inline constexpr uint8_t kPrevArrowColour = 8;
inline constexpr uint8_t kNextArrowColour = 9;

// The faces of the five buttons, lit by FlashButton; the interface picture gives them one colour.
inline constexpr uint8_t kOptionsFaceColour = 1;
inline constexpr uint8_t kBackFaceColour = 7;
inline constexpr uint8_t kMusicFaceColour = 10;
inline constexpr uint8_t kSaveFaceColour = 14;
inline constexpr uint8_t kExitFaceColour = 6;

}  // namespace tl2
