// What the graphics start costs: the decoding of the interface picture on the 16-colour screen, and
// a later start from launch to contents page 1 on screen in virtual time, beside the two fades that
// make up most of it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/globals.h"
#include "app/startup.h"
#include "archive/archive_layout.h"
#include "demo_magazine.h"
#include "music/module_player.h"
#include "pictures/palette_timing.h"
#include "pictures/pcx_decoder.h"
#include "platform/headless/headless_host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "ui/graphics_surface.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kPicturePixels = int64_t{tl2::kScreenWidth} * tl2::kScreenHeight;
constexpr double kNsPerMs = 1e6;
constexpr uint8_t kEsc = 27;

// The demo magazine with a later start's "tl2.cfg" (no sound, card 0, level 20), made once and
// removed at exit; the benchmarks run in it as the current directory.
class LaterStartFolder {
 public:
  LaterStartFolder() {
    std::string pattern = (fs::temp_directory_path() / "tl2-startup-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      error_ = "cannot make a temporary folder";
      return;
    }
    path_ = pattern;
    if (!tl2::kit::MakeDemoMagazine(path_, error_)) {
      path_.clear();
      return;
    }
    const char config[10] = {'\xff', 0, 0, 0, 0, 0, 0, 0, 20, 0};
    std::ofstream(path_ / "tl2.cfg", std::ios::binary).write(config, sizeof config);
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr) previous_ = cwd;
    if (chdir(path_.c_str()) != 0) error_ = "cannot enter the demo's folder";
  }
  ~LaterStartFolder() {
    if (!previous_.empty()) (void)chdir(previous_.c_str());
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  LaterStartFolder(const LaterStartFolder&) = delete;
  LaterStartFolder& operator=(const LaterStartFolder&) = delete;

  bool ok() const { return !path_.empty() && error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  fs::path path_;
  std::string previous_;
  std::string error_;
};

const LaterStartFolder& Folder() {
  static const LaterStartFolder folder;
  return folder;
}

// A quiet headless machine for one benchmark.
struct QuietMachine {
  QuietMachine() : host(Quiet()), machine(host, pc::MachineOptions{}) { host.Attach(machine); }
  static pc::HeadlessOptions Quiet() {
    pc::HeadlessOptions options;
    options.echoConsole = false;
    return options;
  }
  // Virtual nanoseconds `work` takes on the machine.
  int64_t Time(const std::function<void()>& work) {
    const int64_t start = machine.Now();
    pc::RunProgram(machine, work);
    return machine.Now() - start;
  }
  pc::HeadlessHost host;
  pc::Machine machine;
};

void BM_ShowSpriteSheet(benchmark::State& state) {
  if (!Folder().ok()) {
    state.SkipWithError(Folder().error().c_str());
    return;
  }
  QuietMachine pc;
  pc.Time([] { tl2::InitGraph(tl2::kVgaDriver, tl2::kVgaHiMode, ""); });
  for (auto _ : state) {
    pc::RunProgram(pc.machine,
                   [] { tl2::ShowPicture16(static_cast<uint32_t>(tl2::kSpriteSheetPicture)); });
  }
  state.SetItemsProcessed(state.iterations() * kPicturePixels);
  state.SetLabel("pixels");
}
BENCHMARK(BM_ShowSpriteSheet)->Unit(benchmark::kMillisecond);

// Launch to contents page 1 on screen: the run is ended by an Esc typed ahead, which is read right
// after the page is up (the level of 20 needs no ramp). The counters are virtual milliseconds.
void BM_LaterStartToContents(benchmark::State& state) {
  if (!Folder().ok()) {
    state.SkipWithError(Folder().error().c_str());
    return;
  }
  double startMs = 0;
  for (auto _ : state) {
    tl2::ShutDownPlayer();
    tl2::ResetRecords();
    QuietMachine pc;
    pc.machine.keyboard.Push(pc::KeystrokeForChar(kEsc));
    startMs = double(pc.Time([] { tl2::RunStartup(); })) / kNsPerMs;
  }
  tl2::ShutDownPlayer();
  state.counters["start_virtual_ms"] = startMs;
  // The two fades of that start on their own: the text screen out, the main screen in.
  QuietMachine pc;
  state.counters["text_fade_virtual_ms"] = double(pc.Time([] {
                                             tl2::Records().pictureParams.fadeDelay = 1;
                                             tl2::FadeToBlack();
                                           })) /
                                           kNsPerMs;
  pc.Time([] {
    tl2::InitGraph(tl2::kVgaDriver, tl2::kVgaHiMode, "");
    tl2::ShowPicture16(static_cast<uint32_t>(tl2::kSpriteSheetPicture));
  });
  state.counters["main_fade_in_virtual_ms"] =
      double(pc.Time([] { tl2::FadeInPalette(); })) / kNsPerMs;
}
BENCHMARK(BM_LaterStartToContents)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
