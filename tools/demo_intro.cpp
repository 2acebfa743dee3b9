// The demo's intro animation: an FLI of 231 frames and its ring frame. Frame 1 is the palette
// and the whole picture; each later frame is the row-band delta from the one before, as FLI
// writers store it, and the ring frame leads from the last frame back to the first.
#include <algorithm>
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
constexpr uint16_t kBrunChunk = 15;
constexpr int kMaxRun = 127;
constexpr int kMaxLiteral = 127;
constexpr int kMaxSkip = 255;
constexpr int kMaxPackets = 255;

constexpr uint8_t kTitleColour = 1;
constexpr uint8_t kBarColour = 2;
constexpr uint8_t kLineColour = 3;
constexpr uint8_t kRampStart = 16;
constexpr int kRampLength = 64;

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

// --- the pictures
// ---------------------------------------------------------------------------------

IndexedImage Background() {
  IndexedImage image = BlankImage(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    FillRect(image, {0, y, kWidth - 1, y},
             static_cast<uint8_t>(kRampStart + y * kRampLength / kHeight));
  }
  const std::string title = pc::Cp437FromUtf8("TOLIVARDO #2");
  constexpr int kTitleScale = 3;
  DrawText(image, (kWidth - TextWidth(title, kTitleScale)) / 2, 50, title, kTitleColour,
           kTitleScale);
  return image;
}

// Frame f (0-based): a bar bouncing along the bottom and a line growing under the title.
IndexedImage Frame(const IndexedImage& background, int f) {
  constexpr int kBarWidth = 24;
  constexpr int kTravel = kWidth - kBarWidth;
  constexpr int kBarTop = 150;
  constexpr int kBarHeight = 12;
  constexpr int kLineRow = 84;
  constexpr int kLineLeft = 40;
  constexpr int kLineMax = kWidth - 2 * kLineLeft;
  IndexedImage image = background;
  const int step = (f * 3) % (2 * kTravel);
  const int barX = step < kTravel ? step : 2 * kTravel - step;
  FillRect(image, {barX, kBarTop, barX + kBarWidth - 1, kBarTop + kBarHeight - 1}, kBarColour);
  const int lineLength = std::min(kLineMax, f * 2);
  if (lineLength > 0) {
    FillRect(image, {kLineLeft, kLineRow, kLineLeft + lineLength - 1, kLineRow + 1}, kLineColour);
  }
  return image;
}

Bytes Palette() {
  Bytes colours(768, 0);
  auto set = [&colours](int index, uint8_t r, uint8_t g, uint8_t b) {
    colours[static_cast<size_t>(index) * 3] = r;
    colours[static_cast<size_t>(index) * 3 + 1] = g;
    colours[static_cast<size_t>(index) * 3 + 2] = b;
  };
  set(kTitleColour, 63, 63, 63);
  set(kBarColour, 63, 40, 0);
  set(kLineColour, 20, 50, 63);
  for (int i = 0; i < kRampLength; ++i) {
    set(kRampStart + i, 0, static_cast<uint8_t>(i / 3), static_cast<uint8_t>(i * 3 / 4 + 10));
  }
  return colours;
}

// --- the chunks
// -----------------------------------------------------------------------------------

Bytes Chunk(uint16_t type, const Bytes& data) {
  Bytes chunk(kChunkHeaderSize, 0);
  PutLong(chunk, 0, static_cast<uint32_t>(kChunkHeaderSize + data.size()));
  PutWord(chunk, 4, type);
  chunk.insert(chunk.end(), data.begin(), data.end());
  return chunk;
}

// One packet that sets all 256 entries (a count byte of 0 means 256).
Bytes ColorData() {
  Bytes data;
  AppendWord(data, 1);
  data.push_back(0);
  data.push_back(0);
  const Bytes colours = Palette();
  data.insert(data.end(), colours.begin(), colours.end());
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

// The changed spans of one row as LC packets: a skip, then a negative size for a run of one
// byte or a positive size for bytes copied. Returns false when the row needs too many packets.
bool DeltaRow(const uint8_t* before, const uint8_t* after, Bytes& out) {
  Bytes packets;
  int count = 0;
  int x = 0;
  int column = 0;
  while (x < kWidth) {
    if (before[x] == after[x]) {
      ++x;
      continue;
    }
    int skip = x - column;
    while (skip > kMaxSkip) {  // an empty copy carries the rest of a long skip
      packets.insert(packets.end(), {static_cast<uint8_t>(kMaxSkip), 0});
      skip -= kMaxSkip;
      column += kMaxSkip;
      ++count;
    }
    int end = x;
    while (end < kWidth && before[end] != after[end]) ++end;
    while (x < end) {
      const int run = RunLength(after, x, end, kMaxRun);
      const int size = run >= 3 ? run : std::min(end - x, kMaxLiteral);
      packets.push_back(static_cast<uint8_t>(skip));
      if (run >= 3) {
        packets.push_back(static_cast<uint8_t>(-run));
        packets.push_back(after[x]);
      } else {
        packets.push_back(static_cast<uint8_t>(size));
        packets.insert(packets.end(), after + x, after + x + size);
      }
      x += size;
      skip = 0;
      ++count;
    }
    column = x;
  }
  if (count > kMaxPackets) return false;
  out.push_back(static_cast<uint8_t>(count));
  out.insert(out.end(), packets.begin(), packets.end());
  return true;
}

// The band of rows from the first to the last that differ; no data when nothing changed. False
// when a row would need more packets than its count byte can hold.
bool DeltaData(const IndexedImage& before, const IndexedImage& after, Bytes& data) {
  auto row = [](const IndexedImage& image, int y) {
    return &image.pixels[static_cast<size_t>(y) * kWidth];
  };
  int first = 0;
  while (first < kHeight &&
         std::equal(row(before, first), row(before, first) + kWidth, row(after, first)))
    ++first;
  if (first == kHeight) return true;
  int last = kHeight - 1;
  while (std::equal(row(before, last), row(before, last) + kWidth, row(after, last))) --last;
  AppendWord(data, static_cast<uint16_t>(first));
  AppendWord(data, static_cast<uint16_t>(last - first + 1));
  for (int y = first; y <= last; ++y) {
    if (!DeltaRow(row(before, y), row(after, y), data)) return false;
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

Bytes DeltaFrame(const IndexedImage& before, const IndexedImage& after) {
  Bytes data;
  if (!DeltaData(before, after, data)) return FrameRecord({Chunk(kBrunChunk, BrunData(after))});
  if (data.empty()) return FrameRecord({});
  return FrameRecord({Chunk(kDeltaChunk, data)});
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

}  // namespace

Bytes DemoIntroAnimation() {
  const IndexedImage background = Background();
  Bytes out = FileHeader();
  const IndexedImage first = Frame(background, 0);
  const Bytes opening =
      FrameRecord({Chunk(kColorChunk, ColorData()), Chunk(kBrunChunk, BrunData(first))});
  out.insert(out.end(), opening.begin(), opening.end());
  IndexedImage previous = first;
  for (int f = 1; f < kFrames; ++f) {
    IndexedImage next = Frame(background, f);
    const Bytes frame = DeltaFrame(previous, next);
    out.insert(out.end(), frame.begin(), frame.end());
    previous = std::move(next);
  }
  const Bytes ring = DeltaFrame(previous, first);
  out.insert(out.end(), ring.begin(), ring.end());
  PutLong(out, 0, static_cast<uint32_t>(out.size()));
  return out;
}

}  // namespace tl2::kit
