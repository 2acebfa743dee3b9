#include "archive/text_encoding.h"

#include <gtest/gtest.h>

namespace tl2 {
namespace {

TEST(TextEncoding, EveryByteSurvivesTheRoundTripAndTheKeyShifts) {
  ASSERT_NE(kTextKey, 0);
  for (int c = 0; c < 256; ++c) {
    const auto plain = static_cast<uint8_t>(c);
    EXPECT_EQ(DecodeStoredByte(EncodePlainByte(plain)), plain);
    EXPECT_NE(EncodePlainByte(plain), plain);
  }
}

TEST(TextEncoding, DecodingWrapsModulo256) {
  EXPECT_EQ(DecodeStoredByte(0), static_cast<uint8_t>(256 - kTextKey));
  EXPECT_EQ(DecodeStoredByte(kTextKey - 1), 255);
  EXPECT_EQ(DecodeStoredByte(kStoredPageBreak), kPageBreak);
  EXPECT_EQ(EncodePlainByte(255), kTextKey - 1);
}

}  // namespace
}  // namespace tl2
