// The kit's FLI decoding, which follows the magazine's player, against ffmpeg's on the demo intro:
// every shown frame the same, pixel for pixel.
#include "fli_decode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo_generators.h"
#include "support/temp_dir.h"

namespace tl2::kit {
namespace {

std::vector<uint8_t> RgbOf(const IndexedImage& image) {
  std::vector<uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (const uint8_t index : image.pixels) {
    for (int c = 0; c < 3; ++c) rgb.push_back(image.palette[static_cast<size_t>(index) * 3 + c]);
  }
  return rgb;
}

TEST(FliDecode, DemoIntroMatchesFfmpegFrameForFrame) {
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg";
  const tl2::testing::TempWorkDir work("fli_decode_test");
  ASSERT_FALSE(work.path().empty());
  const std::vector<uint8_t> fli = DemoIntroAnimation();
  {
    std::ofstream out("intro.fli", std::ios::binary);
    out.write(reinterpret_cast<const char*>(fli.data()), static_cast<std::streamsize>(fli.size()));
  }
  ASSERT_EQ(std::system("ffmpeg -v error -i intro.fli -f rawvideo -pix_fmt rgb24 frames.rgb"), 0);
  std::ifstream in("frames.rgb", std::ios::binary);
  const std::vector<uint8_t> theirs((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
  constexpr size_t kFrameBytes = size_t{kFliWidth} * kFliHeight * 3;
  // ffmpeg also puts out the ring frame, which the magazine never shows.
  ASSERT_EQ(theirs.size(), kFrameBytes * 232);
  int compared = 0;
  std::string error;
  ASSERT_TRUE(DecodeFliFrames(
      fli.data(), fli.size(),
      [&](int frame, const IndexedImage& screen) {
        const std::vector<uint8_t> ours = RgbOf(screen);
        const auto* expected = theirs.data() + kFrameBytes * static_cast<size_t>(frame - 1);
        EXPECT_TRUE(std::equal(ours.begin(), ours.end(), expected)) << "frame " << frame;
        ++compared;
      },
      error))
      << error;
  EXPECT_EQ(compared, 231);
}

TEST(FliDecode, RefusesWhatIsNotAnAnimation) {
  const std::vector<uint8_t> junk(300, 0x55);
  std::string error;
  EXPECT_FALSE(DecodeFliFrames(
      junk.data(), junk.size(), [](int, const IndexedImage&) {}, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tl2::kit
