#include "toolkit/graphics_surface.h"

#include <algorithm>
#include <utility>

#include "platform/services.h"
#include "platform/vga_ports.h"
#include "records/records.h"

namespace tl2 {
namespace {

constexpr uint8_t kAllPlanes = 0x0F;
constexpr int kPlanes = 4;
constexpr int kBytesPerRow = kScreenWidth / 8;
constexpr int kGlyphRows = 8;
constexpr int kCellWidth = 8;
constexpr uint8_t kDisplayCombinationVga = 0x08;
// Far more than any rectangle of the screen; a larger request is refused rather than allocated.
constexpr int64_t kMaxImagePixels = 1 << 22;

GraphicsState& State() {
  return Records().graphics;
}

// Coordinates are the library's 16-bit integers; holding them there keeps all arithmetic on them
// far from overflow.
int Coord(int v) {
  return std::clamp(v, -32768, 32767);
}

void SetGc(uint8_t index, uint8_t value) {
  pc::PortOutW(pc::kGcIndexPort, static_cast<uint16_t>(index | (value << 8)));
}

void SetMapMask(uint8_t planes) {
  pc::PortOutW(pc::kSequencerIndexPort, static_cast<uint16_t>(pc::kSeqMapMask | (planes << 8)));
}

// Write mode 0, values replace, all planes: the base of every drawing operation.
void BeginDrawing() {
  SetGc(pc::kGcMode, 0x00);
  SetGc(pc::kGcRotate, 0x00);
  SetMapMask(kAllPlanes);
}

// Every CPU write then paints `colour` into the pixels its bit mask selects.
void BeginSolid(uint8_t colour) {
  BeginDrawing();
  SetGc(pc::kGcSetReset, colour & kMaxColour);
  SetGc(pc::kGcEnableSetReset, kAllPlanes);
}

// The BIOS's register values again, so that code writing to the screen directly (the picture
// decoder) finds all planes enabled, no set/reset and every bit open.
void EndDrawing() {
  SetGc(pc::kGcSetReset, 0x00);
  SetGc(pc::kGcEnableSetReset, 0x00);
  SetGc(pc::kGcRotate, 0x00);
  SetGc(pc::kGcReadMap, 0x00);
  SetGc(pc::kGcMode, 0x00);
  SetGc(pc::kGcBitMask, 0xFF);
  SetMapMask(kAllPlanes);
}

uint16_t ByteOffset(int x, int y) {
  return static_cast<uint16_t>(y * kBytesPerRow + x / 8);
}

// Pixels of a byte that keep their old value come from the latches, loaded by the read.
void WriteMasked(uint16_t offset, uint8_t mask, uint8_t value) {
  SetGc(pc::kGcBitMask, mask);
  if (mask != 0xFF) (void)pc::VideoRead(offset);
  pc::VideoWrite(offset, value);
}

uint8_t LeftMask(int x) {
  return static_cast<uint8_t>(0xFF >> (x & 7));
}
uint8_t RightMask(int x) {
  return static_cast<uint8_t>(0xFF << (7 - (x & 7)));
}

// A row of pixels x1..x2 (on screen) in the set/reset colour: whole bytes in one fill.
void SolidSpan(int y, int x1, int x2) {
  const int first = x1 / 8;
  const int last = x2 / 8;
  const uint16_t base = ByteOffset(0, y);
  if (first == last) {
    WriteMasked(static_cast<uint16_t>(base + first), LeftMask(x1) & RightMask(x2), 0xFF);
    return;
  }
  WriteMasked(static_cast<uint16_t>(base + first), LeftMask(x1), 0xFF);
  if (last - first > 1) {
    SetGc(pc::kGcBitMask, 0xFF);
    pc::VideoFill(static_cast<uint16_t>(base + first + 1), 0xFF,
                  static_cast<uint32_t>(last - first - 1));
  }
  WriteMasked(static_cast<uint16_t>(base + last), RightMask(x2), 0xFF);
}

bool RowOnScreen(int y) {
  return y >= 0 && y < kScreenHeight;
}
bool ColumnOnScreen(int x) {
  return x >= 0 && x < kScreenWidth;
}

// A horizontal line, cut to the screen.
void ClippedSpan(int y, int x1, int x2) {
  if (!RowOnScreen(y)) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  if (x1 <= x2) SolidSpan(y, x1, x2);
}

// A vertical line, cut to the screen.
void ClippedColumn(int x, int y1, int y2) {
  if (!ColumnOnScreen(x)) return;
  const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
  for (int y = std::max(y1, 0); y <= std::min(y2, kScreenHeight - 1); ++y) {
    WriteMasked(ByteOffset(x, y), mask, 0xFF);
  }
}

void Order(int& a, int& b) {
  if (a > b) std::swap(a, b);
}

uint8_t FillColourNow() {
  const GraphicsState& s = State();
  return s.fillPattern == kEmptyFill ? 0 : s.fillColour;
}

// One glyph row placed at pixel column x: its eight bits fall into at most two screen bytes.
// The screen is exactly 80 bytes wide, so cutting whole bytes is cutting at the screen edges.
void GlyphRow(int x, int y, uint8_t bits) {
  const int byteColumn = (x >= 0) ? x / 8 : -((7 - x) / 8);
  const int shift = x - byteColumn * 8;
  const uint8_t parts[2] = {static_cast<uint8_t>(bits >> shift),
                            static_cast<uint8_t>(bits << (8 - shift))};
  for (int i = 0; i < 2; ++i) {
    const int column = byteColumn + i;
    if (parts[i] == 0 || column < 0 || column >= kBytesPerRow) continue;
    WriteMasked(static_cast<uint16_t>(y * kBytesPerRow + column), parts[i], 0xFF);
  }
}

void DrawGlyph(int x, int y, const uint8_t* glyph) {
  for (int row = 0; row < kGlyphRows; ++row) {
    if (glyph[row] != 0 && RowOnScreen(y + row)) GlyphRow(x, y + row, glyph[row]);
  }
}

struct Clip {
  int x1, x2, y1, y2;  // the on-screen part, in screen coordinates; empty when x1 > x2 or y1 > y2
};

Clip ClipImage(int x, int y, const Image& image) {
  return {std::max(x, 0), std::min(x + image.width - 1, kScreenWidth - 1), std::max(y, 0),
          std::min(y + image.height - 1, kScreenHeight - 1)};
}

void CaptureRow(int x, int y, const Clip& clip, int screenY, Image& image) {
  uint8_t* row = image.pixels.data() + static_cast<size_t>(screenY - y) * image.width;
  for (int plane = 0; plane < kPlanes; ++plane) {
    SetGc(pc::kGcReadMap, static_cast<uint8_t>(plane));
    for (int column = clip.x1 / 8; column <= clip.x2 / 8; ++column) {
      const uint8_t bits = pc::VideoRead(static_cast<uint16_t>(screenY * kBytesPerRow + column));
      for (int sx = std::max(column * 8, clip.x1); sx <= std::min(column * 8 + 7, clip.x2); ++sx) {
        const uint8_t bit = (bits >> (7 - (sx & 7))) & 1;
        row[sx - x] = static_cast<uint8_t>(row[sx - x] | (bit << plane));
      }
    }
  }
}

// The byte of `plane` for the image pixels that fall into screen byte `column`.
uint8_t PlaneBits(const uint8_t* row, int x, int column, const Clip& clip, int plane,
                  uint8_t& mask) {
  uint8_t bits = 0;
  mask = 0;
  for (int sx = std::max(column * 8, clip.x1); sx <= std::min(column * 8 + 7, clip.x2); ++sx) {
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (sx & 7));
    mask |= bit;
    if ((row[sx - x] >> plane) & 1) bits |= bit;
  }
  return bits;
}

// One plane at a time, so that the map mask is set four times a row rather than for every byte.
void PutRow(int x, int y, const Image& image, const Clip& clip, int screenY) {
  const uint8_t* row = image.pixels.data() + static_cast<size_t>(screenY - y) * image.width;
  for (int plane = 0; plane < kPlanes; ++plane) {
    SetMapMask(static_cast<uint8_t>(1 << plane));
    for (int column = clip.x1 / 8; column <= clip.x2 / 8; ++column) {
      uint8_t mask = 0;
      const uint8_t bits = PlaneBits(row, x, column, clip, plane, mask);
      WriteMasked(static_cast<uint16_t>(screenY * kBytesPerRow + column), mask, bits);
    }
  }
}

}  // namespace

int16_t RegisterBGIdriver() {
  return kVgaDriver;
}

void DetectGraph(int16_t& graphDriver, int16_t& graphMode) {
  if (pc::BiosDisplayCombination() == kDisplayCombinationVga) {
    graphDriver = kVgaDriver;
    graphMode = kVgaHiMode;
  } else {
    graphDriver = kGrNotDetected;
    graphMode = 0;
  }
}

void InitGraph(int16_t graphDriver, int16_t graphMode, std::string_view path) {
  (void)path;
  if (graphDriver != kVgaDriver || graphMode != kVgaHiMode) return;
  if (!pc::BiosSetVideoMode(kGraphicsBiosMode)) return;
  GraphicsState& s = State();
  s.graphActive = true;
  s.colour = kMaxColour;
  s.fillPattern = kSolidFill;
  s.fillColour = kMaxColour;
}

void CloseGraph() {
  GraphicsState& s = State();
  if (!s.graphActive) return;
  s.graphActive = false;
  pc::BiosSetVideoMode(s.savedMode);
}

void SetColor(uint8_t colour) {
  State().colour = colour & kMaxColour;
}

void SetFillStyle(uint8_t pattern, uint8_t colour) {
  State().fillPattern = pattern;
  State().fillColour = colour & kMaxColour;
}

void OutTextXY(int x, int y, std::string_view text) {
  x = Coord(x);
  y = Coord(y);
  if (!State().graphActive || y >= kScreenHeight || y + kGlyphRows <= 0) return;
  const uint8_t* font = pc::BiosFont8x8();
  BeginSolid(State().colour);
  int cellX = x;
  for (const char c : text) {
    if (cellX >= kScreenWidth) break;
    if (cellX + kCellWidth > 0) DrawGlyph(cellX, y, font + static_cast<uint8_t>(c) * kGlyphRows);
    cellX += kCellWidth;
  }
  EndDrawing();
}

void Bar(int x1, int y1, int x2, int y2) {
  if (!State().graphActive) return;
  x1 = Coord(x1), y1 = Coord(y1), x2 = Coord(x2), y2 = Coord(y2);
  Order(x1, x2);
  Order(y1, y2);
  BeginSolid(FillColourNow());
  for (int y = std::max(y1, 0); y <= std::min(y2, kScreenHeight - 1); ++y) ClippedSpan(y, x1, x2);
  EndDrawing();
}

void Rectangle(int x1, int y1, int x2, int y2) {
  if (!State().graphActive) return;
  x1 = Coord(x1), y1 = Coord(y1), x2 = Coord(x2), y2 = Coord(y2);
  Order(x1, x2);
  Order(y1, y2);
  BeginSolid(State().colour);
  ClippedSpan(y1, x1, x2);
  ClippedSpan(y2, x1, x2);
  ClippedColumn(x1, y1 + 1, y2 - 1);
  ClippedColumn(x2, y1 + 1, y2 - 1);
  EndDrawing();
}

Image GetImage(int x1, int y1, int x2, int y2) {
  Image image;
  x1 = Coord(x1), y1 = Coord(y1), x2 = Coord(x2), y2 = Coord(y2);
  const int64_t width = int64_t{x2} - x1 + 1;
  const int64_t height = int64_t{y2} - y1 + 1;
  if (width <= 0 || height <= 0 || width * height > kMaxImagePixels) return image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(static_cast<size_t>(width * height), 0);
  if (!State().graphActive) return image;
  const Clip clip = ClipImage(x1, y1, image);
  if (clip.x1 > clip.x2 || clip.y1 > clip.y2) return image;
  BeginDrawing();
  for (int y = clip.y1; y <= clip.y2; ++y) CaptureRow(x1, y1, clip, y, image);
  EndDrawing();
  return image;
}

void PutImage(int x, int y, const Image& image, uint8_t mode) {
  if (!State().graphActive || mode != kCopyPut || image.width <= 0 || image.height <= 0) return;
  const int64_t pixels = int64_t{image.width} * image.height;
  if (pixels > kMaxImagePixels || image.pixels.size() != static_cast<size_t>(pixels)) return;
  x = Coord(x);
  y = Coord(y);
  const Clip clip = ClipImage(x, y, image);
  if (clip.x1 > clip.x2 || clip.y1 > clip.y2) return;
  BeginDrawing();
  for (int sy = clip.y1; sy <= clip.y2; ++sy) PutRow(x, y, image, clip, sy);
  EndDrawing();
}

}  // namespace tl2
