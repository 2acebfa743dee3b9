/*
 * Takes the platform through text output, drawing, a palette fade, mouse and keyboard, then
 * restores the mouse and closes graphics. The picture is drawn while its colours are black and
 * becomes visible when the fade runs from the shared palette buffer. Clicks arrive through the
 * shared mouse record, and a key ends the wait.
 */
#include "app/platform_demo.h"

#include <array>
#include <cstdint>

#include "app/globals.h"
#include "platform/services.h"

namespace tl2 {
namespace {

constexpr uint16_t kBannerPauseMs = 500;
constexpr uint8_t kBarColour = 4;
constexpr uint8_t kFrameColour = 14;
constexpr uint8_t kTextColour = 15;
constexpr int kDotSize = 3;

// The 16 colours of the EGA, with a brighter red and yellow for the bar and its frame.
constexpr std::array<std::array<uint8_t, 3>, 16> kTargetColours = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {63, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 0},
    {63, 63, 63},
}};

void ShowBanner() {
  pc::ClrScr();
  pc::WriteLn("TOLIVARDO #2 - platform check");
  pc::WriteLn("Nyomj le egy billenty\x96t...");
  pc::Delay(kBannerPauseMs);
}

// Colours 1–15 black, so that the drawing appears only with the fade.
void DrawScreen() {
  SetIdentityAttributePalette();
  // Entry 0 is left alone, as it is the background.
  for (uint8_t entry = 1; entry < 16; ++entry) SetDacEntry(0, 0, 0, entry, 0);
  SetFillStyle(kSolidFill, kBarColour);
  Bar(100, 100, 539, 379);
  SetColor(kFrameColour);
  // The frame lies 10 pixels outside the bar on each side: 100 - 10 = 90 and 539 + 10 = 549.
  Rectangle(90, 90, 549, 389);
  SetColor(kTextColour);
  OutTextXY(120, 120, "TOLIVARDO #2");
  OutTextXY(120, 140, "Kattints az eg\x82rrel, vagy nyomj le egy billenty\x96t!");
}

// The mode's own colours above entry 15, the demo's colours below.
void FadeIn() {
  // The read must come first, because the demo's 16 colours then replace the first 48 bytes.
  ReadDacBlock();
  Palette& target = Records().palette.PaletteBuffer;
  for (size_t entry = 0; entry < kTargetColours.size(); ++entry) {
    for (size_t c = 0; c < 3; ++c) target[entry * 3 + c] = kTargetColours[entry][c];
  }
  Records().pictureParams.fadeDelay = 1;
  FadeInPalette();
}

void DrawDot() {
  const MouseState& m = Records().mouseState;
  HidePointer();
  SetFillStyle(kSolidFill, kTextColour);
  // Both corners are inclusive, hence the - 1: a click at x = 200 fills columns 200 to 202.
  Bar(m.mouseX, m.mouseY, m.mouseX + kDotSize - 1, m.mouseY + kDotSize - 1);
  ShowPointer();
}

void WaitForKey() {
  while (!KeyPressed()) {
    if (Records().mouseState.leftPressed != 0) {
      DrawDot();
      // Without this reset one press would draw dots without end.
      Records().mouseState.leftPressed = 0;
    }
  }
  // A key without a character gives 0 and then a scan code, which must be read too.
  if (ReadKey() == 0) ReadKey();
}

}  // namespace

void RunPlatformDemo() {
  ShowBanner();
  (void)RegisterBGIdriver();
  int16_t driver = 0;
  int16_t mode = 0;
  DetectGraph(driver, mode);
  if (driver != kVgaDriver) {
    pc::WriteLn("VGA not detected!");
    return;
  }
  InitGraph(kVgaDriver, kVgaHiMode, "");
  DrawScreen();
  FadeIn();
  DetectMouse();
  InstallMouse();
  ShowPointer();
  WaitForKey();
  FadeToBlack();
  RestoreMouse();
  CloseGraph();
  pc::WriteLn("Viszl\xA0t!");
}

}  // namespace tl2
