// What one presented frame costs: the scan-out of each mode over video memory full of noise.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "platform/mouse_driver.h"
#include "platform/scanout.h"
#include "platform/vga.h"

namespace {

// The fixed seed gives each run the same byte sequence, so repeated timings scan out the same
// noise. The mode is set before the fill, so the noise is the last thing written to the card's
// memory.
std::unique_ptr<pc::Vga> NoisyCard(uint8_t mode) {
  auto vga = std::make_unique<pc::Vga>();
  vga->SetMode(mode, 0);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  for (uint8_t& b : vga->MutableMemory()) b = static_cast<uint8_t>(byte(random));
  return vga;
}

void RunScanOut(benchmark::State& state, uint8_t mode, const pc::MouseDriver* mouse) {
  const auto vga = NoisyCard(mode);
  pc::Frame frame;
  uint64_t frames = 0;
  for (auto _ : state) {
    // The card's memory stays as it is between iterations; only the frame number advances, by one
    // a frame, as in a run of presented frames.
    pc::ScanOut(*vga, mouse, frames++, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
    benchmark::ClobberMemory();
  }
  // An item is one pixel. The size is read after the loop, once a scan-out has filled the frame.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frame.pixels.size()));
}

// The pointer shown in the middle of the screen, as on the menu.
pc::MouseDriver ShownPointer() {
  pc::MouseDriver mouse;
  pc::MouseRegs regs;
  // Function 1 of INT 33h shows the pointer.
  regs.ax = 0x01;
  mouse.Int33(regs);
  return mouse;
}

void BM_ScanOutPlanar640x480(benchmark::State& state) {
  const pc::MouseDriver mouse = ShownPointer();
  RunScanOut(state, 0x12, &mouse);
}
BENCHMARK(BM_ScanOutPlanar640x480);

void BM_ScanOutSvga640x480(benchmark::State& state) {
  RunScanOut(state, 0x5F, nullptr);
}
BENCHMARK(BM_ScanOutSvga640x480);

void BM_ScanOut320x200(benchmark::State& state) {
  const pc::MouseDriver mouse = ShownPointer();
  RunScanOut(state, 0x13, &mouse);
}
BENCHMARK(BM_ScanOut320x200);

void BM_ScanOutText(benchmark::State& state) {
  RunScanOut(state, 0x03, nullptr);
}
BENCHMARK(BM_ScanOutText);

}  // namespace
