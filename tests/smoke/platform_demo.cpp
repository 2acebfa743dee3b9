#include "platform_demo.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/services.h"
#include "records/records.h"
#include "toolkit/graphics_surface.h"
#include "toolkit/mouse_input.h"
#include "toolkit/palette_timing.h"

namespace tl2 {
namespace {

constexpr uint16_t kBannerPauseMs = 500;
constexpr uint8_t kBarColour = 4;
constexpr uint8_t kFrameColour = 14;
constexpr uint8_t kTextColour = 15;
constexpr int kDotSize = 3;

// Red, yellow and white for the bar, its frame and the text; every other entry keeps the mode's
// own colour (with the identity attribute palette, colour 15 would be DAC entry 15, a pale blue).
constexpr std::array<uint8_t, 3> kBarRgb = {63, 0, 0};
constexpr std::array<uint8_t, 3> kFrameRgb = {63, 63, 0};
constexpr std::array<uint8_t, 3> kTextRgb = {63, 63, 63};

void ShowBanner() {
  pc::ClrScr();
  pc::WriteLn("TOLIVARDO #2 - platform check");
  pc::WriteLn("Nyomj le egy billenty\x96t...");
  pc::Delay(kBannerPauseMs);
}

// The mode's colours are the fade's target; colours 1–15 are black meanwhile, so that the drawing
// appears only with the fade.
void DrawScreen() {
  ReadDacBlock();
  SetIdentityAttributePalette();
  for (uint8_t entry = 1; entry < 16; ++entry) SetDacEntry(0, 0, 0, entry, 0);
  SetFillStyle(kSolidFill, kBarColour);
  Bar(100, 100, 539, 379);
  SetColor(kFrameColour);
  Rectangle(90, 90, 549, 389);
  SetColor(kTextColour);
  OutTextXY(120, 120, "TOLIVARDO #2");
  OutTextXY(120, 140, "Kattints az eg\x82rrel, vagy nyomj le egy billenty\x96t!");
}

void FadeIn() {
  Palette& target = Records().palette.PaletteBuffer;
  std::copy(kBarRgb.begin(), kBarRgb.end(), target.begin() + 3 * kBarColour);
  std::copy(kFrameRgb.begin(), kFrameRgb.end(), target.begin() + 3 * kFrameColour);
  std::copy(kTextRgb.begin(), kTextRgb.end(), target.begin() + 3 * kTextColour);
  Records().pictureParams.fadeDelay = 1;
  FadeInPalette();
}

void DrawDot() {
  const MouseState& m = Records().mouseState;
  HidePointer();
  SetFillStyle(kSolidFill, kTextColour);
  Bar(m.mouseX, m.mouseY, m.mouseX + kDotSize - 1, m.mouseY + kDotSize - 1);
  ShowPointer();
}

void WaitForKey() {
  while (!KeyPressed()) {
    if (Records().mouseState.leftPressed != 0) {
      DrawDot();
      Records().mouseState.leftPressed = 0;
    }
  }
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
