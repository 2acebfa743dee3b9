// The program's global records, owned here in one place for the whole run. Every subsystem reaches
// its records through Records(); tests start each case from ResetRecords().
#pragma once

#include "pictures/palette_timing.h"
#include "ui/graphics_surface.h"
#include "ui/mouse_input.h"

namespace tl2 {

struct SystemRecords {
  GraphicsState graphics;       // the graphics library's colour and fill
  PictureParams pictureParams;  // picture, fade and wait parameters
  // PaletteBuffer, SavedPalette, FadeWorkPalette, FadeDelay, LastReadColour
  PaletteRecords palette;
  MouseState mouseState;  // written by the mouse event handler
  MouseRecords mouse;     // mouseAbsent, pointerShape, the saved driver state
};

SystemRecords& Records();
// Every record back to its value at the program's start (the bank-save blocks are released).
void ResetRecords();

}  // namespace tl2
