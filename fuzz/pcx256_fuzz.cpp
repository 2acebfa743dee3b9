// Any bytes as a 256-colour picture, drawn from the content file by the packed decoder on the
// standard 320×200 screen (whose rows go on below it on a card with banks) or on a Super VGA card's
// 640×480 screen (banked, or through the BIOS for the VESA card). The program must not end, no file
// may stay open, nothing outside the picture's rectangle may change, the DAC keeps its colours and
// bank 0 is selected at the end. Where the content kit can decode the same bytes, the screen shows
// its picture and the palette buffer holds its palette.
//
// The header's resolution fields, which the decoder skips, give the drawing offset, and the first
// two bytes of its 16-colour palette choose the line width and the card.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "fuzz_machine.h"
#include "pcx_reference.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/records.h"
#include "toolkit/palette_timing.h"
#include "toolkit/pcx_decoder.h"
#include "toolkit/svga_cards.h"

namespace {

using tl2::fuzz::PictureRect;
using tl2::fuzz::Require;

constexpr uint8_t kStandardMode = 0x13;
constexpr uint16_t kStandardLineWidth = 320;
constexpr uint16_t kCardLineWidth = 640;
constexpr int kStandardHeight = 200;
constexpr int kCardHeight = 480;
constexpr uint8_t kUntouched = 0xA5;
// One more than the table: an index the card layer must take as its default row.
constexpr uint16_t kCardChoices = tl2::kCardCount + 1;

const std::array<uint8_t, tl2::kPaletteBytes> kDacPattern = [] {
  std::array<uint8_t, tl2::kPaletteBytes> dac{};
  for (size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<uint8_t>((i * 11 + 3) % 64);
  return dac;
}();

const std::array<uint8_t, pc::kVideoMemorySize> kUntouchedMemory = [] {
  std::array<uint8_t, pc::kVideoMemorySize> memory{};
  memory.fill(kUntouched);
  return memory;
}();

struct Screen {
  int width = 0;
  int height = 0;
  PictureRect rect;
};

void SetScreenMode(uint16_t lineWidth, uint16_t card) {
  tl2::Records().pictureParams.cardIndex = card;
  tl2::SetCard();
  if (lineWidth == kStandardLineWidth) {
    pc::BiosSetVideoMode(kStandardMode);
  } else {
    tl2::SetMode256();
  }
}

// The rows a picture may reach: on a card with banks those of the standard mode go on below its
// screen, through the next banks, as far as video memory holds whole rows.
int ReachableRows(uint16_t lineWidth) {
  if (lineWidth != kStandardLineWidth) return kCardHeight;
  if (tl2::Records().svga.cardIndex == tl2::kVesaCard) return kStandardHeight;
  return static_cast<int>(pc::kVideoMemorySize / kStandardLineWidth);
}

Screen Draw(const uint8_t* data, size_t size) {
  const uint8_t widthChoice = tl2::fuzz::HeaderByte(data, size, tl2::fuzz::kEgaPaletteField);
  const uint8_t cardChoice = tl2::fuzz::HeaderByte(data, size, tl2::fuzz::kEgaPaletteField + 1);
  const uint16_t lineWidth = (widthChoice & 1) != 0 ? kCardLineWidth : kStandardLineWidth;
  const uint16_t x = tl2::fuzz::HeaderWord(data, size, tl2::fuzz::kHorizontalDpiField);
  const uint16_t y = tl2::fuzz::HeaderWord(data, size, tl2::fuzz::kVerticalDpiField);

  SetScreenMode(lineWidth, static_cast<uint16_t>(cardChoice % kCardChoices));
  auto& memory = pc::CurrentMachine().vga.MutableMemory();
  std::memset(memory.data(), kUntouched, memory.size());
  pc::BiosWriteDacBlock(0, tl2::kDacEntries, kDacPattern.data());

  tl2::PictureParams& params = tl2::Records().pictureParams;
  params.position = static_cast<uint32_t>(tl2::kPictureAreaSize - static_cast<int32_t>(size));
  params.xOffset = x;
  params.yOffset = y;
  params.lineWidth = lineWidth;
  tl2::DecodePcx256();
  return {lineWidth, ReachableRows(lineWidth), tl2::fuzz::RectAt(data, size, x, y)};
}

bool OutsideUntouched(const pc::Vga& vga, const Screen& screen) {
  const uint8_t* memory = vga.Memory().data();
  const auto width = static_cast<size_t>(screen.width);
  const PictureRect& r = screen.rect;
  for (int y = 0; y < screen.height; ++y) {
    const uint8_t* row = memory + static_cast<size_t>(y) * width;
    if (y < r.y1 || y > r.y2) {
      if (std::memcmp(row, kUntouchedMemory.data(), width) != 0) return false;
      continue;
    }
    const auto left = static_cast<size_t>(std::clamp<int64_t>(r.x1, 0, screen.width));
    const auto right = static_cast<size_t>(std::clamp<int64_t>(r.x2 + 1, 0, screen.width));
    if (std::memcmp(row, kUntouchedMemory.data(), left) != 0 ||
        std::memcmp(row + right, kUntouchedMemory.data(), width - right) != 0) {
      return false;
    }
  }
  const size_t screenBytes = width * static_cast<size_t>(screen.height);
  return std::memcmp(memory + screenBytes, kUntouchedMemory.data(),
                     pc::kVideoMemorySize - screenBytes) == 0;
}

bool DacAsLeft(const pc::Vga& vga) {
  for (size_t entry = 0; entry < tl2::kDacEntries; ++entry) {
    for (size_t c = 0; c < 3; ++c) {
      if (vga.Dac()[entry][c] != kDacPattern[entry * 3 + c]) return false;
    }
  }
  return true;
}

bool ShowsReference(const pc::Vga& vga, const tl2::kit::PcxDecoded& reference,
                    const Screen& screen) {
  const PictureRect& r = screen.rect;
  const int64_t lastX = std::min<int64_t>(r.x2, screen.width - 1);
  const int64_t lastY = std::min<int64_t>(r.y2, screen.height - 1);
  for (int64_t y = r.y1; y <= lastY; ++y) {
    for (int64_t x = r.x1; x <= lastX; ++x) {
      const auto at = static_cast<size_t>(y * screen.width + x);
      if (vga.Memory()[at] != tl2::fuzz::ReferencePixel(reference, r, x, y)) return false;
    }
  }
  return tl2::fuzz::PaletteMatchesReference(reference);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tl2::fuzz::ScratchDirectory scratch("tl2_pcx256_fuzz");
  const std::optional<tl2::kit::PcxDecoded> reference = tl2::fuzz::InstallPicture(data, size);

  pc::Machine& machine = tl2::fuzz::FuzzMachine();
  tl2::ResetRecords();
  Screen screen;
  const int exitCode = pc::RunProgram(machine, [&] { screen = Draw(data, size); });
  Require(exitCode == 0);
  Require(machine.dos.OpenCount() == 0);
  Require(machine.vga.Bank() == 0);
  Require(OutsideUntouched(machine.vga, screen));
  Require(DacAsLeft(machine.vga));
  if (reference) Require(ShowsReference(machine.vga, *reference, screen));
  return 0;
}
