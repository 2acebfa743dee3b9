#include "toolkit/pcx_decoder.h"

#include <array>

#include "platform/services.h"
#include "platform/vga_ports.h"
#include "records/archive_layout.h"
#include "records/records.h"
#include "toolkit/palette_timing.h"
#include "toolkit/svga_cards.h"

namespace tl2 {
namespace {

constexpr uint32_t kHeaderSkipBefore = 8;
constexpr uint32_t kHeaderSkipAfter = 116;
constexpr uint8_t kRunFlags = 0xC0;
constexpr uint8_t kRunCountMask = 0x3F;
constexpr uint8_t kPaletteMarker = 0x0C;

constexpr uint8_t kWriteMode2 = 0x02;

constexpr int32_t kPlanarWidth = 640;
constexpr int32_t kPlanarHeight = 480;
constexpr int32_t kPlanarBytesPerLine = 80;
constexpr uint8_t kLeftPixelBit = 0x80;
constexpr int32_t kStandardLineWidth = 320;
constexpr int32_t kStandardHeight = 200;
constexpr int32_t kCardHeight = 480;
constexpr uint32_t kBankSize = 65536;
constexpr uint32_t kVideoMemoryBytes = 512 * 1024;

// The program file read forward through the 500-byte buffer. Once the file has no more bytes,
// every further read fails and the decoders stop.
class PcxSource {
 public:
  PcxSource() = default;
  PcxSource(const PcxSource&) = delete;
  PcxSource& operator=(const PcxSource&) = delete;
  ~PcxSource() {
    if (open_) pc::DosClose(handle_);
  }

  // Opens the program file at the picture `position` and reads its size fields; false when the
  // picture cannot be reached.
  bool Open(uint32_t position, uint16_t& xmax, uint16_t& ymax) {
    if (!OpenFile()) return false;
    uint32_t size = 0;
    if (pc::DosSeek(handle_, 0, pc::DosOrigin::kEnd, size) != pc::kDosOk) return false;
    const int64_t start = int64_t{size} - kPictureAreaSize + position + kHeaderSkipBefore;
    if (start < 0 || start >= int64_t{size}) return false;
    uint32_t at = 0;
    if (pc::DosSeek(handle_, static_cast<int32_t>(start), pc::DosOrigin::kStart, at) !=
        pc::kDosOk) {
      return false;
    }
    std::array<uint8_t, 4 + kHeaderSkipAfter> fields{};
    uint32_t got = 0;
    pc::DosRead(handle_, fields.data(), fields.size(), got);
    if (got != fields.size()) return false;
    xmax = static_cast<uint16_t>(fields[0] | (fields[1] << 8));
    ymax = static_cast<uint16_t>(fields[2] | (fields[3] << 8));
    Refill();
    return true;
  }

  bool Next(uint8_t& byte) {
    if (index_ == kPcxReadBufferSize) Refill();
    if (index_ >= valid_) return false;
    byte = buffer_[index_++];
    return true;
  }

 private:
  bool OpenFile() {
    // For reading only: nothing is written to the content file, and a read-only copy must serve.
    if (pc::DosOpen(kArchiveFileName, pc::DosAccess::kRead, handle_) != pc::kDosOk) return false;
    open_ = true;
    return true;
  }

  void Refill() {
    uint32_t got = 0;
    if (pc::DosRead(handle_, buffer_.data(), kPcxReadBufferSize, got) != pc::kDosOk) got = 0;
    valid_ = got;
    index_ = 0;
  }

  pc::DosHandle handle_ = 0;
  bool open_ = false;
  std::array<uint8_t, kPcxReadBufferSize> buffer_{};
  uint32_t index_ = 0;
  uint32_t valid_ = 0;
};

// The walk over the picture's rectangle, shared by both decoders: x and y of the next pixel, in
// 32 bits so that a damaged header cannot wrap them back onto the screen.
struct Raster {
  int32_t x = 0, y = 0;
  int32_t xStart = 0, xEnd = 0, yEnd = 0;
  bool Done() const { return y > yEnd; }
  // Moves past the pixel just put; true when a new line begins (and the picture is not done).
  bool Advance() {
    if (++x <= xEnd) return false;
    x = xStart;
    ++y;
    return !Done();
  }
};

Raster StartRaster(uint16_t xmax, uint16_t ymax) {
  const PictureParams& params = Records().pictureParams;
  Raster r;
  r.x = r.xStart = params.xOffset;
  r.y = params.yOffset;
  r.xEnd = int32_t{xmax} + params.xOffset;
  r.yEnd = int32_t{ymax} + params.yOffset;
  return r;
}

// Feeds the run-length coded pixels to `put` until the rectangle is full or the data ends; true
// when the rectangle was filled.
template <typename Put>
bool DecodeRuns(PcxSource& source, Raster& raster, Put&& put) {
  uint8_t b = 0;
  while (!raster.Done()) {
    if (!source.Next(b)) return false;
    int count = 1;
    if ((b & kRunFlags) == kRunFlags) {
      count = b & kRunCountMask;
      if (!source.Next(b)) return false;
    }
    for (; count > 0 && !raster.Done(); --count) put(b);
  }
  return true;
}

// From the first byte after the image data: skip to the 0Ch marker and take the 768 bytes after
// it as 6-bit DAC values. A palette cut short by the file's end keeps what was read.
void ReadPalette(PcxSource& source) {
  uint8_t b = 0;
  do {
    if (!source.Next(b)) return;
  } while (b != kPaletteMarker);
  Palette& palette = Records().palette.PaletteBuffer;
  for (uint8_t& entry : palette) {
    if (!source.Next(b)) return;
    entry = static_cast<uint8_t>(b >> 2);
  }
}

void WriteGc(uint8_t index, uint8_t value) {
  pc::PortOut(pc::kGcIndexPort, index);
  pc::PortOut(pc::kGcDataPort, value);
}

void SetWriteMode2() {
  pc::PortOut(pc::kGcIndexPort, pc::kGcMode);
  const uint8_t mode = pc::PortIn(pc::kGcDataPort);
  pc::PortOut(pc::kGcDataPort, static_cast<uint8_t>((mode & ~pc::kGcWriteModeBits) | kWriteMode2));
  WriteGc(pc::kGcRotate, 0);
}

// The planar pen: the byte address and the pixel's bit in it.
struct PlanarPen {
  uint16_t address = 0;
  uint8_t mask = kLeftPixelBit;
  bool visible = false;

  void MoveTo(const Raster& r) {
    visible = r.y >= 0 && r.y < kPlanarHeight && r.x < kPlanarWidth;
    if (!visible) return;
    address = static_cast<uint16_t>(r.y * kPlanarBytesPerLine + r.x / 8);
    mask = static_cast<uint8_t>(kLeftPixelBit >> (r.x % 8));
  }

  void Put(uint8_t value, int32_t x) {
    if (!visible) return;
    if (x >= kPlanarWidth) {
      visible = false;  // the rest of the line lies to the right of the screen
      return;
    }
    pc::VideoRead(address);  // loads the latches: the other seven pixels of the byte stay
    WriteGc(pc::kGcBitMask, mask);
    pc::VideoWrite(address, value);
    mask = static_cast<uint8_t>((mask >> 1) | (mask << 7));
    if (mask == kLeftPixelBit) ++address;
  }
};

// The packed pen: the pointer in the 64 KB window and the bank behind it, or the BIOS pixel
// service for the VESA card on the card's screen.
struct PackedPen {
  int32_t lineWidth = 0;
  int32_t height = 0;
  bool throughBios = false;
  uint16_t pointer = 0;
  bool visible = false;

  void MoveTo(const Raster& r) {
    visible = r.y >= 0 && r.y < height && r.x < lineWidth;
    if (!visible) return;
    const uint32_t offset = static_cast<uint32_t>(r.y * lineWidth + r.x);
    const auto bank = static_cast<uint8_t>(offset / kBankSize);
    pointer = static_cast<uint16_t>(offset % kBankSize);
    if (bank != Records().svga.CurrentBank) SelectBank(bank);
  }

  void Put(uint8_t value, const Raster& r) {
    if (!visible) return;
    if (r.x >= lineWidth) {
      visible = false;
      return;
    }
    if (throughBios) {
      pc::BiosWritePixel(value, static_cast<uint16_t>(r.x), static_cast<uint16_t>(r.y));
    } else {
      pc::VideoWrite(pointer, value);
    }
    if (++pointer == 0) NextBank();
  }
};

// Rows the packed pen may reach. On a card whose window moves on, rows below the 200 of the
// standard mode go on through the next banks as far as video memory reaches (item 81 is 224 rows
// high); on the VESA card the window would wrap them onto the picture's top rows instead, so there
// they are dropped.
int32_t PackedRows(int32_t lineWidth) {
  if (lineWidth != kStandardLineWidth) return kCardHeight;
  if (Records().svga.cardIndex == kVesaCard) return kStandardHeight;
  return static_cast<int32_t>(kVideoMemoryBytes / kStandardLineWidth);
}

}  // namespace

void DecodePcxPlanar() {
  PcxSource source;
  uint16_t xmax = 0, ymax = 0;
  if (!source.Open(Records().pictureParams.position, xmax, ymax)) return;
  SetWriteMode2();
  Raster raster = StartRaster(xmax, ymax);
  PlanarPen pen;
  pen.MoveTo(raster);
  const bool complete = DecodeRuns(source, raster, [&](uint8_t v) {
    pen.Put(v, raster.x);
    if (raster.Advance()) pen.MoveTo(raster);
  });
  if (complete) ReadPalette(source);
}

void DecodePcx256() {
  const PictureParams& params = Records().pictureParams;
  SelectBank(0);
  PcxSource source;
  uint16_t xmax = 0, ymax = 0;
  if (source.Open(params.position, xmax, ymax)) {
    PackedPen pen;
    pen.lineWidth = params.lineWidth;
    pen.height = PackedRows(params.lineWidth);
    pen.throughBios = params.cardIndex == kVesaCard && params.lineWidth != kStandardLineWidth;
    Raster raster = StartRaster(xmax, ymax);
    pen.MoveTo(raster);
    const bool complete = DecodeRuns(source, raster, [&](uint8_t v) {
      pen.Put(v, raster);
      if (raster.Advance()) pen.MoveTo(raster);
    });
    if (complete) ReadPalette(source);
  }
  SelectBank(0);
}

void ShowPicture16(uint32_t position) {
  PictureParams& params = Records().pictureParams;
  params.xOffset = 0;
  params.yOffset = 0;
  params.position = position;
  params.lineWidth = kPlanarWidth;
  SetIdentityAttributePalette();
  for (uint8_t entry = 1; entry <= 15; ++entry) SetDacEntry(0, 0, 0, entry, 0);
  DecodePcxPlanar();
}

}  // namespace tl2
