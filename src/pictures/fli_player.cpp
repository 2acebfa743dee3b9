#include "pictures/fli_player.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/services.h"
#include "platform/vga_ports.h"
#include "records/records.h"
#include "toolkit/palette_timing.h"

namespace tl2 {
namespace {

constexpr uint32_t kFileHeaderSize = 128;
constexpr uint32_t kMagicOffset = 4;
constexpr uint32_t kFrameCountOffset = 6;
constexpr uint32_t kSpeedOffset = 16;
constexpr uint32_t kFrameHeaderSize = 16;
constexpr uint32_t kChunkCountOffset = 6;
constexpr uint32_t kChunkHeaderSize = 6;
constexpr uint32_t kChunkTypeOffset = 4;

constexpr uint16_t kColorChunk = 11;
constexpr uint16_t kLcChunk = 12;
constexpr uint16_t kBlackChunk = 13;
constexpr uint16_t kBrunChunk = 15;
constexpr uint16_t kCopyChunk = 16;

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr uint32_t kScreenPixels = kScreenWidth * kScreenHeight;
constexpr int kFullColourPacket = 256;  // a COLOR packet's count of 0

// The last character read matches no stop character until a key has been read.
constexpr int kNoCharacter = -1;

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// One frame's chunk data and the read position in it. The decoders ask Has() before each read:
// a chunk that would read past its frame's data stops where the data ends.
class ChunkReader {
 public:
  ChunkReader(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}
  bool Has(uint32_t n) const { return n <= size_ - position_; }
  uint32_t Remaining() const { return size_ - position_; }
  uint8_t Byte() { return data_[position_++]; }
  uint16_t Word() {
    const uint16_t value = Le16(data_ + position_);
    position_ += 2;
    return value;
  }
  uint16_t WordAhead(uint32_t offset) const { return Le16(data_ + position_ + offset); }
  const uint8_t* Here() const { return data_ + position_; }
  void Skip(uint32_t n) { position_ += std::min(n, Remaining()); }

 private:
  const uint8_t* data_;
  uint32_t size_;
  uint32_t position_ = 0;
};

// How many of `count` pixels from (row, column) lie on the screen. A run that would leave it is
// cut at the right edge of its row, and a row below the screen draws nothing: only the 64,000
// bytes of the picture are ever written.
int VisiblePixels(int row, int column, int count) {
  if (row < 0 || row >= kScreenHeight || column >= kScreenWidth) return 0;
  return std::min(count, kScreenWidth - column);
}

uint16_t ScreenOffset(int row, int column) {
  return static_cast<uint16_t>(row * kScreenWidth + column);
}

void FillRow(int row, int column, uint8_t value, int count) {
  const int visible = VisiblePixels(row, column, count);
  if (visible > 0) pc::VideoFill(ScreenOffset(row, column), value, static_cast<uint32_t>(visible));
}

void CopyToRow(int row, int column, const uint8_t* source, int count) {
  const int visible = VisiblePixels(row, column, count);
  if (visible > 0) {
    pc::VideoCopyIn(ScreenOffset(row, column), source, static_cast<uint32_t>(visible));
  }
}

// Copies up to `count` bytes from the chunk data onto a row; returns how many the data held.
int CopyRun(ChunkReader& in, int row, int column, int count) {
  const int available = static_cast<int>(std::min(static_cast<uint32_t>(count), in.Remaining()));
  CopyToRow(row, column, in.Here(), available);
  in.Skip(static_cast<uint32_t>(available));
  return available;
}

void DecodeColor(ChunkReader& in) {
  if (!in.Has(2)) return;
  uint8_t index = 0;  // wraps at 256, as the DAC's own write index does
  for (uint16_t packets = in.Word(); packets > 0 && in.Has(2); --packets) {
    index = static_cast<uint8_t>(index + in.Byte());
    int count = in.Byte();
    if (count == 0) count = kFullColourPacket;
    pc::PortOut(pc::kDacWriteIndexPort, index);
    for (; count > 0 && in.Has(3); --count, ++index) {
      for (int component = 0; component < 3; ++component) pc::PortOut(pc::kDacDataPort, in.Byte());
    }
  }
}

void DecodeLcRow(ChunkReader& in, int row) {
  int column = 0;
  for (uint8_t packets = in.Byte(); packets > 0 && in.Has(2); --packets) {
    column += in.Byte();
    const auto size = static_cast<int8_t>(in.Byte());
    if (size < 0) {
      if (!in.Has(1)) return;
      FillRow(row, column, in.Byte(), -size);
      column += -size;
    } else {
      column += CopyRun(in, row, column, size);
    }
  }
}

void DecodeLc(ChunkReader& in) {
  if (!in.Has(4)) return;
  int row = in.Word();
  for (uint16_t rows = in.Word(); rows > 0 && in.Has(1); --rows, ++row) DecodeLcRow(in, row);
}

void DecodeBrunRow(ChunkReader& in, int row) {
  int column = 0;
  for (uint8_t packets = in.Byte(); packets > 0 && in.Has(1); --packets) {
    const auto count = static_cast<int8_t>(in.Byte());
    if (count > 0) {
      if (!in.Has(1)) return;
      FillRow(row, column, in.Byte(), count);
      column += count;
    } else {
      column += CopyRun(in, row, column, -count);
    }
  }
}

void DecodeBrun(ChunkReader& in) {
  for (int row = 0; row < kScreenHeight && in.Has(1); ++row) DecodeBrunRow(in, row);
}

void DecodeBlack(ChunkReader&) {
  pc::VideoFill(0, 0, kScreenPixels);
}

void DecodeCopy(ChunkReader& in) {
  const uint32_t count = std::min(kScreenPixels, in.Remaining());
  pc::VideoCopyIn(0, in.Here(), count);
  in.Skip(count);
}

// Decodes the chunk at the read position; false for a type the player does not know, which
// leaves the position where it is.
bool DecodeChunk(ChunkReader& in) {
  const uint16_t type = in.WordAhead(kChunkTypeOffset);
  void (*decode)(ChunkReader&) = nullptr;
  switch (type) {
    case kColorChunk:
      decode = DecodeColor;
      break;
    case kLcChunk:
      decode = DecodeLc;
      break;
    case kBlackChunk:
      decode = DecodeBlack;
      break;
    case kBrunChunk:
      decode = DecodeBrun;
      break;
    case kCopyChunk:
      decode = DecodeCopy;
      break;
    default:
      return false;
  }
  in.Skip(kChunkHeaderSize);
  decode(in);
  return true;
}

// Chunks are found by decoding the one before, never by their size fields; the first chunk of
// an unknown type ends the frame's drawing.
void DecodeChunks(ChunkReader& in, uint16_t chunks) {
  for (; chunks > 0 && in.Has(kChunkHeaderSize); --chunks) {
    if (!DecodeChunk(in)) return;
  }
}

// From wherever the display is now to the end of the next retrace pulse.
void WaitWholeRetrace() {
  WaitVerticalRetrace();
  while ((pc::PortIn(pc::kInputStatusPort) & pc::kVerticalRetraceBit) != 0) {
  }
}

std::vector<uint8_t>& FrameBuffer() {
  std::vector<uint8_t>& buffer = Records().frameBuffer;
  if (buffer.size() < kFrameBufferSize) buffer.resize(kFrameBufferSize);
  return buffer;
}

void ReadWaitingKeys(int& lastChar) {
  while (pc::KeyPressed()) lastChar = pc::ReadKey();
}

enum class PassEnd { kPlayed, kStopped, kBroken };

// Frames 1 to N of the file, the ring frame after them never read.
PassEnd PlayFrames(pc::DosHandle file, uint8_t stopChar, int& lastChar) {
  uint8_t header[kFileHeaderSize];
  uint32_t got = 0;
  if (pc::DosRead(file, header, kFileHeaderSize, got) != pc::kDosOk || got != kFileHeaderSize ||
      Le16(header + kMagicOffset) != kAnimationMagic) {
    return PassEnd::kBroken;
  }
  const uint16_t frameCount = Le16(header + kFrameCountOffset);
  const uint16_t speed = Le16(header + kSpeedOffset);
  if (frameCount >= 1 && !PlayFrame(file, speed)) return PassEnd::kBroken;
  if (frameCount >= 2) {
    // A stop character typed during a frame is read before the next one is drawn and compared
    // only after it: the earliest stop comes after frame 2.
    for (int frames = 0;;) {
      ReadWaitingKeys(lastChar);
      ++frames;
      if (!PlayFrame(file, speed)) return PassEnd::kBroken;
      if (pc::KeyPressed()) lastChar = pc::ReadKey();
      if (lastChar == stopChar || frames == frameCount - 1) break;
    }
  }
  return lastChar == stopChar ? PassEnd::kStopped : PassEnd::kPlayed;
}

// Each pass opens the file afresh and closes it again, so that many passes hold one handle.
PassEnd PlayPass(std::string_view fileName, uint8_t stopChar, int& lastChar) {
  pc::DosHandle file = 0;
  if (pc::DosOpen(fileName, pc::DosAccess::kRead, file) != pc::kDosOk) return PassEnd::kBroken;
  (void)FrameBuffer();
  const PassEnd end = PlayFrames(file, stopChar, lastChar);
  pc::DosClose(file);
  return end;
}

}  // namespace

bool PlayFrame(pc::DosHandle file, uint16_t speed) {
  uint8_t header[kFrameHeaderSize];
  uint32_t got = 0;
  if (pc::DosRead(file, header, kFrameHeaderSize, got) != pc::kDosOk || got != kFrameHeaderSize) {
    return false;
  }
  // The frame size counts its own header; chunk data that would not fit the buffer ends the
  // animation rather than be drawn in part.
  const uint32_t frameSize = Le32(header);
  if (frameSize < kFrameHeaderSize || frameSize - kFrameHeaderSize > kFrameBufferSize) return false;
  const uint32_t dataSize = frameSize - kFrameHeaderSize;
  std::vector<uint8_t>& buffer = FrameBuffer();
  if (pc::DosRead(file, buffer.data(), dataSize, got) != pc::kDosOk || got != dataSize) {
    return false;
  }
  ChunkReader in(buffer.data(), dataSize);
  DecodeChunks(in, Le16(header + kChunkCountOffset));
  for (uint16_t i = 0; i < speed; ++i) WaitWholeRetrace();
  return true;
}

// A file that breaks off in any pass (missing, not an animation, a frame cut short or too large)
// ends the whole animation there: every later pass would break at the same place.
void PlayAnimation(std::string_view fileName, uint8_t stopChar, int16_t passes) {
  const int passCount = std::abs(static_cast<int>(passes));
  int lastChar = kNoCharacter;
  int pass = 0;
  do {
    ++pass;
    if (PlayPass(fileName, stopChar, lastChar) != PassEnd::kPlayed) return;
  } while (pass < passCount);
}

}  // namespace tl2
