// The host's audio device follows the machine's sound output: it runs only while a source plays.
// SDL's dummy driver stands for the sound server; it plays at real-time pace without a sound.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sound_output.h"

namespace {

using Stream = pc::SdlAudio::Stream;
using namespace std::chrono_literals;

class CountingSource : public pc::SoundSource {
 public:
  void Render(int16_t* frames, int frameCount) override {
    std::fill_n(frames, frameCount * pc::SoundOutput::kChannels, int16_t{0});
    pulls.fetch_add(1);
  }
  std::atomic<int> pulls{0};
};

// The device is worked on a thread of its own: wait for it to get there. The limit only keeps a
// broken build from hanging; nothing here measures time.
template <typename Done>
bool AwaitUntil(Done done) {
  const auto limit = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

struct StreamCase {
  const char* name;
  std::chrono::milliseconds linger;
  Stream afterOpen;  // once attached with nothing to play
  Stream afterStop;
};

TEST(SdlAudio, TheDeviceRunsOnlyWhileTheOutputHasASource) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  const StreamCase cases[] = {
      {"closed at once", 0ms, Stream::kClosed, Stream::kClosed},
      {"paused for the linger", std::chrono::hours(1), Stream::kPaused, Stream::kPaused},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    pc::SdlAudio audio(c.linger);
    ASSERT_TRUE(audio.Open(pc::SdlAudio::Use::kAlone));
    pc::SoundOutput sound;
    CountingSource source;
    audio.Attach(&sound);
    EXPECT_TRUE(sound.Available());
    EXPECT_TRUE(AwaitUntil([&] { return audio.State() == c.afterOpen; }));
    for (int round = 0; round < 2; ++round) {
      sound.SetSource(&source);
      EXPECT_TRUE(AwaitUntil([&] { return audio.State() == Stream::kPlaying; }));
      const int before = source.pulls.load();
      EXPECT_TRUE(AwaitUntil([&] { return source.pulls.load() > before; }));
      sound.SetSource(nullptr);
      EXPECT_TRUE(AwaitUntil([&] { return audio.State() == c.afterStop; }));
    }
    sound.SetSource(&source);
    audio.Attach(nullptr);  // closes whatever plays, linger or not
    EXPECT_EQ(audio.State(), Stream::kClosed);
    sound.SetSource(nullptr);
  }
}

}  // namespace
