// The demo's interface pictures as the magazine uses them: the sprite sheet goes through the PCX
// decoder, start-up captures 26 rectangles of it, the bar's buttons and the slider knob are put
// back in copy mode; the card screen lists the keys that the card selection takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "archive/catalogue_table.h"
#include "demo_generators.h"
#include "pcx_format.h"
#include "platform/font.h"
#include "toolkit/colour_roles.h"

namespace tl2::kit {
namespace {

struct Rect {
  int left, top, right, bottom;  // corners inclusive
};

struct Sprite {
  std::string_view name;
  Rect rect;
};

// The interface sprites in capture order, with their rectangles in the sheet.
constexpr std::array<Sprite, 26> kSprites = {{
    {"BtnOptionsDown", {126, 320, 236, 377}}, {"BtnOptionsUp", {75, 421, 190, 480}},
    {"BtnBackDown", {34, 322, 79, 381}},      {"BtnBackUp", {204, 421, 256, 479}},
    {"BtnMusicDown", {260, 318, 340, 376}},   {"BtnMusicUp", {290, 420, 360, 480}},
    {"BtnSaveOn", {380, 320, 445, 376}},      {"BtnSaveOff", {380, 421, 445, 479}},
    {"BtnExitDown", {485, 320, 575, 377}},    {"BtnExitUp", {452, 421, 546, 479}},
    {"SwitchDown", {286, 161, 340, 220}},     {"SwitchUp", {353, 162, 407, 221}},
    {"SliderTrack", {112, 142, 120, 235}},    {"SliderKnob", {47, 148, 84, 170}},
    {"LabelVolume", {93, 127, 135, 138}},     {"LabelMix", {167, 127, 188, 136}},
    {"LabelLevel", {210, 126, 275, 139}},     {"LabelModule1", {295, 146, 336, 157}},
    {"LabelModule2", {285, 227, 341, 235}},   {"LabelPointer1", {364, 150, 401, 156}},
    {"LabelPointer2", {362, 230, 401, 239}},  {"PagePictureB", {445, 174, 638, 189}},
    {"PagePictureA", {147, 234, 226, 261}},   {"SliderOff", {225, 149, 275, 240}},
    {"SwitchOff", {426, 218, 479, 274}},      {"BarStrip", {0, 415, 639, 480}},
}};

const Sprite& SpriteNamed(std::string_view name) {
  return *std::find_if(kSprites.begin(), kSprites.end(),
                       [name](const Sprite& s) { return s.name == name; });
}

// Palette entries that flash (the five faces and the two arrows) and the running text's entry,
// which the brightness slider changes: no image other than a button may use them.
constexpr std::array<uint8_t, 7> kFlashEntries = {
    kOptionsFaceColour, kExitFaceColour,  kBackFaceColour, kMusicFaceColour,
    kSaveFaceColour,    kPrevArrowColour, kNextArrowColour};

// GetImage: the pixels of `rect`; rows below the picture read as 0.
IndexedImage Capture(const IndexedImage& from, Rect rect) {
  IndexedImage out = BlankImage(rect.right - rect.left + 1, rect.bottom - rect.top + 1);
  for (int y = rect.top; y <= rect.bottom && y < from.height; ++y) {
    for (int x = rect.left; x <= rect.right; ++x)
      out.pixels[static_cast<size_t>(y - rect.top) * out.width + (x - rect.left)] =
          from.pixels[static_cast<size_t>(y) * from.width + x];
  }
  return out;
}

// PutImage in copy mode, clipped at the picture's edges.
void Put(IndexedImage& onto, const IndexedImage& sprite, int x, int y) {
  for (int r = 0; r < sprite.height && y + r < onto.height; ++r) {
    for (int c = 0; c < sprite.width && x + c < onto.width; ++c)
      onto.pixels[static_cast<size_t>(y + r) * onto.width + x + c] =
          sprite.pixels[static_cast<size_t>(r) * sprite.width + c];
  }
}

bool Contains(const IndexedImage& image, uint8_t colour) {
  return std::find(image.pixels.begin(), image.pixels.end(), colour) != image.pixels.end();
}

std::array<int, 3> Dac(const IndexedImage& image, int entry) {
  return {image.palette[entry * 3] >> 2, image.palette[entry * 3 + 1] >> 2,
          image.palette[entry * 3 + 2] >> 2};
}

// The sheet as the planar decoder sees it: encoded into its slot and decoded again.
class InterfaceSheet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    original_ = new IndexedImage(DemoSpriteSheet());
    decoded_ = new PcxDecoded;
    std::vector<uint8_t> pcx;
    std::string error;
    fits_ = EncodePcxToLength(*original_, kSpriteSheetSlice.length, pcx, error) &&
            DecodePcx(pcx.data(), pcx.size(), *decoded_, error);
    error_ = new std::string(error);
  }
  static void TearDownTestSuite() {
    delete original_;
    delete decoded_;
    delete error_;
  }
  void SetUp() override { ASSERT_TRUE(fits_) << *error_; }
  static const IndexedImage& Sheet() { return decoded_->image; }
  static IndexedImage SpriteImage(std::string_view name) {
    return Capture(Sheet(), SpriteNamed(name).rect);
  }

  static inline IndexedImage* original_ = nullptr;
  static inline PcxDecoded* decoded_ = nullptr;
  static inline std::string* error_ = nullptr;
  static inline bool fits_ = false;
};

TEST_F(InterfaceSheet, FillsItsSlotAndDecodesToTheSamePicture) {
  EXPECT_LE(ShortestPcxSize(*original_), static_cast<size_t>(kSpriteSheetSlice.length));
  EXPECT_EQ(Sheet().width, 640);
  EXPECT_EQ(Sheet().height, 480);
  EXPECT_TRUE(Sheet().pixels == original_->pixels);
  EXPECT_TRUE(decoded_->image.palette == original_->palette);
  EXPECT_TRUE(decoded_->markerAfterData);
  // Only the low four bits reach the 16-colour screen.
  EXPECT_TRUE(
      std::all_of(Sheet().pixels.begin(), Sheet().pixels.end(), [](uint8_t p) { return p < 16; }));
}

TEST_F(InterfaceSheet, PaletteGivesTheInterfaceItsColours) {
  for (int face : {1, 7, 10, 14, 6}) EXPECT_EQ(Dac(Sheet(), face), (std::array<int, 3>{0, 14, 26}));
  for (int arrow : {8, 9}) EXPECT_EQ(Dac(Sheet(), arrow), (std::array<int, 3>{28, 0, 0}));
  EXPECT_EQ(Dac(Sheet(), kEntryColour), (std::array<int, 3>{20, 30, 35}));
  EXPECT_EQ(Dac(Sheet(), 0), (std::array<int, 3>{0, 0, 0}));
  const std::array<int, 3> red = Dac(Sheet(), 4);
  EXPECT_GE(red[0], 32);
  EXPECT_LT(red[1] + red[2], red[0] / 2);
}

// Between the title band and the bar, everything that is not inside a sprite's rectangle is
// black: no part of a sprite's picture falls outside what start-up captures.
TEST_F(InterfaceSheet, EverySpritesPictureLiesInItsRectangle) {
  for (int y = 126; y < 415; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = std::any_of(kSprites.begin(), kSprites.end(), [x, y](const Sprite& s) {
        return x >= s.rect.left && x <= s.rect.right && y >= s.rect.top && y <= s.rect.bottom;
      });
      if (inside) continue;
      ASSERT_EQ(Sheet().pixels[static_cast<size_t>(y) * 640 + x], 0) << x << "," << y;
    }
  }
}

// Each sprite shows something, in colours that nothing else changes: only a button holds a
// flashing entry (its own alone), and no sprite uses the running text's entry.
TEST_F(InterfaceSheet, EverySpriteShowsItsPictureInItsOwnColours) {
  struct Case {
    std::string_view name;
    int ownEntry;  // the flashing entry it shows, or -1 for none
  };
  std::vector<Case> cases = {{"BtnOptionsDown", 1}, {"BtnOptionsUp", 1},  {"BtnBackDown", 7},
                             {"BtnBackUp", 7},      {"BtnMusicDown", 10}, {"BtnMusicUp", 10},
                             {"BtnSaveOn", 14},     {"BtnSaveOff", 14},   {"BtnExitDown", 6},
                             {"BtnExitUp", 6}};
  for (size_t i = 10; i < 25; ++i) cases.push_back({kSprites[i].name, -1});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const IndexedImage sprite = SpriteImage(c.name);
    EXPECT_TRUE(
        std::any_of(sprite.pixels.begin(), sprite.pixels.end(), [](uint8_t p) { return p != 0; }));
    for (uint8_t entry : kFlashEntries) EXPECT_EQ(Contains(sprite, entry), entry == c.ownEntry);
    EXPECT_FALSE(Contains(sprite, kEntryColour));
  }
  EXPECT_TRUE(Contains(SpriteImage("SliderOff"), 4)) << "crossed out in red";
  EXPECT_FALSE(SpriteImage("SwitchUp").pixels == SpriteImage("SwitchDown").pixels);
}

// The knob's top and bottom rows are track: moving it one row at a time over the track leaves
// the same screen as drawing track and knob afresh at the last row.
TEST_F(InterfaceSheet, KnobRepairsTheTrackRowItLeaves) {
  constexpr int kTrackX = 210, kTrackY = 145, kKnobX = 196;
  const IndexedImage track = SpriteImage("SliderTrack");
  const IndexedImage knob = SpriteImage("SliderKnob");
  ASSERT_EQ(knob.height, 23);
  auto fresh = [&](int row) {
    IndexedImage screen = BlankImage(640, 480);
    Put(screen, track, kTrackX, kTrackY);
    Put(screen, knob, kKnobX, row);
    return screen;
  };
  struct Drag {
    int from, to;
  };
  for (const Drag& drag : {Drag{213, 149}, Drag{149, 213}, Drag{170, 190}}) {
    SCOPED_TRACE(std::to_string(drag.from) + " to " + std::to_string(drag.to));
    IndexedImage screen = fresh(drag.from);
    const int step = drag.to > drag.from ? 1 : -1;
    for (int row = drag.from; row != drag.to;) {
      row += step;
      Put(screen, knob, kKnobX, row);
    }
    EXPECT_TRUE(screen.pixels == fresh(drag.to).pixels);
  }
  EXPECT_FALSE(fresh(149).pixels == fresh(213).pixels) << "the knob shows where it stands";
}

// SliderOff and PagePictureA share columns 225-226 of rows 234-240; both are put on the black
// page area, so the shared pixels are black, as the edges of both pictures are there.
TEST_F(InterfaceSheet, OverlapOfSliderOffAndPagePictureASuitsBoth) {
  for (int y = 234; y <= 240; ++y) {
    for (int x = 225; x <= 226; ++x) EXPECT_EQ(Sheet().pixels[static_cast<size_t>(y) * 640 + x], 0);
  }
  IndexedImage page = BlankImage(640, 480);
  Put(page, SpriteImage("PagePictureA"), 350, 240);
  const IndexedImage slider = SpriteImage("SliderOff");
  Put(page, slider, 195, 147);
  EXPECT_TRUE(Capture(page, {195, 147, 245, 238}).pixels == slider.pixels);
}

// Each button's animation: pressed sprite, then the normal one; what the pressed sprite leaves
// outside the normal one is plain bar, so the bar ends as it began, and the press shows.
TEST_F(InterfaceSheet, ButtonAnimationsShowThePressAndLeaveTheBarAsItWas) {
  struct Animation {
    std::string_view down, up;
    int downX, downY, upX, upY;
  };
  constexpr std::array<Animation, 5> kAnimations = {{
      {"BtnOptionsDown", "BtnOptionsUp", 71, 421, 75, 421},
      {"BtnBackDown", "BtnBackUp", 211, 419, 204, 421},
      {"BtnMusicDown", "BtnMusicUp", 290, 420, 290, 420},
      {"BtnSaveOn", "BtnSaveOff", 380, 421, 380, 421},
      {"BtnExitDown", "BtnExitUp", 456, 421, 452, 421},
  }};
  const IndexedImage bar = Capture(Sheet(), SpriteNamed("BarStrip").rect);
  for (const Animation& a : kAnimations) {
    SCOPED_TRACE(std::string(a.down));
    IndexedImage screen = BlankImage(640, 480);
    Put(screen, bar, 0, 415);
    const IndexedImage before = screen;
    Put(screen, SpriteImage(a.down), a.downX, a.downY);
    EXPECT_FALSE(screen.pixels == before.pixels);
    Put(screen, SpriteImage(a.up), a.upX, a.upY);
    EXPECT_TRUE(screen.pixels == before.pixels);
  }
}

TEST_F(InterfaceSheet, TitleBarIsTheSheetsTopRowsAndTheClearedBarsHoldNothing) {
  const IndexedImage title = DemoTitleBar();
  ASSERT_EQ(title.width, 640);
  ASSERT_EQ(title.height, 126);
  EXPECT_TRUE(title.pixels == Capture(Sheet(), {0, 0, 639, 125}).pixels);
  EXPECT_TRUE(title.palette == Sheet().palette);
  EXPECT_LE(ShortestPcxSize(title), static_cast<size_t>(kTitleBarSlice.length));
  for (const Rect& cleared : {Rect{0, 108, 280, 125}, Rect{500, 120, 540, 125}}) {
    const IndexedImage part = Capture(Sheet(), cleared);
    EXPECT_TRUE(
        std::all_of(part.pixels.begin(), part.pixels.end(), [](uint8_t p) { return p == 0; }));
  }
  for (uint8_t entry : kFlashEntries) EXPECT_FALSE(Contains(title, entry));
}

// The top-left corners of the cells where the 8×8 glyph of `c` stands in `colour` on black.
std::vector<std::pair<int, int>> FindGlyph(const IndexedImage& image, uint8_t c, uint8_t colour) {
  const uint8_t* glyph = pc::Glyph8x8(c);
  std::vector<std::pair<int, int>> found;
  for (int y = 0; y + 8 <= image.height; ++y) {
    for (int x = 0; x + 8 <= image.width; ++x) {
      bool match = true;
      for (int r = 0; r < 8 && match; ++r) {
        for (int col = 0; col < 8 && match; ++col) {
          const bool set = (glyph[r] & (0x80 >> col)) != 0;
          const uint8_t pixel = image.pixels[static_cast<size_t>(y + r) * image.width + x + col];
          match = pixel == (set ? colour : 0);
        }
      }
      if (match) found.emplace_back(x, y);
    }
  }
  return found;
}

// The card screen shows each of the 24 keys once in the keys' colour, and no key that the
// selection does not take.
TEST(DemoCardScreen, ListsTheTwentyFourKeysInTheirColour) {
  const IndexedImage card = DemoCardScreen();
  ASSERT_EQ(card.width, 640);
  ASSERT_EQ(card.height, 480);
  EXPECT_LE(ShortestPcxSize(card), static_cast<size_t>(kCardSlice.length));
  EXPECT_TRUE(
      std::all_of(card.pixels.begin(), card.pixels.end(), [](uint8_t p) { return p < 16; }));
  // The key colour is the one in which 'A' stands alone in its cell.
  int keyColour = -1;
  for (int colour = 1; colour < 16 && keyColour < 0; ++colour) {
    if (FindGlyph(card, 'A', static_cast<uint8_t>(colour)).size() == 1) keyColour = colour;
  }
  ASSERT_GE(keyColour, 0);
  const auto key = static_cast<uint8_t>(keyColour);
  for (char letter : std::string_view("ABCDEFGHIJKLMNOPQRSTUVXY"))
    EXPECT_EQ(FindGlyph(card, static_cast<uint8_t>(letter), key).size(), 1u) << letter;
  for (char letter : std::string_view("WZ"))
    EXPECT_TRUE(FindGlyph(card, static_cast<uint8_t>(letter), key).empty()) << letter;
}

}  // namespace
}  // namespace tl2::kit
