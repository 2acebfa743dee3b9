// The picture viewer: leaves the 16-colour menu screen for a 256-colour mode, shows one picture of
// the picture area with its entry effect, waits for a key or a left click, takes the picture away
// and rebuilds the menu screen with the current contents page and the cursor where it was.
//
// The 640×480 effects move the display start over 512 KB of video memory, whose addresses wrap at
// the 512 KB boundary: they are timed by the vertical retrace (one wait every fourth step) and by
// count-down loops, as they were written for the card's own pace.
#pragma once

#include <cstdint>

namespace tl2 {

inline constexpr uint16_t kTridentCard = 19;  // the one card whose 320×200 pictures drop in
inline constexpr uint16_t kStandardPictureFadeDelay = 10;
inline constexpr uint16_t kMenuFadeDelay = 1;
// What the main loop finds as the last key after a picture, so the key that ended it does nothing.
inline constexpr uint8_t kKeyAfterPicture = ' ';

// Both take the picture from PictureParams (position; xOffset for the 640×480 view) and return
// with the menu screen rebuilt.
void ShowPicture320();
void ShowPicture640();

// The 640×480 picture, drawn while the DAC is black, slides in from the top edge, bottom line
// first; on the VESA card, which has no start bit, it fades in instead.
void SlideInPicture640();
// The picture slides down out of the screen with black following; the VESA card fades it out.
void SlideOutPicture640();
// The 320×200 picture drops in from the top and bounces on the bottom edge (TRIDENT only).
void DropAndBounce320();

// The common end of both viewers: the 16-colour screen with title bar, button bar and the current
// contents page, faded in to the menu's own colours, the cursor back on its line.
void RebuildMenuScreen();

}  // namespace tl2
