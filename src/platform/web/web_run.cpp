#include "platform/web/web_run.h"

#include <sys/stat.h>

#include <algorithm>

#include <string>

#include "platform/web/page_glue.h"
#include "platform/web/web_host.h"

namespace pc::web {

namespace {

// The run-time library's code for a failure it could not name.
constexpr int kUnforeseenFailureCode = 216;
// Written by the program when it ends: its presence means the setup has been answered.
constexpr const char* kConfigName = "tl2.cfg";
// Of the audio pulled at once by the page, in frames.
constexpr int kMaxPullFrames = 16384;

bool FileExists(const char* name) {
  struct stat st {};
  return ::stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

SoundOutput* gSound = nullptr;
int16_t gPullBuffer[kMaxPullFrames * SoundOutput::kChannels];

void OnPlaying(void*, bool playing) {
  tl2_page_sound_playing(playing ? 1 : 0);
}

}  // namespace

int RunInBrowser(const ProgramEntry& entry) {
  if (tl2_page_prepare() == 0) {
    tl2_page_ended(2);  // the page has said why
    return 2;
  }
  // The sound may start only on a gesture: the setup's first key is one; a later start, which
  // shows no setup, asks for a click before anything plays or the clock starts.
  if (FileExists(kConfigName)) tl2_page_wait_start();

  WebHost host;
  MachineOptions options;
  const int rate = tl2_page_sample_rate();
  options.hasSound = rate > 0;
  Machine machine(host, options);
  machine.sound.Configure(rate > 0, rate > 0 ? rate : 44100);
  machine.sound.SetPlayingHook(OnPlaying, nullptr);
  machine.dos.SetChangeHook([](std::string_view name) {
    const std::string copy(name);
    tl2_page_file_changed(copy.c_str());
  });
  gSound = &machine.sound;
  tl2_page_running();
  int exitCode = 0;
  try {
    exitCode = RunProgram(machine, entry);
  } catch (...) {
    exitCode = kUnforeseenFailureCode;
  }
  host.ShowLastPicture(machine);
  machine.sound.SetSource(nullptr);
  gSound = nullptr;
  tl2_page_sound_playing(0);
  tl2_page_ended(exitCode);
  return exitCode;
}

}  // namespace pc::web

// Called by the page's audio callback, between two steps of the program: fills `frames` stereo
// frames and returns where they are.
extern "C" __attribute__((used, visibility("default"))) int16_t* tl2_pull_sound(int frames) {
  const int count =
      frames < 0 ? 0 : (frames > pc::web::kMaxPullFrames ? pc::web::kMaxPullFrames : frames);
  if (pc::web::gSound != nullptr) {
    pc::web::gSound->Pull(pc::web::gPullBuffer, count);
  } else {
    std::fill_n(pc::web::gPullBuffer, count * pc::SoundOutput::kChannels, int16_t{0});
  }
  return pc::web::gPullBuffer;
}
