// Any bytes as a picture of the 16-colour screen, drawn from the content file by the planar
// decoder. The program must not end, no file may stay open, nothing outside the picture's
// rectangle may change, and the DAC keeps its colours (the whole-screen path only blacks out
// entries 1-15). Where the content kit can decode the same bytes, the screen shows its picture in
// the low four bits and the palette buffer holds its palette.
//
// The header's resolution fields, which the decoder skips, give the drawing offset; both 0 takes
// the whole-screen path of ShowPicture16.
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

namespace {

using tl2::fuzz::PictureRect;
using tl2::fuzz::Require;

constexpr uint8_t kPlanarMode = 0x12;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBytesPerRow = kWidth / 8;
constexpr int kPlanes = 4;
constexpr uint32_t kScreenBytes = kPlanes * kBytesPerRow * kHeight;
constexpr uint8_t kUntouched = 0xFF;  // colour 15 in every pixel, and past the screen
constexpr uint8_t kColourBits = 0x0F;

const std::array<uint8_t, tl2::kPaletteBytes> kDacPattern = [] {
  std::array<uint8_t, tl2::kPaletteBytes> dac{};
  for (size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<uint8_t>((i * 7 + 5) % 64);
  return dac;
}();

const std::array<uint8_t, pc::kVideoMemorySize> kUntouchedMemory = [] {
  std::array<uint8_t, pc::kVideoMemorySize> memory{};
  memory.fill(kUntouched);
  return memory;
}();

struct Run {
  PictureRect rect;
  bool wholeScreen = false;
};

Run Draw(const uint8_t* data, size_t size) {
  const uint16_t x = tl2::fuzz::HeaderWord(data, size, tl2::fuzz::kHorizontalDpiField);
  const uint16_t y = tl2::fuzz::HeaderWord(data, size, tl2::fuzz::kVerticalDpiField);
  const auto position = static_cast<uint32_t>(tl2::kPictureAreaSize - static_cast<int32_t>(size));
  pc::BiosSetVideoMode(kPlanarMode);
  auto& memory = pc::CurrentMachine().vga.MutableMemory();
  std::memset(memory.data(), kUntouched, memory.size());
  pc::BiosWriteDacBlock(0, tl2::kDacEntries, kDacPattern.data());
  Run run{tl2::fuzz::RectAt(data, size, x, y), x == 0 && y == 0};
  if (run.wholeScreen) {
    tl2::ShowPicture16(position);
  } else {
    tl2::PictureParams& params = tl2::Records().pictureParams;
    params.position = position;
    params.xOffset = x;
    params.yOffset = y;
    tl2::DecodePcxPlanar();
  }
  return run;
}

int PlanarColour(const pc::Vga& vga, int x, int y) {
  const size_t offset = static_cast<size_t>(y * kBytesPerRow + x / 8);
  const int bit = 7 - x % 8;
  int colour = 0;
  for (int plane = 0; plane < kPlanes; ++plane) {
    colour |= ((vga.Memory()[kPlanes * offset + static_cast<size_t>(plane)] >> bit) & 1) << plane;
  }
  return colour;
}

// The bits of byte column `column` whose pixels lie inside the rectangle's columns.
uint8_t InsideBits(int column, const PictureRect& rect) {
  uint8_t bits = 0;
  for (int i = 0; i < 8; ++i) {
    const int64_t x = int64_t{column} * 8 + i;
    if (x >= rect.x1 && x <= rect.x2) bits |= static_cast<uint8_t>(0x80 >> i);
  }
  return bits;
}

bool OutsideUntouched(const pc::Vga& vga, const PictureRect& rect) {
  const uint8_t* memory = vga.Memory().data();
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* row = memory + static_cast<size_t>(y * kBytesPerRow * kPlanes);
    if (y < rect.y1 || y > rect.y2) {
      if (std::memcmp(row, kUntouchedMemory.data(), kBytesPerRow * kPlanes) != 0) return false;
      continue;
    }
    for (int column = 0; column < kBytesPerRow; ++column) {
      const uint8_t inside = InsideBits(column, rect);
      for (int plane = 0; plane < kPlanes; ++plane) {
        if ((row[column * kPlanes + plane] | inside) != kUntouched) return false;
      }
    }
  }
  return std::memcmp(memory + kScreenBytes, kUntouchedMemory.data(),
                     pc::kVideoMemorySize - kScreenBytes) == 0;
}

bool DacAsLeft(const pc::Vga& vga, bool wholeScreen) {
  for (int entry = 0; entry < tl2::kDacEntries; ++entry) {
    const bool blacked = wholeScreen && entry >= 1 && entry <= 15;
    for (int c = 0; c < 3; ++c) {
      const uint8_t expected = blacked ? 0 : kDacPattern[static_cast<size_t>(entry * 3 + c)];
      if (vga.Dac()[static_cast<size_t>(entry)][static_cast<size_t>(c)] != expected) return false;
    }
  }
  return true;
}

bool ShowsReference(const pc::Vga& vga, const tl2::kit::PcxDecoded& reference,
                    const PictureRect& rect) {
  const int64_t lastX = std::min<int64_t>(rect.x2, kWidth - 1);
  const int64_t lastY = std::min<int64_t>(rect.y2, kHeight - 1);
  for (int64_t y = rect.y1; y <= lastY; ++y) {
    for (int64_t x = rect.x1; x <= lastX; ++x) {
      const int expected = tl2::fuzz::ReferencePixel(reference, rect, x, y) & kColourBits;
      if (PlanarColour(vga, static_cast<int>(x), static_cast<int>(y)) != expected) return false;
    }
  }
  return tl2::fuzz::PaletteMatchesReference(reference);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tl2::fuzz::ScratchDirectory scratch("tl2_pcx_planar_fuzz");
  const std::optional<tl2::kit::PcxDecoded> reference = tl2::fuzz::InstallPicture(data, size);

  pc::Machine& machine = tl2::fuzz::FuzzMachine();
  tl2::ResetRecords();
  Run run;
  const int exitCode = pc::RunProgram(machine, [&] { run = Draw(data, size); });
  Require(exitCode == 0);
  Require(machine.dos.OpenCount() == 0);
  Require(OutsideUntouched(machine.vga, run.rect));
  Require(DacAsLeft(machine.vga, run.wholeScreen));
  if (reference) Require(ShowsReference(machine.vga, *reference, run.rect));
  return 0;
}
