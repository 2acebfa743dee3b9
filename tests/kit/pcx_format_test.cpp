#include "pcx_format.h"

#include <gtest/gtest.h>

#include "kit/kit_fixture.h"

namespace tl2::kit {
namespace {

// Pixels that exercise bare bytes, values from C0h up, and runs longer than 63.
IndexedImage MixedImage(int width, int height) {
  IndexedImage image = kit_fixture::BandImage(width, height);
  for (size_t i = 0; i < image.pixels.size(); i += 7) image.pixels[i] = static_cast<uint8_t>(i);
  return image;
}

// Every run of the image data stays inside one line (some readers cut runs at line ends).
void ExpectRunsWithinLines(const std::vector<uint8_t>& pcx, int lineBytes, int lines) {
  size_t at = kPcxHeaderSize;
  for (int line = 0; line < lines; ++line) {
    int x = 0;
    while (x < lineBytes) {
      ASSERT_LT(at, pcx.size());
      int count = 1;
      if (pcx[at] >= 0xC0) count = pcx[at++] & 0x3F;
      ++at;
      x += count;
      ASSERT_LE(x, lineBytes) << "a run crosses the end of line " << line;
    }
  }
}

TEST(PcxFormat, ShortestEncodingDecodesToTheSameImage) {
  for (auto [width, height] : {std::pair{320, 200}, std::pair{292, 473}, std::pair{7, 3}}) {
    const IndexedImage image = MixedImage(width, height);
    const std::vector<uint8_t> pcx = EncodePcx(image);
    PcxDecoded decoded;
    std::string error;
    ASSERT_TRUE(DecodePcx(pcx.data(), pcx.size(), decoded, error)) << error;
    EXPECT_EQ(decoded.image.width, width);
    EXPECT_EQ(decoded.image.height, height);
    EXPECT_EQ(decoded.image.pixels, image.pixels);
    EXPECT_EQ(decoded.image.palette, image.palette);
    EXPECT_EQ(decoded.header.bytesPerLine % 2, 0);
    EXPECT_TRUE(decoded.markerAfterData && decoded.paletteAtEnd);
    EXPECT_EQ(pcx.size(), ShortestPcxSize(image));
  }
}

TEST(PcxFormat, FittingReachesTheExactLengthWithThePaletteAtDataEndAndFileEnd) {
  const IndexedImage image = MixedImage(320, 200);
  const size_t shortest = ShortestPcxSize(image);
  for (size_t extra : {size_t{0}, size_t{1}, size_t{2}, size_t{1001}, size_t{40'000}}) {
    std::vector<uint8_t> pcx;
    std::string error;
    ASSERT_TRUE(EncodePcxToLength(image, shortest + extra, pcx, error)) << error;
    ASSERT_EQ(pcx.size(), shortest + extra);
    PcxDecoded decoded;
    ASSERT_TRUE(DecodePcx(pcx.data(), pcx.size(), decoded, error)) << error;
    EXPECT_EQ(decoded.image.pixels, image.pixels) << "extra " << extra;
    EXPECT_EQ(decoded.dataEnd + kPcxTrailerSize, pcx.size()) << "extra " << extra;
    EXPECT_TRUE(decoded.markerAfterData && decoded.paletteAtEnd);
    ExpectRunsWithinLines(pcx, 320, 200);
  }
}

TEST(PcxFormat, FittingRefusesWhatCannotBeReached) {
  const IndexedImage image = MixedImage(320, 200);
  std::vector<uint8_t> pcx;
  std::string error;
  EXPECT_FALSE(EncodePcxToLength(image, ShortestPcxSize(image) - 1, pcx, error));
  EXPECT_NE(error.find(std::to_string(ShortestPcxSize(image))), std::string::npos) << error;
  // Every pixel written as a run of one is the longest the image data can be.
  EXPECT_FALSE(EncodePcxToLength(image, 128 + 2 * 320 * 200 + 769 + 1, pcx, error));
  EXPECT_TRUE(EncodePcxToLength(image, 128 + 2 * 320 * 200 + 769, pcx, error)) << error;
  // Only values from C0h up: image data can grow by even steps only.
  IndexedImage high = image;
  std::fill(high.pixels.begin(), high.pixels.end(), uint8_t{0xD0});
  EXPECT_TRUE(EncodePcxToLength(high, ShortestPcxSize(high) + 2, pcx, error)) << error;
  EXPECT_FALSE(EncodePcxToLength(high, ShortestPcxSize(high) + 1, pcx, error));
}

TEST(PcxFormat, DamagedFilesAreRefusedWithAReason) {
  const std::vector<uint8_t> good = EncodePcx(MixedImage(32, 8));
  struct Case {
    const char* name;
    size_t offset;
    uint8_t value;
  };
  for (const Case& c : {Case{"signature", 0, 11}, Case{"xmax 65535", 9, 0xFF}}) {
    std::vector<uint8_t> bad = good;
    bad[c.offset] = c.value;
    if (c.offset == 9) bad[8] = 0xFF;
    PcxDecoded decoded;
    std::string error;
    EXPECT_FALSE(DecodePcx(bad.data(), bad.size(), decoded, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  PcxDecoded decoded;
  std::string error;
  EXPECT_FALSE(DecodePcx(good.data(), 200, decoded, error));
  EXPECT_FALSE(DecodePcx(good.data(), 100, decoded, error));
}

}  // namespace
}  // namespace tl2::kit
