// What a later start costs: from launch to contents page 1 on screen in virtual time, beside the
// two fades that the start is mostly made of and the decoding of the interface picture.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/config.h"
#include "app/startup.h"
#include "demo_folder.h"
#include "music/module_player.h"
#include "platform/keyboard.h"
#include "records/archive_layout.h"
#include "records/records.h"
#include "toolkit/graphics_surface.h"
#include "toolkit/palette_timing.h"
#include "toolkit/pcx_decoder.h"

namespace {

using tl2::bench::CurrentDirectory;
using tl2::bench::DemoFolder;
using tl2::bench::kNsPerMs;
using tl2::bench::QuietMachine;

constexpr int64_t kPicturePixels = int64_t{tl2::kScreenWidth} * tl2::kScreenHeight;
constexpr uint8_t kEsc = 27;
constexpr uint16_t kTextFadeDelay = 1;

// The two later starts the window is measured with: the music on a Sound Blaster at 10,010 Hz,
// and no sound. Card c, full volume, text level 20 (which needs no ramp).
constexpr tl2::Config kWithMusic{7, 10'010, 2, 195, 20};
constexpr tl2::Config kWithoutSound{255, 0, 2, 195, 20};

const DemoFolder& Demo() {
  static const DemoFolder demo("tl2-startup-bench");
  return demo;
}

bool DemoReady(benchmark::State& state) {
  if (!Demo().ok()) state.SkipWithError(Demo().error().c_str());
  return Demo().ok();
}

void OpenMenuScreen() {
  tl2::InitGraph(tl2::kVgaDriver, tl2::kVgaHiMode, "");
}

void ShowSpriteSheet() {
  tl2::ShowPicture16(static_cast<uint32_t>(tl2::kSpriteSheetPicture));
}

void BM_ShowSpriteSheet(benchmark::State& state) {
  if (!DemoReady(state)) return;
  const CurrentDirectory here(Demo().path());
  QuietMachine pc;
  pc.Time(OpenMenuScreen);
  int64_t virtualNs = 0;
  for (auto _ : state) virtualNs = pc.Time(ShowSpriteSheet);
  state.SetItemsProcessed(state.iterations() * kPicturePixels);
  state.counters["virtual_ms"] = double(virtualNs) / kNsPerMs;
}
BENCHMARK(BM_ShowSpriteSheet)->Unit(benchmark::kMillisecond);

// A quiet headless host that notes when the program has taken the key typed ahead: the contents
// loop reads it as soon as page 1 is up.
class KeyTakenWatch : public pc::HeadlessHost {
 public:
  KeyTakenWatch() : HeadlessHost(QuietMachine::Quiet()) {}
  void Service(pc::Machine& m) override {
    HeadlessHost::Service(m);
    if (takenAtNs < 0 && !m.keyboard.Available()) takenAtNs = m.Now();
  }
  int64_t takenAtNs = -1;
};

// Virtual nanoseconds from launch to contents page 1 on screen; the Esc typed ahead then ends the
// run. -1 when the key was never taken.
int64_t LaterStart() {
  tl2::ShutDownPlayer();
  tl2::ResetRecords();
  KeyTakenWatch host;
  pc::Machine machine(host, pc::MachineOptions{});
  host.Attach(machine);
  machine.keyboard.Push(pc::KeystrokeForChar(kEsc));
  pc::RunProgram(machine, [] { tl2::RunStartup(); });
  return host.takenAtNs;
}

// The counters are virtual milliseconds; the time is the host's for the whole run, exit included.
void BM_LaterStartToContents(benchmark::State& state, const tl2::Config& config) {
  if (!DemoReady(state)) return;
  const CurrentDirectory here(Demo().path());
  int64_t startNs = 0;
  for (auto _ : state) {
    Demo().PutConfig(config);
    startNs = LaterStart();
  }
  if (startNs < 0) {
    state.SkipWithError("the contents loop never read the key typed ahead");
    return;
  }
  const double startMs = double(startNs) / kNsPerMs;
  tl2::ShutDownPlayer();
  tl2::ResetRecords();
  // The parts of that start on their own: the text screen's fade, the interface picture drawn in
  // the dark, and the main screen's fade-in.
  QuietMachine pc;
  const double textFadeMs = double(pc.Time([] {
                              tl2::Records().pictureParams.fadeDelay = kTextFadeDelay;
                              tl2::FadeToBlack();
                            })) /
                            kNsPerMs;
  pc.Time(OpenMenuScreen);
  const double sheetMs = double(pc.Time(ShowSpriteSheet)) / kNsPerMs;
  const double fadeInMs = double(pc.Time(tl2::FadeInPalette)) / kNsPerMs;
  state.counters["start_virtual_ms"] = startMs;
  state.counters["fades_virtual_ms"] = textFadeMs + fadeInMs;
  state.counters["text_fade_ms"] = textFadeMs;
  state.counters["fade_in_ms"] = fadeInMs;
  state.counters["sprite_sheet_ms"] = sheetMs;
}
BENCHMARK_CAPTURE(BM_LaterStartToContents, music, kWithMusic)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_LaterStartToContents, no_sound, kWithoutSound)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
