// The demo's pictures: the interface sheet with the title bar, the bar's buttons and the sprite
// rectangles, the card selection screen, the title bar alone and the fourteen picture items.
// Large flat areas keep their PCX encodings inside the smallest slots.
#include <algorithm>
#include <array>
#include <string>

#include "archive/catalogue_table.h"
#include "demo_generators.h"
#include "platform/cp437.h"

namespace tl2::kit {

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kTitleBarHeight = 126;
constexpr int kBarTop = 415;

// Colours of the 16-colour interface; the button faces share one colour but each has its entry.
enum InterfaceColour : uint8_t {
  kBlack = 0,
  kOptionsFace = 1,
  kTitleGround = 2,
  kTitleInk = 3,
  kHeaderRed = 4,
  kPanelGrey = 5,
  kExitFace = 6,
  kBackFace = 7,
  kPrevArrow = 8,
  kNextArrow = 9,
  kMusicFace = 10,
  kSpriteInk = 11,
  kBarGround = 12,
  kEntryText = 13,
  kSaveFace = 14,
  kWhite = 15,
};

void InterfacePalette(IndexedImage& image) {
  SetColour(image, kTitleGround, 0, 0, 84);
  SetColour(image, kTitleInk, 252, 252, 84);
  SetColour(image, kHeaderRed, 168, 0, 0);
  SetColour(image, kPanelGrey, 84, 84, 84);
  for (uint8_t face : {kOptionsFace, kBackFace, kMusicFace, kSaveFace, kExitFace}) {
    SetColour(image, face, 0, 56, 104);
  }
  SetColour(image, kPrevArrow, 112, 0, 0);
  SetColour(image, kNextArrow, 112, 0, 0);
  SetColour(image, kSpriteInk, 0, 168, 168);
  SetColour(image, kBarGround, 40, 40, 40);
  SetColour(image, kEntryText, 80, 120, 140);
  SetColour(image, kWhite, 252, 252, 252);
}

void DrawTitleBand(IndexedImage& image) {
  FillRect(image, {0, 0, kScreenWidth - 1, kTitleBarHeight - 1}, kTitleGround);
  FillRect(image, {0, kTitleBarHeight - 4, kScreenWidth - 1, kTitleBarHeight - 1}, kHeaderRed);
  const std::string title = pc::Cp437FromUtf8("TOLIVARDO #2");
  constexpr int kScale = 5;
  DrawText(image, (kScreenWidth - TextWidth(title, kScale)) / 2, 30, title, kTitleInk, kScale);
}

struct BarButton {
  int left;
  int right;
  InterfaceColour face;
  std::string_view label;  // UTF-8
};
constexpr std::array<BarButton, 7> kBarButtons = {{
    {25, 53, kPrevArrow, "◄"},
    {75, 190, kOptionsFace, "TL#2"},
    {204, 256, kBackFace, "↑"},
    {290, 360, kMusicFace, "#"},
    {380, 445, kSaveFace, "MENT"},
    {452, 546, kExitFace, "DOS"},
    {572, 600, kNextArrow, "►"},
}};

void DrawButton(IndexedImage& image, PixelRect rect, uint8_t face, std::string_view utf8) {
  FillRect(image, rect, face);
  const std::string label = pc::Cp437FromUtf8(utf8);
  const int x = (rect.left + rect.right + 1 - TextWidth(label)) / 2;
  const int y = (rect.top + rect.bottom + 1) / 2 - 4;
  DrawText(image, x, y, label, kWhite);
}

void DrawButtonBar(IndexedImage& image) {
  constexpr int kFaceTop = 421;
  constexpr int kFaceBottom = 474;
  FillRect(image, {0, kBarTop, kScreenWidth - 1, kScreenHeight - 1}, kBarGround);
  for (const BarButton& button : kBarButtons) {
    DrawButton(image, {button.left, kFaceTop, button.right, kFaceBottom}, button.face,
               button.label);
  }
}

// Plain stand-ins at the rectangles that start-up captures as the interface sprites.
void DrawSpriteSources(IndexedImage& image) {
  DrawButton(image, {126, 320, 236, 377}, kOptionsFace, "TL#2");
  DrawButton(image, {34, 322, 79, 381}, kBackFace, "↑");
  DrawButton(image, {260, 318, 340, 376}, kMusicFace, "#");
  DrawButton(image, {380, 320, 445, 376}, kSaveFace, "MENT");
  DrawButton(image, {485, 320, 575, 377}, kExitFace, "DOS");
  // Lever switches: the lever at the bottom, then at the top.
  FillRect(image, {286, 161, 340, 220}, kPanelGrey);
  FillRect(image, {308, 195, 318, 218}, kWhite);
  FillRect(image, {353, 162, 407, 221}, kPanelGrey);
  FillRect(image, {375, 164, 385, 187}, kWhite);
  // Slider track and knob; the knob's top and bottom rows are track.
  FillRect(image, {112, 142, 120, 235}, kPanelGrey);
  FillRect(image, {47, 148, 84, 170}, kPanelGrey);
  FillRect(image, {47, 149, 84, 169}, kWhite);
  struct Label {
    int x, y;
    std::string_view text;
  };
  constexpr std::array<Label, 7> kLabels = {{{93, 127, "HANG"},
                                             {167, 127, "KV"},
                                             {210, 126, "FÉNYERô"},
                                             {295, 146, "ZENE1"},
                                             {285, 227, "ZENE 2"},
                                             {364, 150, "EGÉR"},
                                             {362, 230, "SIMA"}}};
  for (const Label& label : kLabels)
    DrawText(image, label.x, label.y, pc::Cp437FromUtf8(label.text), kEntryText);
  FillRect(image, {445, 174, 638, 189}, kTitleGround);
  DrawText(image, 449, 178, pc::Cp437FromUtf8("TOLIVARDO #2"), kEntryText);
  FillRect(image, {147, 234, 226, 261}, kSpriteInk);
  DrawText(image, 171, 244, "TL2", kBlack);
  // Not available: a slider crossed out in red, a switch under a cobweb.
  FillRect(image, {225, 149, 275, 240}, kPanelGrey);
  FillRect(image, {225, 190, 275, 196}, kHeaderRed);
  FillRect(image, {246, 149, 254, 240}, kHeaderRed);
  FillRect(image, {426, 218, 479, 274}, kPanelGrey);
  for (int i = 0; i < 4; ++i) FillRect(image, {426, 222 + i * 14, 479, 222 + i * 14}, kWhite);
  FillRect(image, {452, 218, 452, 274}, kWhite);
}

// --- the picture items
// ----------------------------------------------------------------------------

constexpr int kRampStart = 16;
constexpr int kRampLength = 64;
constexpr uint8_t kLabelColour = 1;
constexpr uint8_t kShapeColour = 2;
constexpr uint8_t kFrameColour = 3;

void PicturePalette(IndexedImage& image, int item) {
  const int hue = item % 3;
  for (int i = 0; i < kRampLength; ++i) {
    const auto level = static_cast<uint8_t>(40 + i * 3);
    const auto low = static_cast<uint8_t>(i * 2);
    SetColour(image, kRampStart + i, hue == 0 ? level : low, hue == 1 ? level : low,
              hue == 2 ? level : low);
  }
  SetColour(image, kLabelColour, 252, 252, 252);
  SetColour(image, kShapeColour, 252, 200, 40);
  SetColour(image, kFrameColour, 20, 20, 20);
}

// Rows of one colour each: a vertical gradient costs a few bytes a row.
void DrawGradient(IndexedImage& image) {
  for (int y = 0; y < image.height; ++y) {
    FillRect(image, {0, y, image.width - 1, y},
             static_cast<uint8_t>(kRampStart + y * kRampLength / image.height));
  }
}

void DrawDisc(IndexedImage& image, int cx, int cy, int radius, uint8_t colour) {
  for (int dy = -radius; dy <= radius; ++dy) {
    int half = 0;
    while ((half + 1) * (half + 1) + dy * dy <= radius * radius) ++half;
    FillRect(image, {cx - half, cy + dy, cx + half, cy + dy}, colour);
  }
}

// Item 151 and item 130 have the smallest slots: a gradient, one panel and a small label.
bool IsTinySlot(int item) {
  return item == 151 || item == 130;
}

}  // namespace

IndexedImage DemoSpriteSheet() {
  IndexedImage image = BlankImage(kScreenWidth, kScreenHeight);
  InterfacePalette(image);
  DrawTitleBand(image);
  DrawSpriteSources(image);
  DrawButtonBar(image);
  return image;
}

IndexedImage DemoTitleBar() {
  IndexedImage image = BlankImage(kScreenWidth, kTitleBarHeight);
  InterfacePalette(image);
  DrawTitleBand(image);
  return image;
}

IndexedImage DemoCardScreen() {
  constexpr std::array<std::string_view, 24> kCards = {
      "A  AHEAD type A", "B  AHEAD type B", "C  ATI 28800 & +", "D  ATI 18800-1", "E  ATI 18800",
      "F  AVANCE",       "G  CHIPTECH",     "H  CIRRUS",        "I  VESA /SLOW/", "J  EVEREX",
      "K  GENOA",        "L  HUALON",       "M  MXIC",          "N  NCR",         "O  OAK",
      "P  PARADISE",     "Q  PRIMUS",       "R  REALTEK",       "S  S3",          "T  TRIDENT",
      "U  TSENG 3000",   "V  TSENG 4000",   "X  UMC",           "Y  WEITEK"};
  IndexedImage image = BlankImage(kScreenWidth, kScreenHeight);
  InterfacePalette(image);
  const std::string title = pc::Cp437FromUtf8("Milyen Super VGA kártyád van?");
  constexpr int kTitleScale = 2;
  DrawText(image, (kScreenWidth - TextWidth(title, kTitleScale)) / 2, 40, title, kWhite,
           kTitleScale);
  FillRect(image, {60, 72, kScreenWidth - 61, 73}, kHeaderRed);
  constexpr int kPerColumn = 12;
  constexpr int kRowHeight = 24;
  for (size_t i = 0; i < kCards.size(); ++i) {
    const int column = static_cast<int>(i) / kPerColumn;
    const int row = static_cast<int>(i) % kPerColumn;
    const std::string line = pc::Cp437FromUtf8(kCards[i]);
    const int x = 120 + column * 240;
    const int y = 110 + row * kRowHeight;
    DrawText(image, x, y, line.substr(0, 1), kTitleInk);
    DrawText(image, x + 8, y, line.substr(1), kEntryText);
  }
  const std::string hint = pc::Cp437FromUtf8("Nyomd le a kártyád betûjét!");
  DrawText(image, (kScreenWidth - TextWidth(hint)) / 2, 420, hint, kWhite);
  return image;
}

IndexedImage DemoPicture(int item) {
  const PictureSlice* slice = CatalogueEntry(item).picture;
  if (slice == nullptr) return {};
  IndexedImage image = BlankImage(slice->width, slice->height);
  PicturePalette(image, item);
  DrawGradient(image);
  const int w = image.width;
  const int h = image.height;
  const std::string label = pc::Cp437FromUtf8("KÉP ") + std::to_string(item);
  if (IsTinySlot(item)) {
    FillRect(image, {w / 4, h * 2 / 5, w * 3 / 4, h * 3 / 5}, kFrameColour);
    DrawText(image, (w - TextWidth(label)) / 2, h / 2 - 4, label, kLabelColour);
    return image;
  }
  FillRect(image, {w / 8, h / 8, w * 7 / 8, h / 8 + 3}, kFrameColour);
  FillRect(image, {w / 8, h * 7 / 8 - 3, w * 7 / 8, h * 7 / 8}, kFrameColour);
  DrawDisc(image, w * 2 / 3, h * 2 / 5, std::min(w, h) / 6, kShapeColour);
  const int scale = w >= kScreenWidth ? 4 : 2;
  DrawText(image, w / 8, h * 3 / 4 - 8 * scale, label, kLabelColour, scale);
  return image;
}

}  // namespace tl2::kit
