// The demo's interface pictures: the sprite sheet (title band, the sprites that start-up captures
// and the button bar), the card selection screen and the title bar alone. Everything sits on
// flat colour so that the sheet's PCX stays inside its slot.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "demo_generators.h"
#include "platform/cp437.h"
#include "toolkit/colour_roles.h"

namespace tl2::kit {

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kTitleBarHeight = 126;
constexpr int kBarTop = 415;

// Colours of the 16-colour interface: the magazine's colour roles and the sheet's own colours
// around them. The button faces share one colour but each has its entry, so that a flash lights
// one button alone.
enum InterfaceColour : uint8_t {
  kBlack = kBackgroundColour,
  kOptionsFace = kOptionsFaceColour,
  kNavy = 2,
  kGold = 3,
  kHeaderRed = kHeaderColour,
  kShadow = 5,
  kExitFace = kExitFaceColour,
  kBackFace = kBackFaceColour,
  kPrevArrow = kPrevArrowColour,
  kNextArrow = kNextArrowColour,
  kMusicFace = kMusicFaceColour,
  kLight = 11,
  kBarGround = 12,
  kEntryText = kEntryColour,
  kSaveFace = kSaveFaceColour,
  kWhite = 15,
};

void InterfacePalette(IndexedImage& image) {
  SetColour(image, kNavy, 0, 16, 72);
  SetColour(image, kGold, 252, 204, 60);
  SetColour(image, kHeaderRed, 168, 0, 0);
  SetColour(image, kShadow, 24, 28, 44);
  for (uint8_t face : {kOptionsFace, kBackFace, kMusicFace, kSaveFace, kExitFace}) {
    SetColour(image, face, 0, 56, 104);
  }
  SetColour(image, kPrevArrow, 112, 0, 0);
  SetColour(image, kNextArrow, 112, 0, 0);
  SetColour(image, kLight, 112, 168, 220);
  SetColour(image, kBarGround, 64, 68, 80);
  SetColour(image, kEntryText, 80, 120, 140);
  SetColour(image, kWhite, 252, 252, 252);
}

void FillRow(IndexedImage& image, int left, int right, int y, uint8_t colour) {
  FillRect(image, {left, y, right, y}, colour);
}

// Text with a shadow one step of `scale` down and right.
void DrawShadowedText(IndexedImage& image, int x, int y, std::string_view utf8, uint8_t ink,
                      int scale) {
  const std::string text = pc::Cp437FromUtf8(utf8);
  DrawText(image, x + scale, y + scale, text, kShadow, scale);
  DrawText(image, x, y, text, ink, scale);
}

// --- the title band ---

// Rows 104-125 stay black: the article header and the cleared bars of the page area live there.
constexpr int kBannerBottom = 101;

void DrawTitleBand(IndexedImage& image) {
  FillRect(image, {0, 0, kScreenWidth - 1, kBannerBottom}, kNavy);
  // Thin light lines like the copper bars of the intro.
  for (int y : {4, 8, 93, 97}) FillRow(image, 0, kScreenWidth - 1, y, kLight);
  FillRect(image, {0, kBannerBottom - 1, kScreenWidth - 1, kBannerBottom}, kHeaderRed);
  constexpr int kScale = 5;
  const std::string title = pc::Cp437FromUtf8("TOLIVARDO #2");
  const int x = (kScreenWidth - TextWidth(title, kScale)) / 2;
  DrawShadowedText(image, x, 22, "TOLIVARDO", kGold, kScale);
  DrawShadowedText(image, x + TextWidth("TOLIVARDO ", kScale), 22, "#2", kWhite, kScale);
  const std::string subtitle = pc::Cp437FromUtf8("lemezújság  ·  második szám  ·  1995");
  DrawText(image, (kScreenWidth - TextWidth(subtitle)) / 2, 74, subtitle, kLight);
}

// --- small capitals for the labels ---

// 5×5 capitals; an accent takes the two rows above, so a label is 7 rows tall.
constexpr int kSmallWidth = 5;
constexpr int kSmallAdvance = 6;
constexpr int kSmallHeight = 7;

struct SmallGlyph {
  char letter;
  std::array<std::string_view, 5> rows;
};
constexpr std::array<SmallGlyph, 19> kSmallGlyphs = {{
    {'A', {".###.", "#...#", "#####", "#...#", "#...#"}},
    {'E', {"#####", "#....", "####.", "#....", "#####"}},
    {'F', {"#####", "#....", "####.", "#....", "#...."}},
    {'G', {".####", "#....", "#..##", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#####", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", ".###."}},
    {'K', {"#...#", "#..#.", "###..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "####.", "#..#.", "#...#"}},
    {'S', {".####", "#....", ".###.", "....#", "####."}},
    {'X', {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'Y', {"#...#", ".#.#.", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "...#.", "..#..", ".#...", "#####"}},
    {'1', {"..#..", ".##..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "..##.", ".#...", "#####"}},
    {' ', {".....", ".....", ".....", ".....", "....."}},
}};
constexpr std::array<std::string_view, 2> kAcute = {"...#.", "..#.."};
constexpr std::array<std::string_view, 2> kDoubleAcute = {"..#.#", ".#.#."};

void DrawPattern(IndexedImage& image, int x, int y, std::string_view row, uint8_t colour) {
  for (size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '#')
      FillRect(image, {x + static_cast<int>(i), y, x + static_cast<int>(i), y}, colour);
  }
}

void DrawSmallGlyph(IndexedImage& image, int x, int y, char letter, uint8_t colour) {
  for (const SmallGlyph& glyph : kSmallGlyphs) {
    if (glyph.letter != letter) continue;
    for (size_t row = 0; row < glyph.rows.size(); ++row)
      DrawPattern(image, x, y + 2 + static_cast<int>(row), glyph.rows[row], colour);
    return;
  }
}

// The label's letters; "É", "Á" and "Ő" (UTF-8) get their accents drawn above.
int DrawSmallCaps(IndexedImage& image, int x, int y, std::string_view utf8, uint8_t colour,
                  bool measureOnly = false) {
  struct Accented {
    std::string_view utf8;
    char letter;
    const std::array<std::string_view, 2>* accent;
  };
  static constexpr std::array<Accented, 3> kAccented = {
      {{"É", 'E', &kAcute}, {"Á", 'A', &kAcute}, {"Ő", 'O', &kDoubleAcute}}};
  int cursor = x;
  while (!utf8.empty()) {
    char letter = utf8.front();
    const std::array<std::string_view, 2>* accent = nullptr;
    size_t length = 1;
    for (const Accented& a : kAccented) {
      if (utf8.starts_with(a.utf8)) {
        letter = a.letter;
        accent = a.accent;
        length = a.utf8.size();
      }
    }
    if (!measureOnly) {
      DrawSmallGlyph(image, cursor, y, letter, colour);
      if (accent != nullptr) {
        DrawPattern(image, cursor, y, (*accent)[0], colour);
        DrawPattern(image, cursor, y + 1, (*accent)[1], colour);
      }
    }
    cursor += kSmallAdvance;
    utf8.remove_prefix(length);
  }
  return cursor - x - (kSmallAdvance - kSmallWidth);
}

// --- the sprites of the page area ---

struct Label {
  PixelRect rect;
  std::string_view text;
};
constexpr std::array<Label, 7> kLabels = {{{{93, 127, 135, 138}, "HANGERŐ"},
                                           {{167, 127, 188, 136}, "MIX"},
                                           {{210, 126, 275, 139}, "FÉNYERŐ"},
                                           {{295, 146, 336, 157}, "ZENE 1"},
                                           {{285, 227, 341, 235}, "ZENE 2"},
                                           {{364, 150, 401, 156}, "EGÉR"},
                                           {{362, 230, 401, 239}, "NORMÁL"}}};

void DrawLabels(IndexedImage& image) {
  for (const Label& label : kLabels) {
    const int width = DrawSmallCaps(image, 0, 0, label.text, kLight, true);
    const int x = (label.rect.left + label.rect.right + 1 - width) / 2;
    const int y = (label.rect.top + label.rect.bottom + 1 - kSmallHeight) / 2;
    DrawSmallCaps(image, x, y, label.text, kLight);
  }
}

// One row of the slider track; the knob's top and bottom rows repeat it.
constexpr std::array<uint8_t, 9> kTrackRow = {kShadow, kBarGround, kLight,     kShadow, kBlack,
                                              kShadow, kLight,     kBarGround, kShadow};
constexpr int kKnobTrackColumn = 14;  // the track's column inside the knob: 210 - 196

void DrawTrackRow(IndexedImage& image, int x, int y) {
  for (size_t i = 0; i < kTrackRow.size(); ++i)
    FillRect(image, {x + static_cast<int>(i), y, x + static_cast<int>(i), y}, kTrackRow[i]);
}

// The track at (x, y), 94 rows: rounded caps in the rows the knob never reaches.
void DrawTrack(IndexedImage& image, int x, int y, int rows) {
  for (int r = 0; r < rows; ++r) DrawTrackRow(image, x, y + r);
  FillRow(image, x + 2, x + 6, y, kShadow);
  FillRow(image, x + 2, x + 6, y + rows - 1, kShadow);
}

// A knob whose top-left corner is (x, y): 38×23, rows 0 and 22 are track.
void DrawKnob(IndexedImage& image, int x, int y, bool available) {
  constexpr int kWidth = 38;
  constexpr int kHeight = 23;
  FillRect(image, {x, y, x + kWidth - 1, y + kHeight - 1}, kBlack);
  DrawTrackRow(image, x + kKnobTrackColumn, y);
  DrawTrackRow(image, x + kKnobTrackColumn, y + kHeight - 1);
  const PixelRect body{x + 1, y + 2, x + kWidth - 2, y + kHeight - 3};
  FillRect(image, body, available ? kLight : kShadow);
  FillRect(image, {body.left + 1, body.top + 1, body.right, body.bottom}, kBarGround);
  FillRect(image, {body.left + 1, body.top + 1, body.right - 1, body.bottom - 1},
           available ? kBarGround : kShadow);
  for (int groove : {-4, 0, 4}) {
    const int gy = (body.top + body.bottom) / 2 + groove;
    FillRow(image, body.left + 4, body.right - 4, gy, available ? kShadow : kBlack);
  }
  FillRow(image, body.left + 4, body.right - 4, (body.top + body.bottom) / 2,
          available ? kHeaderRed : kBlack);
}

// A lever switch on its plate; the plate's click area is rows and columns 1..53.
void DrawSwitch(IndexedImage& image, int x, int y, bool leverUp, bool available) {
  const PixelRect plate{x + 1, y + 1, x + 53, y + 53};
  FillRect(image, plate, kLight);
  FillRect(image, {plate.left + 2, plate.top + 2, plate.right, plate.bottom}, kShadow);
  FillRect(image, {plate.left + 2, plate.top + 2, plate.right - 2, plate.bottom - 2}, kBarGround);
  const int cx = x + 27;
  FillRect(image, {cx - 8, y + 21, cx + 8, y + 33}, kBlack);  // the slot of the lever
  const int tip = leverUp ? y + 6 : y + 40;
  FillRect(image, {cx - 2, std::min(tip, y + 27), cx + 2, std::max(tip + 8, y + 27)}, kWhite);
  FillRect(image, {cx + 1, std::min(tip, y + 27), cx + 2, std::max(tip + 8, y + 27)}, kLight);
  const uint8_t ball = available ? kHeaderRed : kShadow;
  FillRect(image, {cx - 5, tip, cx + 5, tip + 8}, ball);
  FillRect(image, {cx - 3, tip + 1, cx - 1, tip + 2}, available ? kWhite : kBarGround);
}

void DrawLine(IndexedImage& image, int x0, int y0, int x1, int y1, uint8_t colour) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const int x = x0 + (x1 - x0) * i / std::max(steps, 1);
    const int y = y0 + (y1 - y0) * i / std::max(steps, 1);
    FillRect(image, {x, y, x, y}, colour);
  }
}

// The switch of (426, 218), 54×57, greyed and spun over from its top-left corner.
void DrawCobwebbedSwitch(IndexedImage& image, int x, int y) {
  DrawSwitch(image, x, y, false, false);
  const int ends[][2] = {{53, 3}, {53, 24}, {50, 50}, {24, 55}, {3, 55}};
  for (const auto& end : ends) DrawLine(image, x, y, x + end[0], y + end[1], kWhite);
  for (int ring : {12, 24, 38}) {
    for (size_t i = 0; i + 1 < std::size(ends); ++i) {
      const auto point = [&](size_t k) {
        const int length = std::max(ends[k][0], ends[k][1]);
        return std::array<int, 2>{x + ends[k][0] * ring / length, y + ends[k][1] * ring / length};
      };
      const auto a = point(i);
      const auto b = point(i + 1);
      DrawLine(image, a[0], a[1], b[0], b[1], kWhite);
    }
  }
}

// A slider that cannot be used: greyed, crossed out in red. Its bottom-left corner stays black,
// where the rectangle of page picture A shares a few pixels with it.
void DrawSliderOff(IndexedImage& image) {
  const PixelRect rect{225, 149, 275, 240};
  DrawTrack(image, rect.left + 15, rect.top, 92);
  DrawKnob(image, rect.left + 1, rect.top + 40, false);
  for (int t = 0; t < 4; ++t) {
    DrawLine(image, rect.left + 3 + t, rect.top + 6, rect.right - 6 + t, rect.bottom - 12,
             kHeaderRed);
    DrawLine(image, rect.right - 6 + t, rect.top + 6, rect.left + 3 + t, rect.bottom - 12,
             kHeaderRed);
  }
}

// Page picture A, 80×28: the magazine's mark on a framed plate, the two rightmost columns black.
void DrawPagePictureA(IndexedImage& image) {
  const PixelRect frame{149, 234, 224, 261};
  FillRect(image, frame, kHeaderRed);
  FillRect(image, {frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2}, kNavy);
  DrawShadowedText(image, frame.left + 7, frame.top + 6, "TL", kGold, 2);
  DrawShadowedText(image, frame.left + 41, frame.top + 6, "#2", kWhite, 2);
}

// Page picture B, 194×16: a banner in the colours of the title.
void DrawPagePictureB(IndexedImage& image) {
  const PixelRect banner{445, 174, 638, 189};
  FillRect(image, banner, kHeaderRed);
  FillRect(image, {banner.left, banner.top + 2, banner.right, banner.bottom - 2}, kNavy);
  const std::string text = pc::Cp437FromUtf8("♦ TOLIVARDO #2 ♦");
  DrawText(image, (banner.left + banner.right + 1 - TextWidth(text)) / 2, banner.top + 4, text,
           kGold);
}

void DrawPageAreaSprites(IndexedImage& image) {
  DrawLabels(image);
  DrawSwitch(image, 286, 161, false, true);
  DrawSwitch(image, 353, 162, true, true);
  DrawCobwebbedSwitch(image, 426, 218);
  DrawTrack(image, 112, 142, 94);
  DrawKnob(image, 47, 148, true);
  DrawSliderOff(image);
  DrawPagePictureA(image);
  DrawPagePictureB(image);
}

// --- the button bar and its pressed buttons ---

enum class Icon { kLogo, kUpArrow, kHash, kDiskette, kDos };

// A button's body is the part that its pressed and its normal sprite share, so that the pixels
// either one leaves behind are plain bar.
struct BarButton {
  PixelRect body;     // on the screen
  int pressedLeft;    // left column of the pressed sprite's rectangle in the sheet
  int pressedTop;     // its top row
  PixelRect pressed;  // where the pressed sprite is put on the screen
  InterfaceColour face;
  Icon icon;
};
constexpr std::array<BarButton, 5> kBarButtons = {{
    {{75, 421, 181, 474}, 126, 320, {71, 421, 181, 478}, kOptionsFace, Icon::kLogo},
    {{211, 421, 256, 474}, 34, 322, {211, 419, 256, 478}, kBackFace, Icon::kUpArrow},
    {{290, 421, 360, 474}, 260, 318, {290, 420, 370, 478}, kMusicFace, Icon::kHash},
    {{380, 421, 445, 474}, 380, 320, {380, 421, 445, 477}, kSaveFace, Icon::kDiskette},
    {{456, 421, 546, 474}, 485, 320, {456, 421, 546, 478}, kExitFace, Icon::kDos},
}};

void DrawUpArrow(IndexedImage& image, int cx, int top, uint8_t ink) {
  for (int r = 0; r < 14; ++r) FillRow(image, cx - r, cx + r, top + r, ink);
  FillRect(image, {cx - 5, top + 14, cx + 5, top + 29}, ink);
}

void DrawDiskette(IndexedImage& image, int cx, int cy) {
  const PixelRect disk{cx - 16, cy - 16, cx + 16, cy + 16};
  FillRect(image, disk, kShadow);
  FillRect(image, {cx - 9, disk.top, cx + 9, disk.top + 10}, kBarGround);  // shutter
  FillRect(image, {cx + 3, disk.top + 2, cx + 6, disk.top + 8}, kShadow);  // its window
  FillRect(image, {cx - 12, cy + 1, cx + 12, disk.bottom - 2}, kWhite);    // label
  FillRow(image, cx - 10, cx + 10, cy + 5, kLight);
  FillRow(image, cx - 10, cx + 10, cy + 9, kLight);
}

void DrawIcon(IndexedImage& image, Icon icon, int cx, int cy) {
  switch (icon) {
    case Icon::kLogo:
      DrawShadowedText(image, cx - 32, cy - 16, "TL", kWhite, 4);
      break;
    case Icon::kUpArrow:
      DrawUpArrow(image, cx + 1, cy - 14, kShadow);
      DrawUpArrow(image, cx, cy - 15, kWhite);
      break;
    case Icon::kHash:
      DrawShadowedText(image, cx - 16, cy - 14, "#", kWhite, 4);
      break;
    case Icon::kDiskette:
      DrawDiskette(image, cx, cy);
      break;
    case Icon::kDos:
      DrawShadowedText(image, cx - 36, cy - 12, "DOS", kWhite, 3);
      break;
  }
}

// A raised body, or a sunken one with its picture one pixel down and right.
void DrawButtonBody(IndexedImage& image, PixelRect body, uint8_t face, Icon icon, bool pressed) {
  FillRect(image, body, kBlack);
  const PixelRect inner{body.left + 1, body.top + 1, body.right - 1, body.bottom - 1};
  FillRect(image, inner, pressed ? kShadow : kLight);
  FillRect(image, {inner.left + 2, inner.top + 2, inner.right, inner.bottom},
           pressed ? kLight : kShadow);
  FillRect(image, {inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2}, face);
  const int shift = pressed ? 1 : 0;
  DrawIcon(image, icon, (body.left + body.right + 1) / 2 + shift,
           (body.top + body.bottom + 1) / 2 + shift);
}

void DrawArrow(IndexedImage& image, int tip, int base, uint8_t entry) {
  constexpr int kMiddle = 447;
  const int length = std::abs(base - tip);
  const int step = base > tip ? 1 : -1;
  for (int d = 0; d <= length; ++d) {
    const int half = d * 24 / length;
    const int x = tip + d * step;
    FillRect(image, {x, kMiddle - half - 1, x, kMiddle + half + 1}, kBlack);
    FillRect(image, {x, kMiddle - half, x, kMiddle + half}, entry);
  }
}

void DrawButtonBar(IndexedImage& image) {
  FillRect(image, {0, kBarTop, kScreenWidth - 1, kScreenHeight - 1}, kBarGround);
  FillRow(image, 0, kScreenWidth - 1, kBarTop, kHeaderRed);
  FillRow(image, 0, kScreenWidth - 1, kBarTop + 1, kShadow);
  DrawArrow(image, 25, 53, kPrevArrow);
  DrawArrow(image, 600, 572, kNextArrow);
  for (const BarButton& button : kBarButtons)
    DrawButtonBody(image, button.body, button.face, button.icon, false);
}

// Each pressed sprite: bar ground, and the body sunken at the same place relative to the screen.
void DrawPressedButtons(IndexedImage& image) {
  for (const BarButton& button : kBarButtons) {
    const int dx = button.pressedLeft - button.pressed.left;
    const int dy = button.pressedTop - button.pressed.top;
    FillRect(image,
             {button.pressedLeft, button.pressedTop, button.pressed.right + dx,
              button.pressed.bottom + dy},
             kBarGround);
    const PixelRect body{button.body.left + dx, button.body.top + dy, button.body.right + dx,
                         button.body.bottom + dy};
    DrawButtonBody(image, body, button.face, button.icon, true);
  }
}

}  // namespace

IndexedImage DemoSpriteSheet() {
  IndexedImage image = BlankImage(kScreenWidth, kScreenHeight);
  InterfacePalette(image);
  DrawTitleBand(image);
  DrawPageAreaSprites(image);
  DrawPressedButtons(image);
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
  DrawTitleBand(image);
  const std::string title = pc::Cp437FromUtf8("Milyen Super VGA kártyád van?");
  constexpr int kTitleScale = 2;
  DrawShadowedText(image, (kScreenWidth - TextWidth(title, kTitleScale)) / 2, 118,
                   "Milyen Super VGA kártyád van?", kWhite, kTitleScale);
  const PixelRect frame{90, 152, kScreenWidth - 91, 425};
  FillRect(image, frame, kHeaderRed);
  FillRect(image, {frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2}, kBlack);
  constexpr int kPerColumn = 12;
  constexpr int kRowHeight = 20;
  for (size_t i = 0; i < kCards.size(); ++i) {
    const int column = static_cast<int>(i) / kPerColumn;
    const int row = static_cast<int>(i) % kPerColumn;
    const std::string line = pc::Cp437FromUtf8(kCards[i]);
    const int x = 130 + column * 210;
    const int y = 168 + row * kRowHeight;
    DrawText(image, x, y, line.substr(0, 1), kGold);
    DrawText(image, x + 8, y, line.substr(1), kEntryText);
  }
  const std::string hint = pc::Cp437FromUtf8("Nyomd le a kártyád betûjét!");
  DrawText(image, (kScreenWidth - TextWidth(hint)) / 2, 442, hint, kWhite);
  return image;
}

}  // namespace tl2::kit
