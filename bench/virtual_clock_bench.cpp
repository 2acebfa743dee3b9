// How fast the virtual clock runs a program that spins on the retrace bit: the fades and slides of
// the magazine spend most of their time in such loops.
#include <benchmark/benchmark.h>

#include "platform/headless/headless_host.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "platform/vga_ports.h"

namespace {

constexpr int64_t kEmulatedSpanNs = 20'000'000'000LL;

void WaitVerticalRetraceLoop() {
  while ((pc::PortIn(pc::kInputStatusPort) & pc::kVerticalRetraceBit) == 0) {
  }
  while ((pc::PortIn(pc::kInputStatusPort) & pc::kVerticalRetraceBit) != 0) {
  }
}

// Each iteration: 20 emulated seconds of retrace waits in mode 13h.
void BM_RetracePolling20s(benchmark::State& state) {
  for (auto _ : state) {
    pc::HeadlessOptions options;
    options.echoConsole = false;
    pc::HeadlessHost host(options);
    pc::Machine machine(host, pc::MachineOptions{});
    host.Attach(machine);
    const int rc = pc::RunProgram(machine, [&machine] {
      pc::BiosSetVideoMode(0x13);
      while (machine.Now() < kEmulatedSpanNs) WaitVerticalRetraceLoop();
    });
    host.Finish(machine);
    benchmark::DoNotOptimize(rc);
    state.counters["frames"] = static_cast<double>(machine.vga.Frames());
  }
}
BENCHMARK(BM_RetracePolling20s)->Unit(benchmark::kMillisecond);

}  // namespace
