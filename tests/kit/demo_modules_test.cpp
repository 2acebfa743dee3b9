// The demo's modules as a listener meets them: each plays for the time its place in the magazine
// gives it, at the intro's 8 kHz and at a high rate alike, with no silent stretch and no clipping.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "demo_generators.h"

namespace tl2::kit {
namespace {

struct Rendering {
  double firstPassSeconds = 0;  // the module's own reckoning of one pass through its order
  std::vector<int16_t> mono;    // one pass, left and right averaged
};

Rendering RenderOnePass(const Bytes& mod, int rate) {
  Rendering out;
  xmp_context context = xmp_create_context();
  if (xmp_load_module_from_memory(context, mod.data(), static_cast<long>(mod.size())) != 0) {
    xmp_free_context(context);
    return out;
  }
  if (xmp_start_player(context, rate, 0) == 0) {
    xmp_frame_info frame{};
    constexpr int kFrameLimit = 100'000;  // far more than any demo tune needs
    for (int i = 0; i < kFrameLimit && xmp_play_frame(context) == 0; ++i) {
      xmp_get_frame_info(context, &frame);
      if (frame.loop_count > 0) break;
      out.firstPassSeconds = frame.total_time / 1000.0;
      const auto* samples = static_cast<const int16_t*>(frame.buffer);
      for (int s = 0; s + 1 < frame.buffer_size / 2; s += 2)
        out.mono.push_back(static_cast<int16_t>((samples[s] + samples[s + 1]) / 2));
    }
    xmp_end_player(context);
  }
  xmp_release_module(context);
  xmp_free_context(context);
  return out;
}

double Rms(const int16_t* begin, const int16_t* end) {
  double sum = 0;
  for (const int16_t* p = begin; p != end; ++p) sum += static_cast<double>(*p) * *p;
  return end == begin ? 0 : std::sqrt(sum / static_cast<double>(end - begin));
}

TEST(DemoModules, ScoresFillEveryPatternAsWritten) {
  for (DemoTune tune :
       {DemoTune::kIntro, DemoTune::kSample, DemoTune::kBackground1, DemoTune::kBackground2}) {
    const std::vector<std::string> problems = DemoModuleScoreProblems(tune);
    EXPECT_TRUE(problems.empty()) << static_cast<int>(tune) << ": " << problems.front();
  }
}

TEST(DemoModules, PlayTheirLengthAudiblyWithoutClipping) {
  struct Case {
    DemoTune tune;
    double shortest;  // seconds of one pass
    double longest;
  };
  const std::array<Case, 4> cases = {{{DemoTune::kIntro, 19.5, 20.5},
                                      {DemoTune::kSample, 23.0, 24.0},
                                      {DemoTune::kBackground1, 40.0, 180.0},
                                      {DemoTune::kBackground2, 40.0, 180.0}}};
  constexpr double kQuietestSecond = 300.0;  // RMS of 16-bit samples: clearly music, not hiss
  constexpr int16_t kClip = 32'000;
  for (const Case& c : cases) {
    for (int rate : {8'000, 22'050}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.tune)) + " at " + std::to_string(rate));
      const Rendering r = RenderOnePass(DemoModule(c.tune), rate);
      EXPECT_GE(r.firstPassSeconds, c.shortest);
      EXPECT_LE(r.firstPassSeconds, c.longest);
      const size_t seconds = r.mono.size() / static_cast<size_t>(rate);
      EXPECT_GE(static_cast<double>(seconds), c.shortest - 1);
      for (size_t s = 0; s < seconds; ++s) {
        const int16_t* begin = r.mono.data() + s * static_cast<size_t>(rate);
        EXPECT_GT(Rms(begin, begin + rate), kQuietestSecond) << "second " << s;
      }
      const auto [low, high] = std::minmax_element(r.mono.begin(), r.mono.end());
      EXPECT_LT(*high, kClip);
      EXPECT_GT(*low, -kClip);
    }
  }
}

}  // namespace
}  // namespace tl2::kit
