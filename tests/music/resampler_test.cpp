#include "music/resampler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tl2::testing {
namespace {

// Renders every byte as `left` or `right` in turn, counting what it was asked for; after
// `blocksToPlay` blocks it reports that nothing more is to play.
struct CountingMix {
  int8_t left = 64;
  int8_t right = -64;
  int blocksToPlay = 1 << 30;
  int blocks = 0;
  int bytes = 0;

  bool operator()(int8_t* buffer, int count) {
    for (int i = 0; i < count; ++i) buffer[i] = i % 2 == 0 ? left : right;
    ++blocks;
    bytes += count;
    return blocks <= blocksToPlay;
  }
};

std::vector<int16_t> Produce(Resampler& resampler, int frameCount, CountingMix& mix) {
  std::vector<int16_t> frames(static_cast<size_t>(2 * frameCount));
  resampler.Produce(frames.data(), frameCount, mix);
  return frames;
}

// The pitch stays as mixed only if the output takes mixed frames at the ratio of the two rates.
TEST(ResamplerTest, TakesMixedFramesAtTheRatioOfTheRates) {
  struct Case {
    SignalKind kind;
    int mixRate;
    int outputRate;
    int expectedMixedFrames;  // for kOutputFrames output frames
  };
  constexpr int kOutputFrames = 44'100;
  const Case cases[] = {
      {SignalKind::kMono, 8'000, 44'100, 8'000},
      {SignalKind::kStereo, 44'100, 44'100, 44'100},
      {SignalKind::kSpeaker, 22'050, 44'100, 22'050},
      {SignalKind::kStereo, 48'000, 22'050, 96'000},
      {SignalKind::kMono, 0, -5, 44'100},  // rates below 1 are taken as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mixRate << " Hz to " << c.outputRate << " Hz");
    Resampler resampler;
    resampler.Begin(c.kind, c.mixRate, c.outputRate);
    CountingMix mix;
    Produce(resampler, kOutputFrames, mix);
    const int frameBytes = resampler.MixedFrameBytes();
    EXPECT_EQ(mix.bytes, mix.blocks * Resampler::kBlockFrames * frameBytes);
    EXPECT_NEAR(mix.bytes / frameBytes, c.expectedMixedFrames, 2 * Resampler::kBlockFrames);
  }
}

// At equal rates every output frame is one mixed frame: a stereo device keeps its two channels
// apart, a mono one plays each mixed byte on both.
TEST(ResamplerTest, TheChannelsFollowTheDevice) {
  struct Case {
    SignalKind kind;
    bool stereo;
  };
  const Case cases[] = {
      {SignalKind::kStereo, true},
      {SignalKind::kMono, false},
      {SignalKind::kSpeaker, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Resampler resampler;
    resampler.Begin(c.kind, 22'050, 22'050);
    CountingMix mix;
    const std::vector<int16_t> frames = Produce(resampler, 4 * Resampler::kBlockFrames, mix);
    const int16_t high = ShapeSample(c.kind, mix.left);
    const int16_t low = ShapeSample(c.kind, mix.right);
    ASSERT_NE(high, low);
    int highFrames = 0;
    for (size_t i = 2 * 2; i < frames.size(); i += 2) {  // past the start from silence
      if (c.stereo) {
        EXPECT_EQ(frames[i], high);
        EXPECT_EQ(frames[i + 1], low);
      } else {
        EXPECT_EQ(frames[i], frames[i + 1]);
        EXPECT_TRUE(frames[i] == high || frames[i] == low) << frames[i];
        highFrames += frames[i] == high ? 1 : 0;
      }
    }
    if (!c.stereo) {
      EXPECT_NEAR(highFrames, frames.size() / 4, 1) << "each mixed byte is one frame";
    }
  }
}

TEST(ResamplerTest, OnceTheMixHasNothingMoreTheSignalIsSilence) {
  Resampler resampler;
  resampler.Begin(SignalKind::kStereo, 11'025, 11'025);
  CountingMix mix;
  mix.blocksToPlay = 1;
  const std::vector<int16_t> frames = Produce(resampler, 4 * Resampler::kBlockFrames, mix);
  const size_t heard = 2 * (Resampler::kBlockFrames + 2);  // the block played, behind the start
  EXPECT_EQ(frames[heard - 2], ShapeSample(SignalKind::kStereo, mix.left));
  for (size_t i = heard; i < frames.size(); ++i) EXPECT_EQ(frames[i], 0) << "at " << i;
}

}  // namespace
}  // namespace tl2::testing
