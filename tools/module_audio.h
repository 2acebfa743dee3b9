// Namespace: tl2::kit.
// A module rendered once through, from its first position to where it would start again, and
// compressed as Ogg Vorbis that browsers play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tl2::kit {

inline constexpr int kAudioRate = 44'100;

struct ModuleAudio {
  std::string ogg;     // the Ogg Vorbis file
  std::string title;   // the module's own title
  double seconds = 0;  // one pass as the player reckons it
  int64_t frames = 0;  // stereo frames rendered
};

// Renders the module in `mod` at 44,100 Hz in stereo and encodes it. The same bytes on every run:
// the stream's serial number is fixed and nothing of the time goes into the file. False with a
// reason when the player cannot load the module or the encoder fails.
bool RenderModuleAudio(const std::vector<uint8_t>& mod, ModuleAudio& audio, std::string& error);

}  // namespace tl2::kit
