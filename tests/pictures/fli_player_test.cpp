#include "pictures/fli_player.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "demo_generators.h"
#include "fli_decode.h"
#include "fli_format.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace tl2 {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr char kFileName[] = "anim.fli";
constexpr uint32_t kScreenBytes = 320 * 200;
constexpr uint16_t kColor = 11, kLc = 12, kBlack = 13, kBrun = 15, kCopy = 16;

void PutLe(Bytes& b, size_t at, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

Bytes Chunk(uint16_t type, const Bytes& data = {}) {
  Bytes chunk(6, 0);
  PutLe(chunk, 0, static_cast<uint32_t>(6 + data.size()), 4);
  PutLe(chunk, 4, type, 2);
  chunk.insert(chunk.end(), data.begin(), data.end());
  return chunk;
}

// A frame record; `extra` bytes follow its chunks inside the frame's data.
Bytes Frame(const std::vector<Bytes>& chunks, const Bytes& extra = {}) {
  Bytes frame(16, 0);
  for (const Bytes& chunk : chunks) frame.insert(frame.end(), chunk.begin(), chunk.end());
  frame.insert(frame.end(), extra.begin(), extra.end());
  PutLe(frame, 0, static_cast<uint32_t>(frame.size()), 4);
  PutLe(frame, 4, 0xF1FA, 2);
  PutLe(frame, 6, static_cast<uint32_t>(chunks.size()), 2);
  return frame;
}

// The header (frame count = the frames given unless `frameCount` says otherwise), the frames and
// a ring frame that blackens the screen and would be seen if it were played. Each frame waits
// `speed` retraces, at least one so that the machine sees it shown.
Bytes Animation(const std::vector<Bytes>& frames, uint16_t speed = 1, int frameCount = -1) {
  Bytes file(128, 0);
  PutLe(file, 4, kAnimationMagic, 2);
  PutLe(file, 6, frameCount < 0 ? static_cast<uint32_t>(frames.size()) : frameCount, 2);
  PutLe(file, 8, 320, 2);
  PutLe(file, 10, 200, 2);
  PutLe(file, 16, speed, 2);
  for (const Bytes& frame : frames) file.insert(file.end(), frame.begin(), frame.end());
  const Bytes ring = Frame({Chunk(kBlack)});
  file.insert(file.end(), ring.begin(), ring.end());
  PutLe(file, 0, static_cast<uint32_t>(file.size()), 4);
  return file;
}

void WriteFile(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::string& name) {
  std::error_code error;
  Bytes bytes(std::filesystem::file_size(name, error));
  std::ifstream in(name, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The animation as the intro copies it out of the demo magazine's content file.
Bytes DemoIntroFile() {
  Bytes intro = kit::DemoIntroAnimation();
  std::string error;
  EXPECT_TRUE(kit::PadFli(intro, kIntroAnimationLength, error)) << error;
  return intro;
}

Bytes Pattern(size_t size, uint8_t seed) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(i * 7 + seed + i / 320);
  return b;
}

uint8_t Widen(uint8_t c) {
  return static_cast<uint8_t>(c << 2 | c >> 4);
}

// A frame that puts `value` into pixel 0 and nothing else: which frame is shown can be told.
Bytes MarkedFrame(uint8_t value) {
  return Frame({Chunk(kLc, {0, 0, 1, 0, 1, 0, static_cast<uint8_t>(-1), value})});
}

// What one shown frame left on the screen: the picture and the DAC widened to 8 bits.
struct Shot {
  Bytes pixels;
  std::array<uint8_t, 768> palette{};
};

class FliPlayerTest : public testing::MachineTest {
 protected:
  FliPlayerTest() {
    pc::BiosSetVideoMode(0x13);
    host().onService = [this](pc::Machine& m) { Watch(m); };
  }
  ~FliPlayerTest() override { host().onService = {}; }

  // The machine's view of the animation, at every poll: the retraces the player waits for, and
  // among them those that follow drawing, each of which shows a new frame (the n-th since the
  // counts were reset) while its wait goes on.
  void Watch(pc::Machine& m) {
    waits_ += m.vga.RetraceWaits() - lastWaits_;
    lastWaits_ = m.vga.RetraceWaits();
    if (m.vga.FramesPresented() == lastPresented_) return;
    lastPresented_ = m.vga.FramesPresented();
    ++shown_;
    if (onShown_) onShown_(shown_);
  }
  void ResetCounts() {
    machine().SettleCharges();
    lastWaits_ = machine().vga.RetraceWaits();
    lastPresented_ = machine().vga.FramesPresented();
    waits_ = 0;
    shown_ = 0;
  }

  void Play(const Bytes& file, uint8_t stopChar = 240, int16_t passes = 1) {
    WriteFile(kFileName, file);
    ResetCounts();
    PlayAnimation(kFileName, stopChar, passes);
  }

  Shot Capture() {
    Shot shot;
    const auto& memory = machine().vga.Memory();
    shot.pixels.assign(memory.begin(), memory.begin() + kScreenBytes);
    for (int i = 0; i < 256; ++i) {
      for (int c = 0; c < 3; ++c) shot.palette[i * 3 + c] = Widen(machine().vga.Dac()[i][c]);
    }
    return shot;
  }

  // Plays the demo magazine's intro as the intro sequence does and keeps every frame shown.
  std::vector<Shot> PlayIntro() {
    std::vector<Shot> shots;
    onShown_ = [&](int) { shots.push_back(Capture()); };
    Play(DemoIntroFile(), 240, 1);
    onShown_ = {};
    return shots;
  }

  uint8_t Pixel(uint32_t offset) { return machine().vga.Memory()[offset]; }
  bool AllZero(uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i) {
      if (Pixel(i) != 0) return false;
    }
    return true;
  }
  uint64_t Retraces() {
    machine().SettleCharges();
    return machine().vga.Frames();
  }

  testing::TempWorkDir dir_{"fli_player"};
  uint64_t lastWaits_ = 0;
  uint64_t lastPresented_ = 0;
  uint64_t waits_ = 0;  // retraces waited for since the counts were reset
  int shown_ = 0;       // frames shown since then
  std::function<void(int)> onShown_;
};

TEST_F(FliPlayerTest, TheIntroShowsItsFramesAsDecodedAndInItsTime) {
  std::vector<Shot> expected;
  std::string error;
  const Bytes intro = DemoIntroFile();
  ASSERT_TRUE(kit::DecodeFliFrames(
      intro.data(), intro.size(),
      [&](int, const kit::IndexedImage& image) {
        expected.push_back({image.pixels, image.palette});
      },
      error))
      << error;
  ASSERT_EQ(expected.size(), 231u);
  ASSERT_NE(expected.back().pixels, expected.front().pixels);

  // Keys typed during the intro are read and dropped; only the character 240 would stop it.
  std::vector<Shot> shots;
  onShown_ = [&](int frame) {
    if (frame == 1) machine().keyboard.Push(pc::KeystrokeForChar('a'));
    if (frame == 100) machine().keyboard.Push(pc::KeystrokeFor(pc::Key::kEsc));
    if (frame == 101) machine().keyboard.Push(pc::KeystrokeFor(pc::Key::kF1));
    shots.push_back(Capture());
  };
  const uint64_t retracesBefore = Retraces();
  const int64_t before = machine().Now();
  Play(intro, 240, 1);
  const uint64_t retraces = Retraces() - retracesBefore;
  const double seconds = static_cast<double>(machine().Now() - before) / 1e9;

  ASSERT_EQ(shots.size(), 231u);
  int mismatches = 0;
  for (size_t i = 0; i < shots.size(); ++i) {
    if (shots[i].pixels != expected[i].pixels || shots[i].palette != expected[i].palette) {
      ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(Capture().pixels, expected.back().pixels) << "the ring frame was drawn";
  EXPECT_FALSE(pc::KeyPressed());
  EXPECT_EQ(machine().dos.OpenCount(), 0);
  // Six whole retraces after each frame; the first wait may end in a retrace already begun.
  EXPECT_EQ(waits_, 231u * 6);
  EXPECT_GE(retraces, 231u * 6 - 1);
  EXPECT_LE(retraces, 231u * 6);
  EXPECT_NEAR(seconds, 231 * 6 / 70.086, 0.1);
}

TEST_F(FliPlayerTest, TheIntroMatchesFfmpegPixelForPixel) {
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg";
  WriteFile("intro.fli", DemoIntroFile());
  ASSERT_EQ(std::system("ffmpeg -nostdin -v error -i intro.fli -f rawvideo -pix_fmt rgb24 "
                        "intro.rgb 2>/dev/null"),
            0);
  const Bytes reference = ReadFile("intro.rgb");
  constexpr size_t kFrameRgb = kScreenBytes * 3;
  ASSERT_GE(reference.size(), 231 * kFrameRgb);

  const std::vector<Shot> shots = PlayIntro();
  ASSERT_EQ(shots.size(), 231u);
  int mismatches = 0;
  for (size_t f = 0; f < shots.size(); ++f) {
    const uint8_t* theirs = reference.data() + f * kFrameRgb;
    for (uint32_t p = 0; p < kScreenBytes; ++p) {
      const uint8_t* ours = &shots[f].palette[shots[f].pixels[p] * 3];
      if (ours[0] != theirs[3 * p] || ours[1] != theirs[3 * p + 1] ||
          ours[2] != theirs[3 * p + 2]) {
        ++mismatches;
        break;
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "frames that differ from ffmpeg's";
}

TEST_F(FliPlayerTest, AFrameWithoutChunksOnlyWaits) {
  const Bytes picture = Pattern(kScreenBytes, 3);
  const Bytes colours = {1, 0, 0, 1, 10, 20, 30};  // one packet: entry 0 := (10, 20, 30)
  Play(Animation({Frame({Chunk(kColor, colours), Chunk(kCopy, picture)}), Frame({})}, 3));
  EXPECT_EQ(shown_, 1) << "the second frame changes nothing on the screen";
  EXPECT_EQ(waits_, 6u) << "but it waits its three retraces as the first one does";
  EXPECT_EQ(Capture().pixels, picture);
  EXPECT_EQ(machine().vga.Dac()[0], (std::array<uint8_t, 3>{10, 20, 30}));
}

// Each case's frames drawn on a fresh mode 13h screen (all 0, the mode's default palette); the case
// checks what the chunks left. Bytes 64,000 and up of the window must never be written.
TEST_F(FliPlayerTest, ChunksDrawWhatTheyCodeAndNoMore) {
  Bytes allColours = {1, 0, 0, 0};
  for (int i = 0; i < 256 * 3; ++i) allColours.push_back(static_cast<uint8_t>((i * 5) % 64));
  Bytes twoRuns = {2, 0, 0, 16};
  for (int i = 0; i < 48; ++i) twoRuns.push_back(63);
  twoRuns.insert(twoRuns.end(), {16, 16});
  for (int i = 0; i < 48; ++i) twoRuns.push_back(62);
  const Bytes picture = Pattern(kScreenBytes, 9);
  // Row 199, one row, two packets of 40 literals: columns 250-289, then 290-329.
  Bytes lcPastRight = {199, 0, 1, 0, 2, 250, 40};
  lcPastRight.resize(lcPastRight.size() + 40, 5);
  lcPastRight.insert(lcPastRight.end(), {0, 40});
  lcPastRight.resize(lcPastRight.size() + 40, 5);
  Bytes brunPastRight = {3, 127, 4, 127, 4, 127, 4};  // row 0: three runs of 127 pixels of 4
  brunPastRight.push_back(1);                         // row 1: one packet,
  brunPastRight.insert(brunPastRight.end(), {static_cast<uint8_t>(-3), 7, 8, 9});  // 3 literals
  Bytes lcShortData = {0, 0, 1, 0, 1, 0, 100};  // a run of 100 with only 10 bytes left
  lcShortData.resize(lcShortData.size() + 10, 6);
  Bytes copyPlusTail = picture;
  copyPlusTail.resize(65'535 - 6, 0xEE);  // the largest frame data the buffer holds

  const std::array<uint8_t, 3> defaultEntry16 = machine().vga.Dac()[16];
  struct Case {
    const char* name;
    std::vector<Bytes> frames;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"COLOR skip 0 count 0 sets all 256 entries",
       {Frame({Chunk(kColor, allColours)})},
       [&] {
         for (int i = 0; i < 256; ++i) {
           for (int c = 0; c < 3; ++c) {
             ASSERT_EQ(machine().vga.Dac()[i][c], allColours[4 + i * 3 + c]) << i;
           }
         }
       }},
      {"COLOR (0, 16) and (16, 16) set entries 0-15 and 32-47",
       {Frame({Chunk(kColor, twoRuns)})},
       [&] {
         const auto& dac = machine().vga.Dac();
         EXPECT_EQ(dac[0][0], 63);
         EXPECT_EQ(dac[15][2], 63);
         EXPECT_EQ(dac[16], defaultEntry16);
         EXPECT_EQ(dac[32][0], 62);
         EXPECT_EQ(dac[47][2], 62);
         EXPECT_NE(dac[48][0], 62);
       }},
      {"BLACK clears the screen for the chunks after it",
       {Frame({Chunk(kCopy, picture)}),
        Frame({Chunk(kBlack), Chunk(kLc, {0, 0, 1, 0, 1, 3, 1, 7})})},
       [&] {
         EXPECT_EQ(Pixel(3), 7);
         EXPECT_TRUE(AllZero(0, 3));
         EXPECT_TRUE(AllZero(4, kScreenBytes));
       }},
      {"the largest frame the buffer holds",
       {Frame({Chunk(kCopy, copyPlusTail)})},
       [&] { EXPECT_EQ(Capture().pixels, picture); }},
      {"an unknown chunk type ends the frame",
       {Frame({Chunk(18, {1, 2, 3}), Chunk(kCopy, picture)})},
       [&] { EXPECT_TRUE(AllZero(0, kScreenBytes)); }},
      {"LC runs are cut at the right edge of the last row",
       {Frame({Chunk(kLc, lcPastRight)})},
       [&] {
         EXPECT_TRUE(AllZero(0, 199 * 320 + 250));
         for (uint32_t p = 199 * 320 + 250; p < kScreenBytes; ++p) ASSERT_EQ(Pixel(p), 5) << p;
       }},
      {"LC rows below the screen draw nothing",
       {Frame({Chunk(kLc, {0x2C, 1, 2, 0, 1, 0, static_cast<uint8_t>(-100), 9, 1, 0, 1, 9})})},
       [&] { EXPECT_TRUE(AllZero(0, kScreenBytes)); }},
      {"BRUN runs are cut at the row's end and the next row starts at column 0",
       {Frame({Chunk(kBrun, brunPastRight)})},
       [&] {
         for (uint32_t p = 0; p < 320; ++p) ASSERT_EQ(Pixel(p), 4) << p;
         EXPECT_EQ(Pixel(320), 7);
         EXPECT_EQ(Pixel(322), 9);
         EXPECT_TRUE(AllZero(323, kScreenBytes));
       }},
      {"a run reads no further than its frame's data",
       // The first frame leaves 0xEE in the buffer behind its one empty COLOR chunk.
       {Frame({Chunk(kColor, {0, 0})}, Bytes(2000, 0xEE)), Frame({Chunk(kLc, lcShortData)})},
       [&] {
         for (uint32_t p = 0; p < 10; ++p) ASSERT_EQ(Pixel(p), 6) << p;
         EXPECT_TRUE(AllZero(10, kScreenBytes));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::BiosSetVideoMode(0x13);
    Play(Animation(c.frames));
    EXPECT_EQ(waits_, c.frames.size()) << "frames shown";
    c.check();
    EXPECT_TRUE(AllZero(kScreenBytes, 65'536)) << "written outside the screen";
  }
}

TEST_F(FliPlayerTest, PassesAndTheStopCharacter) {
  struct Case {
    int16_t passes;
    int frames;
    int typeAtShown;  // the key is typed while the n-th frame shown waits; 0: none
    uint8_t typed;
    size_t expectedShown;
  };
  const Case cases[] = {
      {-3, 2, 0, 0, 6},
      {0, 2, 0, 0, 2},
      {1, 2, 0, 0, 2},
      {2, 3, 0, 0, 6},
      {3, 5, 1, 'q', 2},  // read before frame 2, compared after it; no further
                          // pass
      {3, 5, 3, 'q', 3},  // read right after the frame it was typed in
      {2, 3, 3, 'q', 3},  // in the last frame of a pass: the next pass is not made
      {2, 3, 2, 'x', 6},  // any other key is dropped
      {3, 1, 1, 'q', 3},  // a one-frame animation reads no keys
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("passes " + std::to_string(c.passes) + ", key at " +
                 std::to_string(c.typeAtShown));
    machine().keyboard.Clear();
    std::vector<Bytes> frames;
    for (int f = 1; f <= c.frames; ++f) frames.push_back(MarkedFrame(static_cast<uint8_t>(f)));
    std::vector<int> shown;  // the mark of each frame shown
    onShown_ = [&](int n) {
      shown.push_back(Pixel(0));
      if (n == c.typeAtShown) machine().keyboard.Push(pc::KeystrokeForChar(c.typed));
    };
    Play(Animation(frames), 'q', c.passes);
    EXPECT_EQ(shown.size(), c.expectedShown);
    EXPECT_EQ(waits_, c.expectedShown);
    for (size_t i = 0; i < shown.size(); ++i)
      EXPECT_EQ(shown[i], static_cast<int>(i % c.frames) + 1);
    if (c.frames > 1) {
      EXPECT_FALSE(pc::KeyPressed()) << "the key was read";
    }
  }
}

// Files that are no animation, or break off, end the call (and all its passes) where they break;
// nothing of a broken frame is drawn and the file is closed.
TEST_F(FliPlayerTest, BadFilesEndTheAnimationWhereTheyBreak) {
  const Bytes picture = Pattern(kScreenBytes, 1);
  const Bytes good = Frame({Chunk(kCopy, picture)});
  Bytes wrongMagic = Animation({good});
  Bytes headerCut(wrongMagic.begin(), wrongMagic.begin() + 60);
  wrongMagic[4] = 0x12;
  Bytes cutShort = Animation({good, good, good});
  cutShort.resize(128 + good.size() + 100);
  Bytes tooLarge = Frame({Chunk(kCopy, picture)}, Bytes(65'535 - 6 - kScreenBytes + 1, 0));
  Bytes tinyFrame = Frame({});
  PutLe(tinyFrame, 0, 8, 4);
  struct Case {
    const char* name;
    Bytes file;  // empty: no file
    size_t expectedShown;
  };
  const std::vector<Case> cases = {
      {"no file", {}, 0},
      {"wrong magic", wrongMagic, 0},
      {"header cut short", headerCut, 0},
      {"frame cut short", cutShort, 1},
      {"frame larger than the buffer", Animation({good, tooLarge}), 1},
      {"frame size below its header", Animation({good, tinyFrame}), 1},
      {"fewer frames than the header counts", Animation({good, good}, 1, 5), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::BiosSetVideoMode(0x13);
    std::filesystem::remove(kFileName);
    if (!c.file.empty()) WriteFile(kFileName, c.file);
    ResetCounts();
    PlayAnimation(kFileName, 'q', 3);
    EXPECT_EQ(waits_, c.expectedShown) << "frames shown";
    EXPECT_EQ(machine().dos.OpenCount(), 0);
    if (c.expectedShown == 0) {
      EXPECT_TRUE(AllZero(0, 65'536)) << "nothing drawn";
    }
  }
}

}  // namespace
}  // namespace tl2
