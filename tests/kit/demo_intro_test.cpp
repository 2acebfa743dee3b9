// The demo intro read as strictly as the magazine's player needs it: chunks found by decoding
// land exactly on their size fields, every run stays on the 320×200 screen and inside its
// frame, and the ring frame brings the screen back to frame 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "demo_generators.h"
#include "records/archive_layout.h"

namespace tl2::kit {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kFrames = 231;
constexpr size_t kFrameBufferSize = 65'535;

// Lives through the whole decoding: a frame may change only parts of it and so builds on the one
// before. Starts all black.
struct Screen {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t{kWidth} * kHeight, 0);
  std::array<uint8_t, 768> palette{};

  // Resolves indices to colours, so frames compare by what is seen: a palette change alone can
  // count as a change, and two entries of the same colour count as equal.
  std::vector<uint8_t> Rgb() const {
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (const uint8_t index : pixels) {
      for (int c = 0; c < 3; ++c) rgb.push_back(palette[size_t{index} * 3 + c]);
    }
    return rgb;
  }
};

// Reads one frame's chunk data; any read past its end or write off the screen is a failure.
class StrictFrame {
 public:
  StrictFrame(const uint8_t* data, size_t size, Screen& screen)
      : data_(data), size_(size), screen_(screen) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  size_t at() const { return at_; }

  // Peeks at the type behind the four size bytes, then puts the position back so that Chunk reads
  // the header itself. A failed read stays recorded.
  uint16_t ChunkType() {
    const size_t start = at_;
    Long();
    const uint16_t type = Word();
    at_ = start;
    return type;
  }

  // Decodes the chunk at the position; false for a type the player does not decode.
  bool Chunk() {
    const size_t start = at_;
    const uint32_t size = Long();
    const uint16_t type = Word();
    switch (type) {
      case 11:
        Color();
        break;
      case 12:
        Delta();
        break;
      case 13:
        std::fill(screen_.pixels.begin(), screen_.pixels.end(), 0);
        break;
      case 15:
        Brun();
        break;
      default:
        Fail("chunk type " + std::to_string(type));
        return false;
    }
    // The size field counts the chunk's own six header bytes, so a type 13 chunk, which has no
    // data, must say exactly 6.
    if (ok() && at_ - start != size) Fail("chunk size field differs from its decoded length");
    return ok();
  }

 private:
  // Keeps the first error only, as later ones may just follow from it. The position is within the
  // frame's data, not the file.
  void Fail(const std::string& why) {
    if (error_.empty()) error_ = why + " at " + std::to_string(at_);
  }
  // Past the end it returns 0 and stays put, so callers may finish a step and test ok()
  // afterwards.
  uint8_t Byte() {
    if (at_ >= size_) {
      Fail("read past the frame");
      return 0;
    }
    return data_[at_++];
  }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
  uint32_t Long() { return Word() | (static_cast<uint32_t>(Word()) << 16); }

  void Color() {
    const int packets = Word();
    int index = 0;
    for (int p = 0; p < packets && ok(); ++p) {
      index += Byte();
      const int raw = Byte();
      // A count byte cannot hold 256, so 0 stands for it. From index 0 that just fits; from a
      // higher index the check below fails.
      const int count = raw == 0 ? 256 : raw;
      if (index + count > 256) return Fail("palette entries past 255");
      for (int i = 0; i < count * 3; ++i) {
        const uint8_t component = Byte();
        if (component > 63) return Fail("colour component over 63");
        screen_.palette[static_cast<size_t>(index) * 3 + i] = component;
      }
      index += count;
    }
  }

  // Writes `count` pixels of row y from column x: one repeated byte or bytes copied.
  void Put(int y, int& x, int count, bool repeat) {
    // Checked before writing: 20 pixels from column 300 end exactly at the edge, 21 fail. A skip
    // that already went past the edge fails here even with a count of 0.
    if (x + count > kWidth) return Fail("run past the right edge");
    const uint8_t value = repeat ? Byte() : 0;
    for (int i = 0; i < count && ok(); ++i) {
      screen_.pixels[static_cast<size_t>(y) * kWidth + x++] = repeat ? value : Byte();
    }
  }

  void Delta() {
    const int first = Word();
    const int rows = Word();
    if (first + rows > kHeight) return Fail("rows past the bottom");
    for (int y = first; y < first + rows && ok(); ++y) {
      const int packets = Byte();
      int x = 0;
      for (int p = 0; p < packets && ok(); ++p) {
        x += Byte();
        // Negative repeats, positive copies: 0xFB is -5, one byte drawn five times, while 5 takes
        // five bytes from the data.
        const auto size = static_cast<int8_t>(Byte());
        Put(y, x, size < 0 ? -size : size, size < 0);
      }
    }
  }

  void Brun() {
    for (int y = 0; y < kHeight && ok(); ++y) {
      const int packets = Byte();
      int x = 0;
      for (int p = 0; p < packets && ok(); ++p) {
        // The sign works the other way round from Delta: 5 repeats one byte five times, 0xFB
        // copies five bytes.
        const auto count = static_cast<int8_t>(Byte());
        Put(y, x, count > 0 ? count : -count, count > 0);
      }
      if (ok() && x != kWidth) Fail("a BRUN row that does not fill the screen's width");
    }
  }

  const uint8_t* data_;
  size_t size_;
  Screen& screen_;
  size_t at_ = 0;
  std::string error_;
};

// Low byte first. The top byte is cast before the shift, as 0x80 or more shifted by 24 does not
// fit a signed 32-bit int. The caller makes sure that four bytes are there.
uint32_t LongAt(const Bytes& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (static_cast<uint32_t>(bytes[at + 3]) << 24);
}
uint16_t WordAt(const Bytes& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The intro decoded once: the screen after each of its frames, the ring frame last.
struct DecodedIntro {
  Bytes file = DemoIntroAnimation();
  std::vector<std::vector<uint8_t>> shown;  // RGB of frames 1..231 and the ring frame
  std::set<uint16_t> chunkTypes;
  size_t largestFrameData = 0;
  size_t end = 0;
  std::string error;

  DecodedIntro() {
    Screen screen;
    size_t at = 128;
    // frame counts from 0, so the pass where it equals kFrames reads the ring frame; messages add
    // 1 and call that one frame 232.
    for (int frame = 0; frame <= kFrames && error.empty(); ++frame) {
      if (at + 16 > file.size()) {
        error = "frame " + std::to_string(frame + 1) + " past the end";
        break;
      }
      // The size field counts the 16-byte frame header too, so the header is taken off to get the
      // chunk data alone.
      const size_t dataSize = LongAt(file, at) - 16;
      const int chunks = WordAt(file, at + 6);
      largestFrameData = std::max(largestFrameData, dataSize);
      if (at + 16 + dataSize > file.size()) {
        error = "frame " + std::to_string(frame + 1) + " runs past the end";
        break;
      }
      StrictFrame reader(file.data() + at + 16, dataSize, screen);
      for (int c = 0; c < chunks && reader.ok(); ++c) {
        chunkTypes.insert(reader.ChunkType());
        reader.Chunk();
      }
      if (reader.ok() && reader.at() != dataSize) error = "chunks do not fill the frame";
      if (!reader.ok()) error = reader.error();
      if (!error.empty()) error = "frame " + std::to_string(frame + 1) + ": " + error;
      shown.push_back(screen.Rgb());
      at += 16 + dataSize;
    }
    end = at;
  }
};

const DecodedIntro& Intro() {
  // Decoded on the first call and then shared, so both tests work on the same result.
  static const DecodedIntro intro;
  return intro;
}

TEST(DemoIntro, FramesDecodeStrictlyWithinTheScreenAndThePlayersBuffer) {
  const DecodedIntro& intro = Intro();
  ASSERT_EQ(intro.error, "");
  EXPECT_EQ(intro.end, intro.file.size()) << "bytes after the ring frame";
  EXPECT_EQ(LongAt(intro.file, 0), intro.file.size());
  EXPECT_LE(intro.file.size(), static_cast<size_t>(kIntroAnimationLength));
  EXPECT_EQ(WordAt(intro.file, 4), 0xAF11);
  EXPECT_EQ(WordAt(intro.file, 6), kFrames);
  EXPECT_EQ(WordAt(intro.file, 16), 6);
  EXPECT_LE(intro.largestFrameData, kFrameBufferSize);
  // An exact match: the intro must use all four chunk types, so each decoder above is exercised.
  EXPECT_EQ(intro.chunkTypes, (std::set<uint16_t>{11, 12, 13, 15}));
}

TEST(DemoIntro, MovesOnEveryFrameAndItsRingFrameLeadsBackToTheFirst) {
  const DecodedIntro& intro = Intro();
  ASSERT_EQ(intro.error, "");
  ASSERT_EQ(intro.shown.size(), static_cast<size_t>(kFrames + 1));
  const auto& first = intro.shown.front();
  EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](uint8_t c) { return c == 0; }))
      << "frame 1 is a black screen";
  // Frame n is at index n - 1: the first pass compares index 1 with index 0.
  for (int frame = 2; frame <= kFrames; ++frame) {
    EXPECT_NE(intro.shown[static_cast<size_t>(frame) - 1],
              intro.shown[static_cast<size_t>(frame) - 2])
        << "frame " << frame << " looks like the one before";
  }
  EXPECT_EQ(intro.shown.back(), first) << "the ring frame";
  const auto& last = intro.shown[kFrames - 1];
  std::set<uint32_t> colours;
  for (size_t i = 0; i < last.size(); i += 3) {
    // Packs the three components into one number, so the set counts distinct colours, not pixels
    // or palette entries.
    colours.insert(uint32_t{last[i]} << 16 | uint32_t{last[i + 1]} << 8 | last[i + 2]);
  }
  EXPECT_GE(colours.size(), 24u) << "the last frame is a picture, not a few flat colours";
}

}  // namespace
}  // namespace tl2::kit
