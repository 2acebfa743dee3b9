#include "pictures/picture_viewer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/graphics_startup.h"
#include "archive/catalogue_table.h"
#include "contents/contents_cursor.h"
#include "contents/contents_pages.h"
#include "contents/contents_screen.h"
#include "pcx_format.h"
#include "platform/keyboard.h"
#include "platform/scanout.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/records.h"
#include "support/magazine_run.h"
#include "toolkit/key_codes.h"
#include "toolkit/mouse_input.h"
#include "toolkit/palette_timing.h"
#include "toolkit/svga_cards.h"

namespace tl2 {
namespace {

using Bytes = std::vector<uint8_t>;
using Kind = pc::ScriptCommand::Kind;
using Dac = std::array<std::array<uint8_t, 3>, 256>;

constexpr uint16_t kBankedCard = 7;  // CIRRUS: any row with banks and a start bit
constexpr uint32_t kPicture640Bytes = 640 * 480;
constexpr uint32_t kBank = 65536;
constexpr int64_t kNsPerMs = 1'000'000;
// Both viewers are waiting by then, whatever the card: the effects take about 3.5 s at most.
constexpr int64_t kWaitingAfterMs = 6000;

enum class End { kLetter, kF1, kClick };

// What the screen held while the viewer waited.
struct Seen {
  pc::VideoMode mode{};
  uint32_t start = 0;
  Bytes memory;
  Dac dac{};
  uint16_t fadeDelay = 0;
};

// Entries of the DAC that differ from `palette`. A fade in may leave one entry short of its
// target, when that entry alone needs the most steps.
int EntriesOff(const Dac& dac, const Palette& palette) {
  int off = 0;
  for (int i = 0; i < kDacEntries; ++i) {
    const bool same = dac[i][0] == palette[i * 3] && dac[i][1] == palette[i * 3 + 1] &&
                      dac[i][2] == palette[i * 3 + 2];
    if (!same) ++off;
  }
  return off;
}

// A fade to black stops once its last pass has written 1 as the highest component.
bool NearlyBlack(const Dac& dac) {
  for (const auto& entry : dac) {
    for (const uint8_t component : entry) {
      if (component > 1) return false;
    }
  }
  return true;
}

uint8_t PatternByte(uint32_t i) {
  return static_cast<uint8_t>(1 + (i * 7 + i / 640) % 251);
}

class PictureViewerTest : public testing::ContentsScreenTest {
 protected:
  void SetUp() override {
    ContentsScreenTest::SetUp();
    Records().pictureParams.fadeDelay = kMenuFadeDelay;
    PrepareMainScreen();
    DetectMouse();
    InstallMouse();
    StartContentsCursor();
    machine().SetStateReporter([this](pc::JsonWriter&) { Capture(); });
  }

  void Capture() {
    const pc::Vga& vga = machine().vga;
    seen_ = Seen{vga.Mode(), vga.DisplayStart(), Bytes(vga.Memory().begin(), vga.Memory().end()),
                 vga.Dac(), Records().palette.FadeDelay};
  }

  // The screen is looked at once the viewer waits; then `end` finishes the display.
  void ScheduleEnd(End end) {
    std::vector<pc::ScriptCommand> script(3);
    script[0].kind = Kind::kWait;
    script[0].ms = machine().Now() / kNsPerMs + kWaitingAfterMs;
    script[1].kind = Kind::kState;
    script[1].text = "waiting.json";
    pc::ScriptCommand& last = script[2];
    switch (end) {
      case End::kLetter:
        last.kind = Kind::kKey;
        last.keystroke = pc::KeystrokeForChar('x');
        break;
      case End::kF1:
        last.kind = Kind::kKey;
        last.keystroke = pc::KeystrokeFor(pc::Key::kF1);
        break;
      case End::kClick:  // on a contents line, where a click would open an item
        last.kind = Kind::kClick;
        last.x = kLeftColumnX + 20;
        last.y = ContentsRowY(2) + 3;
        break;
    }
    host().SetScript(script);
  }

  // Opens the picture item as the main loop does: its slice into PictureParams, then its viewer.
  void Show(int item, uint16_t card) {
    const PictureSlice& picture = *CatalogueEntry(item).picture;
    PictureParams& params = Records().pictureParams;
    params.cardIndex = card;
    SetCard();
    params.position = static_cast<uint32_t>(picture.offset);
    params.xOffset = picture.x;
    params.yOffset = 0;
    if (picture.mode == 640) {
      ShowPicture640();
    } else {
      ShowPicture320();
    }
  }

  // The item's PCX as the content file stores it, decoded by the kit's own reader.
  kit::PcxDecoded StoredPicture(int item) {
    const PictureSlice& picture = *CatalogueEntry(item).picture;
    std::ifstream in(std::string(kArchiveFileName), std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t at = file.size() - kPictureAreaSize + static_cast<size_t>(picture.offset);
    kit::PcxDecoded decoded;
    std::string error;
    EXPECT_TRUE(
        kit::DecodePcx(file.data() + at, static_cast<size_t>(picture.length), decoded, error))
        << error;
    return decoded;
  }

  // Places the picture on the mode's screen and counts the pixels that differ, black around it.
  int WrongPixels(const kit::IndexedImage& image, int x0, int width, int height) {
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool inside = x >= x0 && x - x0 < image.width && y < image.height;
        const uint8_t expected =
            inside ? image.pixels[static_cast<size_t>(y * image.width + x - x0)] : 0;
        if (seen_->memory[static_cast<size_t>(y * width + x)] != expected) ++wrong;
      }
    }
    return wrong;
  }

  std::optional<Seen> seen_;
};

struct Case {
  std::string name;
  int item;
  uint16_t card;
  End end;
  bool chosenByClick;
  bool fadesIn;        // rather than showing its palette at once
  uint16_t fadeDelay;  // of the last fade before the wait
};

class PictureViewerCaseTest : public PictureViewerTest,
                              public ::testing::WithParamInterface<Case> {};

TEST_P(PictureViewerCaseTest, ShowsThePictureAndComesBackToTheSameMenu) {
  const Case& c = GetParam();
  MouseState& mouse = Records().mouseState;
  if (c.chosenByClick) {  // page 1 begins with item 1: item n stands on row n of the left column
    mouse.mouseX = kLeftColumnX + 20;
    mouse.mouseY = static_cast<uint16_t>(ContentsRowY(c.item) + 3);
    mouse.mouseMoved = 1;
    HoverTrack();
    mouse.leftPressed = 1;
    ASSERT_EQ(ChooseByClick(), c.item);
  } else {
    BeforeKey();
    MoveDown();
    MoveDown();
  }
  // The return from a click puts the keyboard cursor on the clicked line.
  const int cursorItem = c.chosenByClick ? c.item : Records().contentsCursor.item;
  const std::vector<int> menu = Screen();
  const auto menuDac = machine().vga.Dac();
  const kit::PcxDecoded stored = StoredPicture(c.item);
  const PictureSlice& picture = *CatalogueEntry(c.item).picture;
  ScheduleEnd(c.end);

  Show(c.item, c.card);

  ASSERT_TRUE(seen_.has_value());
  const bool card = picture.mode == 640;
  EXPECT_EQ(seen_->mode, card ? pc::VideoMode::kPacked640x480 : pc::VideoMode::kPacked320x200);
  EXPECT_EQ(seen_->start, 0u);
  EXPECT_EQ(WrongPixels(stored.image, picture.x, card ? 640 : 320, card ? 480 : 200), 0);
  Palette colours{};
  for (int i = 0; i < kPaletteBytes; ++i) colours[i] = stored.image.palette[i] >> 2;
  EXPECT_LE(EntriesOff(seen_->dac, colours), c.fadesIn ? 1 : 0);
  EXPECT_EQ(seen_->fadeDelay, c.fadeDelay);

  EXPECT_EQ(machine().vga.Mode(), pc::VideoMode::kPlanar640x480);
  EXPECT_EQ(Screen(), menu);
  EXPECT_EQ(machine().vga.Dac(), menuDac);
  EXPECT_EQ(Records().contentsCursor.item, cursorItem);
  EXPECT_EQ(Records().hoverHighlight.shown, c.chosenByClick);
  EXPECT_EQ(Records().pictureParams.fadeDelay, kMenuFadeDelay);
  EXPECT_EQ(Records().state.lastKey, kKeyAfterPicture);
  EXPECT_EQ(mouse.leftPressed, 0);
  // Only the first code of the ending key is taken: an extended key leaves its scan code.
  EXPECT_EQ(KeyPressed(), c.end == End::kF1);
  if (c.end == End::kF1) {
    EXPECT_EQ(ReadKey(), kScanF1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Items, PictureViewerCaseTest,
    ::testing::Values(
        Case{"Item128FromColumn160", 128, kBankedCard, End::kF1, false, false, 1},
        Case{"Item129FromColumn150OnTheVesaCard", 129, kVesaCard, End::kClick, false, true, 1},
        Case{"FullScreenChosenByClick", 13, 21, End::kClick, true, false, 1},
        Case{"Item81OnTheVesaCardKeepsItsTopRows", 81, kVesaCard, End::kLetter, false, true,
             kStandardPictureFadeDelay},
        Case{"Item81OnABankedCardShowsItsFirst200Rows", 81, kBankedCard, End::kLetter, false, true,
             kStandardPictureFadeDelay},
        Case{"StandardPictureFadesInAtDelay10", 49, kBankedCard, End::kLetter, false, true,
             kStandardPictureFadeDelay},
        Case{"StandardPictureDropsInOnTrident", 49, kTridentCard, End::kF1, false, false, 1}),
    [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

// The slides on a card with banks, with a picture that fills the first 300 KB.
class PictureEffectsTest : public testing::MachineTest {
 protected:
  void SetUpCard(uint16_t card) {
    Records().pictureParams.cardIndex = card;
    Records().pictureParams.fadeDelay = kMenuFadeDelay;
    SetCard();
    SetMode256();
    auto& memory = machine().vga.MutableMemory();
    for (uint32_t i = 0; i < kPicture640Bytes; ++i) memory[i] = PatternByte(i);
    for (int i = 0; i < kPaletteBytes; ++i) {
      Records().palette.PaletteBuffer[i] = static_cast<uint8_t>(i % 64);
    }
  }

  // Video memory from `from` to `to` (exclusive) holds the picture's bytes, or zeros.
  int Differing(uint32_t from, uint32_t to, bool picture) {
    const auto& memory = machine().vga.Memory();
    int wrong = 0;
    for (uint32_t i = from; i < to; ++i) {
      if (memory[i] != (picture ? PatternByte(i) : 0)) ++wrong;
    }
    return wrong;
  }

  uint64_t Retraces(void (*effect)()) {
    const uint64_t before = machine().vga.Frames();
    effect();
    return machine().vga.Frames() - before;
  }

  const Dac& dac() { return machine().vga.Dac(); }
};

TEST_F(PictureEffectsTest, SlideInRebuildsTheWrappedBanksAndSlideOutLeavesOnlyBlackBelow) {
  SetUpCard(kBankedCard);
  EXPECT_NEAR(static_cast<double>(Retraces(SlideInPicture640)), 120.0, 2.0);
  EXPECT_EQ(machine().vga.DisplayStart(), 0u);
  EXPECT_EQ(EntriesOff(dac(), Records().palette.PaletteBuffer), 0);
  // Banks 8 and 9, cleared on the way, are banks 0 and 1 again: the whole picture is back.
  EXPECT_EQ(Differing(0, kPicture640Bytes, true), 0);
  EXPECT_EQ(Differing(kPicture640Bytes, pc::kVideoMemorySize, false), 0);

  EXPECT_NEAR(static_cast<double>(Retraces(SlideOutPicture640)), 120.0, 2.0);
  // From one line before the 512 KB boundary, 479 lines back.
  EXPECT_EQ(machine().vga.DisplayStart(), 0x1FF60u - 479u * 160u);
  EXPECT_EQ(Differing(0, 3 * kBank, true), 0);
  EXPECT_EQ(Differing(3 * kBank, pc::kVideoMemorySize, false), 0);
}

TEST_F(PictureEffectsTest, OnTheVesaCardThePictureFadesInAndOut) {
  SetUpCard(kVesaCard);
  SlideInPicture640();
  EXPECT_EQ(machine().vga.DisplayStart(), 0u);
  EXPECT_LE(EntriesOff(dac(), Records().palette.PaletteBuffer), 1);
  EXPECT_EQ(Differing(0, kPicture640Bytes, true), 0);

  SlideOutPicture640();
  EXPECT_EQ(machine().vga.DisplayStart(), 0u);
  EXPECT_TRUE(NearlyBlack(dac()));
  EXPECT_EQ(Differing(0, kPicture640Bytes, true), 0);
}

// Notes every display start the program sets, as far as the clock lets the host see it.
class StartRecorder : public pc::HeadlessHost {
 public:
  StartRecorder() : HeadlessHost(testing::QuietHeadlessOptions()) {}
  void Service(pc::Machine& m) override {
    HeadlessHost::Service(m);
    const uint32_t start = m.vga.DisplayStart();
    if (starts.empty() || starts.back() != start) starts.push_back(start);
  }
  std::vector<uint32_t> starts;
};

TEST_F(PictureEffectsTest, TridentPictureDropsTwoLinesAStepThenBouncesLowerEachTime) {
  StartRecorder recorder;
  pc::Machine trident(recorder, {});
  pc::ScopedMachine scope(trident);
  recorder.Attach(trident);
  pc::BiosSetVideoMode(0x13);
  Records().pictureParams.cardIndex = kTridentCard;
  SetCard();
  auto& memory = trident.vga.MutableMemory();
  for (uint32_t i = 0; i < 2 * kBank; ++i) memory[i] = PatternByte(i);
  Records().palette.PaletteBuffer.fill(21);

  DropAndBounce320();
  trident.Service();  // the host's look at the last start set

  const std::vector<uint32_t>& starts = recorder.starts;
  ASSERT_GE(starts.size(), 3u);
  EXPECT_EQ(starts[0], 0u);
  EXPECT_EQ(starts[1], 16000u);  // the line after the picture
  size_t i = 2;
  for (; i < starts.size() && starts[i - 1] != 0; ++i) {
    EXPECT_LT(starts[i], starts[i - 1]);
    EXPECT_EQ(starts[i] % 160, 0u) << starts[i];
  }
  std::vector<uint32_t> bounce;
  for (const uint32_t lines : {70u, 40u, 10u, 5u}) {
    for (uint32_t n = 1; n <= lines; ++n) bounce.push_back(n * 80);
    for (uint32_t n = lines; n-- > 0;) bounce.push_back(n * 80);
  }
  EXPECT_EQ(std::vector<uint32_t>(starts.begin() + static_cast<long>(i), starts.end()), bounce);

  EXPECT_EQ(EntriesOff(trident.vga.Dac(), Records().palette.PaletteBuffer), 0);
  int wrong = 0;
  for (uint32_t b = 0; b < 2 * kBank; ++b) {
    const bool kept = b < 64000 || b == kBank - 1;
    if (memory[b] != (kept ? PatternByte(b) : 0)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

// Item 81 on TRIDENT in the whole magazine: every frame the monitor shows while the picture drops
// and bounces is the picture over black, with the one byte of its row 204 that the drop's clearing
// leaves at video byte 65,535 as a pixel below it.
class TridentDropTest : public testing::MagazineRunTest {
 protected:
  static constexpr uint32_t kLeftByte = kBank - 1;
  static constexpr uint32_t kScreenBytes = 64000;

  // The video byte at `b` while the picture is shown, as the decoder and the drop leave it.
  uint8_t Expected(uint32_t b) const {
    const kit::IndexedImage& image = picture_.image;
    const auto pixel = [&](uint32_t x, uint32_t y) {
      return image.pixels[static_cast<size_t>(y) * image.width + x];
    };
    if (b < kScreenBytes) return b % 320 < uint32_t(image.width) ? pixel(b % 320, b / 320) : 0;
    return b == kLeftByte ? pixel(kLeftByte % 320, kLeftByte / 320) : 0;
  }

  void Look(const pc::Machine& m) {
    const pc::Vga& vga = m.vga;
    const uint32_t base = vga.LatchedDisplayStart() * 4;
    if (vga.Mode() != pc::VideoMode::kPacked320x200 || base == lastBase_) return;
    lastBase_ = base;
    // Start 0 is also the decoding, in the dark; every other start comes from the effect.
    if (base == 0) return;
    pc::Frame frame;
    pc::ScanOut(vga, nullptr, vga.Frames(), frame);
    int wrong = 0;
    for (uint32_t i = 0; i < kScreenBytes; ++i) {
      const auto& rgb = vga.Dac()[Expected(base + i)];
      const uint32_t colour = uint32_t{pc::WidenComponent(rgb[0])} << 16 |
                              uint32_t{pc::WidenComponent(rgb[1])} << 8 |
                              pc::WidenComponent(rgb[2]);
      if (frame.pixels[i] != colour) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "display start at byte " << base;
    if (base + kScreenBytes > kLeftByte) ++framesWithThePixel_;
  }

  kit::PcxDecoded picture_;
  uint32_t lastBase_ = 0;
  int framesWithThePixel_ = 0;
};

TEST_F(TridentDropTest, Item81ShowsTheByteLeftAt65535BelowThePicture) {
  constexpr int kItem = 81;
  testing::PutConfigFile(Config{255, 0, kTridentCard, 0, 20});
  const PictureSlice& slice = *CatalogueEntry(kItem).picture;
  const Bytes file = testing::ReadHostFile(std::string(kArchiveFileName));
  std::string error;
  ASSERT_TRUE(kit::DecodePcx(file.data() + file.size() - kPictureAreaSize + slice.offset,
                             static_cast<size_t>(slice.length), picture_, error))
      << error;
  // The pixel must stand out from the black around it.
  const uint8_t left = Expected(kLeftByte);
  const auto& colours = picture_.image.palette;
  ASSERT_NE(std::vector<uint8_t>(colours.begin() + left * 3, colours.begin() + left * 3 + 3),
            std::vector<uint8_t>(colours.begin(), colours.begin() + 3));
  int row = 1;
  while (ContentsItemAt(2, true, row) != kItem && row < kContentsRows) ++row;
  ASSERT_EQ(ContentsItemAt(2, true, row), kItem);
  const std::string click = "click " + std::to_string(kRightColumnX + 20) + " " +
                            std::to_string(ContentsRowY(row) + 5) + "\n";
  onService = [this](pc::Machine& m) { Look(m); };
  EXPECT_EQ(
      Run("wait 6000\nkey PgDn\nwait 500\n" + click + "wait 8000\nkey x\nwait 3000\nkey Esc\n"), 0);
  // The drop alone takes some 25 frames, nearly all with the byte in view.
  EXPECT_GE(framesWithThePixel_, 20);
}

}  // namespace
}  // namespace tl2
