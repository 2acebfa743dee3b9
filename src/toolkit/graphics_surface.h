// The graphics library the magazine draws with: one VGA driver for the 640×480 16-colour screen
// (BIOS mode 12h), text in the 8×8 font, filled bars, frames, and image capture and put-back. Every
// pixel goes through the card's graphics controller, a byte (eight pixels) at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/graphics_records.h"

namespace tl2 {

inline constexpr int16_t kVgaDriver = 9;       // the driver number of the VGA driver
inline constexpr int16_t kVgaHiMode = 2;       // its 640×480, 16-colour mode
inline constexpr int16_t kGrNotDetected = -2;  // DetectGraph found no adapter it can drive
inline constexpr uint8_t kGraphicsBiosMode = 0x12;

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// PutImage modes; the program only ever puts images back as they were captured.
inline constexpr uint8_t kCopyPut = 0;

// Registers the linked-in VGA driver; returns its number (negative on failure).
int16_t RegisterBGIdriver();
// kVgaDriver and kVgaHiMode on a VGA (display combination 08h); kGrNotDetected and 0 otherwise.
void DetectGraph(int16_t& graphDriver, int16_t& graphMode);
// Only the VGA driver in its 640×480 mode is known; `path` is where a driver file would be looked
// for and is not needed for a registered driver. Sets the library's defaults.
void InitGraph(int16_t graphDriver, int16_t graphMode, std::string_view path);
// Back to the video mode that was active before the graphics screen.
void CloseGraph();

void SetColor(uint8_t colour);
void SetFillStyle(uint8_t pattern, uint8_t colour);
// `text` in code page 437; (x, y) is the top-left corner of the first 8×8 cell.
void OutTextXY(int x, int y, std::string_view text);
// Both take their corners in any order; both corners are included.
void Bar(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);

// Pixels outside the screen are captured as 0; the image keeps the rectangle's size.
Image GetImage(int x1, int y1, int x2, int y2);
// Only kCopyPut draws; the part of the image outside the screen is left out.
void PutImage(int x, int y, const Image& image, uint8_t mode);

}  // namespace tl2
