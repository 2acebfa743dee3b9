// The demo's intro animation: an FLI of 231 frames and its ring frame. The title "TOLIVARDO"
// builds up block by block over copper bars, a star field drifts behind it and a greeting scrolls
// along the bottom. Everything that moves without changing pixels is done in the palette: the
// copper bars are one colour per scanline and every star row holds a cycle of colours of which
// one is lit, so a frame's pixel data stays small and the whole file fits its slot.
//
// Frame 1 is the palette and a black screen; frame 2 the whole picture; every later frame the
// palette entries and the band of rows that changed; the ring frame leads back to frame 1.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "demo_generators.h"
#include "platform/cp437.h"

namespace tl2::kit {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kFrames = 231;
constexpr uint16_t kSpeed = 6;  // 1/70 s per frame
constexpr uint16_t kFileMagic = 0xAF11;
constexpr uint16_t kFrameMagic = 0xF1FA;
constexpr uint16_t kFlagsComplete = 3;  // ring frame written, header updated
constexpr int kFileHeaderSize = 128;
constexpr int kFrameHeaderSize = 16;
constexpr int kChunkHeaderSize = 6;
constexpr uint16_t kColorChunk = 11;
constexpr uint16_t kDeltaChunk = 12;
constexpr uint16_t kBlackChunk = 13;
constexpr uint16_t kBrunChunk = 15;
constexpr int kMaxRun = 127;
constexpr int kMaxLiteral = 127;
constexpr int kMaxSkip = 255;
constexpr int kMaxPackets = 255;
constexpr int kColours = 256;

using Palette = std::array<uint8_t, 768>;  // 6-bit components, as the COLOR chunk stores them

struct Rgb {
  int r;
  int g;
  int b;
};

struct Scene {
  IndexedImage picture;
  Palette palette{};
};

// --- the layout: which palette entries and rows each part owns ---

constexpr uint8_t kShadowColour = 0;
constexpr uint8_t kLogoFirst = 1;  // one entry per font row of the title
constexpr uint8_t kNumberFirst = 9;
constexpr uint8_t kFlashColour = 13;
constexpr uint8_t kSubtitleColour = 14;
constexpr uint8_t kFrameLineColour = 15;
// The greeting's entries: bit k is set where the text covers the pixel k frames after a redraw.
constexpr uint8_t kScrollFirst = 16;
constexpr int kScrollPlanes = 4;
constexpr uint8_t kCopperFirst = 32;  // one entry per scanline of the copper band
constexpr int kCopperTop = 14;
constexpr int kCopperRows = 76;
constexpr uint8_t kStarFirst = kCopperFirst + kCopperRows;
static_assert(kScrollFirst + (1 << kScrollPlanes) <= kCopperFirst);

constexpr int kLogoScale = 4;
constexpr int kLogoTop = 22;
constexpr int kNumberScale = 3;
constexpr int kNumberTop = 60;
constexpr int kSubtitleTop = 98;
constexpr int kScrollTop = 182;
constexpr int kScrollLeft = 40;
constexpr int kScrollRight = kWidth - 1 - kScrollLeft;
constexpr int kScrollStart = 50;  // the frame the greeting enters
constexpr int kScrollStep = 4;    // pixels per frame
constexpr int kBuildStart = 6;
constexpr int kBuildSweep = 44;  // frames the build takes from the left edge to the right
constexpr int kNumberStart = 56;
constexpr int kSubtitleStart = 64;
constexpr int kSubtitleFade = 16;

struct StarLayer {
  int length;  // colours in the cycle: stars of a row are this many pixels apart
  int speed;   // pixels per frame, leftwards
  Rgb colour;
};
constexpr std::array<StarLayer, 3> kStarLayers = {{
    {64, 1, {24, 24, 30}},
    {48, 2, {40, 40, 48}},
    {36, 3, {63, 63, 63}},
}};
static_assert(kStarFirst + 64 + 48 + 36 == kColours, "the star cycles end the palette");

const char* const kTitle = "TOLIVARDO";
const char* const kNumber = "#2";
const char* const kSubtitle = "LEMEZMAGAZIN  *  1995";
// The greeting, in UTF-8 here and code page 437 on the screen.
const char* const kGreeting =
    "Sziasztok! Itt a TOLIVARDO #2: cikkek, képek, zenék, programok. Jó olvasást!";

uint32_t Hash(uint32_t value) {
  value ^= value >> 16;
  value *= 0x7FEB352Du;
  value ^= value >> 15;
  value *= 0x846CA68Bu;
  value ^= value >> 16;
  return value;
}

void SetEntry(Palette& palette, int index, Rgb colour) {
  auto clamp = [](int c) { return static_cast<uint8_t>(std::clamp(c, 0, 63)); };
  palette[static_cast<size_t>(index) * 3] = clamp(colour.r);
  palette[static_cast<size_t>(index) * 3 + 1] = clamp(colour.g);
  palette[static_cast<size_t>(index) * 3 + 2] = clamp(colour.b);
}

Rgb Scale(Rgb colour, int numerator, int denominator) {
  return {colour.r * numerator / denominator, colour.g * numerator / denominator,
          colour.b * numerator / denominator};
}

// --- the star field ---

int LayerBase(size_t layer) {
  int base = kStarFirst;
  for (size_t i = 0; i < layer; ++i) base += kStarLayers[i].length;
  return base;
}

// Rows above the copper band and between the subtitle and the greeting carry stars, one row in
// three to six, each of a layer and a phase of its own.
void DrawStarRows(IndexedImage& image) {
  constexpr std::array<std::pair<int, int>, 2> kZones = {{{1, 12}, {108, 174}}};
  uint32_t seed = 1995;
  for (const auto& [first, end] : kZones) {
    for (int y = first; y < end;) {
      seed = Hash(seed + static_cast<uint32_t>(y));
      const size_t layer = seed % 7 < 3 ? 0 : (seed % 7 < 5 ? 1 : 2);
      const StarLayer& star = kStarLayers[layer];
      const int phase = static_cast<int>((seed >> 8) % static_cast<uint32_t>(star.length));
      for (int x = 0; x < kWidth; ++x) {
        image.pixels[static_cast<size_t>(y) * kWidth + x] =
            static_cast<uint8_t>(LayerBase(layer) + (x + phase) % star.length);
      }
      y += 3 + static_cast<int>((seed >> 20) % 4);
    }
  }
}

// The lit colour of a layer moves down its cycle, so the star moves left, with a fading trail of
// the colours after it.
void SetStarColours(Palette& palette, int frame) {
  for (size_t layer = 0; layer < kStarLayers.size(); ++layer) {
    const StarLayer& star = kStarLayers[layer];
    const int base = LayerBase(layer);
    const int lit = (star.length - (star.speed * frame) % star.length) % star.length;
    for (int i = 0; i < star.length; ++i) SetEntry(palette, base + i, {0, 0, 0});
    if (star.speed > 1) SetEntry(palette, base + (lit + 1) % star.length, Scale(star.colour, 1, 3));
    SetEntry(palette, base + lit, star.colour);
  }
}

// --- the copper bars ---

struct CopperBar {
  Rgb colour;
  int halfHeight;
  double speed;  // radians per frame
  double phase;
};
constexpr std::array<CopperBar, 3> kCopperBars = {{
    {{63, 8, 8}, 5, 0.11, 0.0},
    {{8, 56, 20}, 4, 0.09, 2.1},
    {{16, 28, 63}, 5, 0.13, 4.2},
}};

void SetCopperColours(Palette& palette, int frame) {
  constexpr Rgb kBackdrop = {0, 0, 6};
  for (int row = 0; row < kCopperRows; ++row) SetEntry(palette, kCopperFirst + row, kBackdrop);
  const double amplitude = (kCopperRows - 16) / 2.0;
  for (const CopperBar& bar : kCopperBars) {
    const int centre = static_cast<int>(
        std::lround(kCopperRows / 2.0 + amplitude * std::sin(bar.phase + bar.speed * frame)));
    for (int d = -bar.halfHeight; d <= bar.halfHeight; ++d) {
      const int row = centre + d;
      if (row < 0 || row >= kCopperRows) continue;
      const int h = bar.halfHeight + 1;
      const int level = h * h - d * d;  // a rounded tube, brightest in its middle
      Rgb colour = Scale(bar.colour, level, h * h);
      if (d == 0) colour = {colour.r + 16, colour.g + 16, colour.b + 16};
      SetEntry(palette, kCopperFirst + row, colour);
    }
  }
}

// --- the title ---

Rgb LogoRowColour(int row, int frame) {
  constexpr std::array<Rgb, 8> kChrome = {{{63, 63, 50},
                                           {63, 58, 30},
                                           {63, 50, 16},
                                           {60, 40, 8},
                                           {56, 30, 4},
                                           {50, 20, 2},
                                           {44, 12, 0},
                                           {36, 6, 0}}};
  // A glint runs down the letters every 40 frames once they stand.
  const int glint = (frame - kBuildStart - kBuildSweep) % 40;
  Rgb colour = kChrome[static_cast<size_t>(row)];
  if (frame > kBuildStart + kBuildSweep && glint == row)
    colour = {63, 63, 63};
  else if (frame > kBuildStart + kBuildSweep && glint == row + 1)
    colour = {colour.r + 8, colour.g + 12, colour.b + 16};
  return colour;
}

void SetTextColours(Palette& palette, int frame) {
  for (int row = 0; row < 8; ++row) SetEntry(palette, kLogoFirst + row, LogoRowColour(row, frame));
  for (int row = 0; row < 4; ++row) {
    SetEntry(palette, kNumberFirst + row, {20 + row * 4, 40 + row * 5, 63});
  }
  SetEntry(palette, kFlashColour, {63, 63, 63});
  const int fade = std::clamp(frame - kSubtitleStart, 0, kSubtitleFade);
  SetEntry(palette, kSubtitleColour, Scale({40, 48, 63}, fade, kSubtitleFade));
  SetEntry(palette, kFrameLineColour, {20, 20, 40});
}

// Draws the font pixels of `text` as scale×scale blocks, each coloured by its font row and shown
// from the frame `appears` gives it: white on that frame, its own colour after, with a shadow.
template <typename Appears>
void DrawBuiltText(IndexedImage& image, const std::string& text, int left, int top, int scale,
                   uint8_t firstColour, int rowsPerColour, int frame, Appears appears) {
  IndexedImage glyphs = BlankImage(TextWidth(text), 8);
  DrawText(glyphs, 0, 0, text, 1);
  for (int pass = 0; pass < 2; ++pass) {  // the shadows first, so that no block is covered
    for (int gy = 0; gy < 8; ++gy) {
      for (int gx = 0; gx < glyphs.width; ++gx) {
        if (glyphs.pixels[static_cast<size_t>(gy) * glyphs.width + gx] == 0) continue;
        const int shown = appears(gx, gy);
        if (frame < shown) continue;
        const int x = left + gx * scale;
        const int y = top + gy * scale;
        if (pass == 0) {
          FillRect(image, {x + 2, y + 2, x + scale + 1, y + scale + 1}, kShadowColour);
          continue;
        }
        const auto colour =
            frame == shown ? kFlashColour : static_cast<uint8_t>(firstColour + gy / rowsPerColour);
        FillRect(image, {x, y, x + scale - 1, y + scale - 1}, colour);
      }
    }
  }
}

void DrawTitle(IndexedImage& image, int frame) {
  const std::string title = kTitle;
  const int left = (kWidth - TextWidth(title, kLogoScale)) / 2;
  const int columns = TextWidth(title);
  DrawBuiltText(image, title, left, kLogoTop, kLogoScale, kLogoFirst, 1, frame,
                [columns](int gx, int gy) {
                  const auto jitter = Hash(static_cast<uint32_t>(gx * 8 + gy)) % 8;
                  return kBuildStart + gx * kBuildSweep / columns + static_cast<int>(jitter);
                });
  const std::string number = kNumber;
  const int numberLeft = (kWidth - TextWidth(number, kNumberScale)) / 2;
  DrawBuiltText(image, number, numberLeft, kNumberTop, kNumberScale, kNumberFirst, 2, frame,
                [](int, int gy) { return kNumberStart + gy; });
}

// The greeting scrolls by palette between redraws: each pixel of the strip holds, one bit a
// frame, whether the text covers it on the next kScrollPlanes frames, and the frame's colours
// light only the entries of its bit. The pixels change only every kScrollPlanes frames.
int ScrollPhase(int frame) {
  return (frame - kScrollStart) / kScrollPlanes;
}
int ScrollPlane(int frame) {
  return (frame - kScrollStart) % kScrollPlanes;
}

const IndexedImage& GreetingStrip() {
  static const IndexedImage strip = [] {
    const std::string greeting = pc::Cp437FromUtf8(kGreeting);
    IndexedImage image = BlankImage(TextWidth(greeting), 8);
    DrawText(image, 0, 0, greeting, 1);
    return image;
  }();
  return strip;
}

void DrawGreeting(IndexedImage& image, int frame) {
  FillRect(image, {kScrollLeft - 4, kScrollTop - 4, kScrollRight + 3, kScrollTop - 4},
           kFrameLineColour);
  FillRect(image, {kScrollLeft - 4, kScrollTop + 11, kScrollRight + 3, kScrollTop + 11},
           kFrameLineColour);
  FillRect(image, {kScrollLeft - 4, kScrollTop - 4, kScrollLeft - 4, kScrollTop + 11},
           kFrameLineColour);
  FillRect(image, {kScrollRight + 3, kScrollTop - 4, kScrollRight + 3, kScrollTop + 11},
           kFrameLineColour);
  if (frame < kScrollStart) return;
  const IndexedImage& strip = GreetingStrip();
  const int phase = ScrollPhase(frame);
  for (int y = 0; y < 8; ++y) {
    for (int x = kScrollLeft; x <= kScrollRight; ++x) {
      int bits = 0;
      for (int plane = 0; plane < kScrollPlanes; ++plane) {
        const int at = x - kScrollRight - 1 + kScrollStep * (phase * kScrollPlanes + plane);
        if (at >= 0 && at < strip.width && strip.pixels[static_cast<size_t>(y) * strip.width + at])
          bits |= 1 << plane;
      }
      image.pixels[static_cast<size_t>(kScrollTop + y) * kWidth + x] =
          bits == 0 ? 0 : static_cast<uint8_t>(kScrollFirst + bits);
    }
  }
}

// The greeting's lit entries, in a colour that wanders round the hues from redraw to redraw (so
// that between them only the entries of the two planes change).
void SetGreetingColours(Palette& palette, int frame) {
  const int plane = frame < kScrollStart ? -1 : ScrollPlane(frame);
  const double hue = frame < kScrollStart ? 0.0 : ScrollPhase(frame) * 0.2;
  const Rgb text = {static_cast<int>(std::lround(44 + 19 * std::sin(hue))),
                    static_cast<int>(std::lround(44 + 19 * std::sin(hue + 2.1))),
                    static_cast<int>(std::lround(44 + 19 * std::sin(hue + 4.2)))};
  for (int bits = 1; bits < (1 << kScrollPlanes); ++bits) {
    const bool lit = plane >= 0 && (bits & (1 << plane)) != 0;
    SetEntry(palette, kScrollFirst + bits, lit ? text : Rgb{0, 0, 0});
  }
}

// Frame index 0 is the first frame: the palette over a black screen.
Scene SceneAt(int frame) {
  Scene scene;
  scene.picture = BlankImage(kWidth, kHeight);
  SetStarColours(scene.palette, frame);
  SetCopperColours(scene.palette, frame);
  SetTextColours(scene.palette, frame);
  SetGreetingColours(scene.palette, frame);
  if (frame == 0) return scene;
  IndexedImage& image = scene.picture;
  DrawStarRows(image);
  for (int row = 0; row < kCopperRows; ++row) {
    FillRect(image, {0, kCopperTop + row, kWidth - 1, kCopperTop + row},
             static_cast<uint8_t>(kCopperFirst + row));
  }
  DrawTitle(image, frame);
  const std::string subtitle = kSubtitle;
  DrawText(image, (kWidth - TextWidth(subtitle)) / 2, kSubtitleTop, subtitle, kSubtitleColour);
  DrawGreeting(image, frame);
  return scene;
}

// --- the chunks ---

void PutWord(Bytes& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}
void PutLong(Bytes& out, size_t at, uint32_t value) {
  PutWord(out, at, static_cast<uint16_t>(value & 0xFFFF));
  PutWord(out, at + 2, static_cast<uint16_t>(value >> 16));
}
void AppendWord(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// The player finds the next chunk by decoding this one, so the size is exact, never padded.
Bytes Chunk(uint16_t type, const Bytes& data) {
  Bytes chunk(kChunkHeaderSize, 0);
  PutLong(chunk, 0, static_cast<uint32_t>(kChunkHeaderSize + data.size()));
  PutWord(chunk, 4, type);
  chunk.insert(chunk.end(), data.begin(), data.end());
  return chunk;
}

bool SameEntry(const Palette& a, const Palette& b, int index) {
  return std::equal(a.begin() + index * 3, a.begin() + index * 3 + 3, b.begin() + index * 3);
}

// One packet per run of changed entries (a count byte of 0 means 256); empty when none changed.
Bytes ColorData(const Palette& before, const Palette& after, bool whole) {
  Bytes packets;
  int count = 0;
  int index = 0;
  int next = 0;
  while (next < kColours) {
    if (!whole && SameEntry(before, after, next)) {
      ++next;
      continue;
    }
    int end = next;
    while (end < kColours && (whole || !SameEntry(before, after, end))) ++end;
    packets.push_back(static_cast<uint8_t>(next - index));
    packets.push_back(static_cast<uint8_t>(end - next));  // 256 wraps to the 0 it needs
    packets.insert(packets.end(), after.begin() + next * 3, after.begin() + end * 3);
    ++count;
    index = end;
    next = end;
  }
  if (count == 0) return {};
  Bytes data;
  AppendWord(data, static_cast<uint16_t>(count));
  data.insert(data.end(), packets.begin(), packets.end());
  return data;
}

int RunLength(const uint8_t* row, int x, int end, int limit) {
  int length = 1;
  while (x + length < end && length < limit && row[x + length] == row[x]) ++length;
  return length;
}

// A row of BRUN packets: a positive count repeats one byte, a negative one copies bytes.
Bytes BrunRow(const uint8_t* row) {
  Bytes packets;
  int count = 0;
  int x = 0;
  while (x < kWidth) {
    const int run = RunLength(row, x, kWidth, kMaxRun);
    if (run >= 2) {
      packets.push_back(static_cast<uint8_t>(run));
      packets.push_back(row[x]);
      x += run;
    } else {
      int literal = 1;
      while (x + literal < kWidth && literal < kMaxLiteral &&
             RunLength(row, x + literal, kWidth, 2) < 2) {
        ++literal;
      }
      packets.push_back(static_cast<uint8_t>(-literal));
      packets.insert(packets.end(), row + x, row + x + literal);
      x += literal;
    }
    ++count;
  }
  Bytes out{static_cast<uint8_t>(count)};
  out.insert(out.end(), packets.begin(), packets.end());
  return out;
}

Bytes BrunData(const IndexedImage& image) {
  Bytes data;
  for (int y = 0; y < kHeight; ++y) {
    const Bytes row = BrunRow(&image.pixels[static_cast<size_t>(y) * kWidth]);
    data.insert(data.end(), row.begin(), row.end());
  }
  return data;
}

// The end of the span of changes that starts at x: a gap of two unchanged pixels or fewer costs
// no more copied than a new packet's skip and size, so it stays inside the span.
int SpanEnd(const uint8_t* before, const uint8_t* after, int x) {
  constexpr int kMergedGap = 2;
  int end = x;
  while (end < kWidth) {
    if (before[end] != after[end]) {
      ++end;
      continue;
    }
    int gap = end;
    while (gap < kWidth && gap - end <= kMergedGap && before[gap] == after[gap]) ++gap;
    if (gap == kWidth || gap - end > kMergedGap) break;
    end = gap;
  }
  return end;
}

// The changed spans of one row as LC packets: a skip, then a negative size for a run of one
// byte or a positive size for bytes copied. False when the row needs too many packets.
bool DeltaRow(const uint8_t* before, const uint8_t* after, Bytes& out) {
  constexpr int kShortestRun = 4;
  Bytes packets;
  int count = 0;
  int column = 0;
  auto packet = [&](int skip) {
    packets.push_back(static_cast<uint8_t>(skip));
    ++count;
  };
  for (int x = 0; x < kWidth;) {
    if (before[x] == after[x]) {
      ++x;
      continue;
    }
    for (; x - column > kMaxSkip; column += kMaxSkip) {  // an empty copy carries a long skip
      packet(kMaxSkip);
      packets.push_back(0);
    }
    const int end = SpanEnd(before, after, x);
    while (x < end) {
      packet(x - column);
      const int run = RunLength(after, x, end, kMaxRun);
      if (run >= kShortestRun) {
        packets.push_back(static_cast<uint8_t>(-run));
        packets.push_back(after[x]);
        x += run;
      } else {
        int size = 0;
        while (x + size < end && size < kMaxLiteral &&
               RunLength(after, x + size, end, kShortestRun) < kShortestRun) {
          ++size;
        }
        packets.push_back(static_cast<uint8_t>(size));
        packets.insert(packets.end(), after + x, after + x + size);
        x += size;
      }
      column = x;
    }
  }
  if (count > kMaxPackets) return false;
  out.push_back(static_cast<uint8_t>(count));
  out.insert(out.end(), packets.begin(), packets.end());
  return true;
}

const uint8_t* Row(const IndexedImage& image, int y) {
  return &image.pixels[static_cast<size_t>(y) * kWidth];
}

bool SameRow(const IndexedImage& a, const IndexedImage& b, int y) {
  return std::equal(Row(a, y), Row(a, y) + kWidth, Row(b, y));
}

// The band of rows from the first to the last that differ; no data when nothing changed. False
// when a row would need more packets than its count byte can hold.
bool DeltaData(const IndexedImage& before, const IndexedImage& after, Bytes& data) {
  int first = 0;
  while (first < kHeight && SameRow(before, after, first)) ++first;
  if (first == kHeight) return true;
  int last = kHeight - 1;
  while (SameRow(before, after, last)) --last;
  AppendWord(data, static_cast<uint16_t>(first));
  AppendWord(data, static_cast<uint16_t>(last - first + 1));
  for (int y = first; y <= last; ++y) {
    if (!DeltaRow(Row(before, y), Row(after, y), data)) return false;
  }
  return true;
}

Bytes FrameRecord(const std::vector<Bytes>& chunks) {
  Bytes frame(kFrameHeaderSize, 0);
  for (const Bytes& chunk : chunks) frame.insert(frame.end(), chunk.begin(), chunk.end());
  PutLong(frame, 0, static_cast<uint32_t>(frame.size()));
  PutWord(frame, 4, kFrameMagic);
  PutWord(frame, 6, static_cast<uint16_t>(chunks.size()));
  return frame;
}

// The palette changes first, then the pixels: as LC unless the whole picture is shorter in BRUN.
Bytes DeltaFrame(const Scene& before, const Scene& after, bool whole) {
  std::vector<Bytes> chunks;
  const Bytes colours = ColorData(before.palette, after.palette, false);
  if (!colours.empty()) chunks.push_back(Chunk(kColorChunk, colours));
  Bytes delta;
  const bool fits = !whole && DeltaData(before.picture, after.picture, delta);
  const Bytes brun = BrunData(after.picture);
  if (!fits || delta.size() > brun.size()) {
    chunks.push_back(Chunk(kBrunChunk, brun));
  } else if (!delta.empty()) {
    chunks.push_back(Chunk(kDeltaChunk, delta));
  }
  return FrameRecord(chunks);
}

// The first frame, and the ring frame's way back to it: a palette and a black screen.
Bytes BlackFrame(const Palette& before, const Palette& after, bool whole) {
  std::vector<Bytes> chunks;
  const Bytes colours = ColorData(before, after, whole);
  if (!colours.empty()) chunks.push_back(Chunk(kColorChunk, colours));
  chunks.push_back(Chunk(kBlackChunk, {}));
  return FrameRecord(chunks);
}

Bytes FileHeader() {
  Bytes header(kFileHeaderSize, 0);
  PutWord(header, 4, kFileMagic);
  PutWord(header, 6, kFrames);
  PutWord(header, 8, kWidth);
  PutWord(header, 10, kHeight);
  PutWord(header, 12, 8);  // bits per pixel
  PutWord(header, 14, kFlagsComplete);
  PutWord(header, 16, kSpeed);
  return header;
}

void Append(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

}  // namespace

Bytes DemoIntroAnimation() {
  Bytes out = FileHeader();
  const Scene first = SceneAt(0);
  Append(out, BlackFrame(first.palette, first.palette, true));
  Scene previous = first;
  for (int frame = 1; frame < kFrames; ++frame) {
    Scene next = SceneAt(frame);
    Append(out, DeltaFrame(previous, next, frame == 1));
    previous = std::move(next);
  }
  Append(out, BlackFrame(previous.palette, first.palette, false));
  PutLong(out, 0, static_cast<uint32_t>(out.size()));
  return out;
}

}  // namespace tl2::kit
