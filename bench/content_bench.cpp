// What the content file costs to take apart and to check: the unpack-all of the demo magazine on
// the headless machine and `verify`, each beside a plain copy of the same bytes. The goal is to
// stay within twice the copy. The `cp` runs are whole processes, their start included, and are
// timed by the wall clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/unpack_all.h"
#include "content_verify.h"
#include "demo_folder.h"
#include "platform/machine.h"
#include "records/archive_layout.h"
#include "records/records.h"

namespace {

namespace fs = std::filesystem;
using tl2::bench::CurrentDirectory;
using tl2::bench::DemoFolder;
using tl2::bench::QuietMachine;
using tl2::bench::RunQuietly;

const DemoFolder& Demo() {
  static const DemoFolder demo("tl2-content-bench");
  return demo;
}

bool DemoReady(benchmark::State& state) {
  if (!Demo().ok()) state.SkipWithError(Demo().error().c_str());
  return Demo().ok();
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * int64_t{tl2::kArchiveFileSize});
}

// The unpack-all in `dir`, which holds a copy of the content file: false on a run-time error.
bool UnpackIn(const fs::path& dir, QuietMachine& pc) {
  const CurrentDirectory here(dir);
  if (!here.entered()) return false;
  tl2::ResetRecords();
  return pc::RunProgram(pc.machine, [] { tl2::UnpackAll(); }) == 0;
}

void BM_CopyContentFile(benchmark::State& state) {
  if (!DemoReady(state)) return;
  const fs::path copy = Demo().path() / "copy.exe";
  for (auto _ : state) {
    fs::copy_file(Demo().content(), copy, fs::copy_options::overwrite_existing);
  }
  SetBytes(state);
}
BENCHMARK(BM_CopyContentFile)->Unit(benchmark::kMillisecond);

void BM_CpContentFile(benchmark::State& state) {
  if (!DemoReady(state)) return;
  const std::vector<std::string> command{"cp", Demo().content().string(),
                                         (Demo().path() / "copy.exe").string()};
  for (auto _ : state) {
    if (!RunQuietly(command)) {
      state.SkipWithError("cp failed");
      break;
    }
  }
  SetBytes(state);
}
BENCHMARK(BM_CpContentFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 148 files of the unpack, on a quiet headless machine (its 134 console lines not echoed).
void BM_UnpackAllDemo(benchmark::State& state) {
  if (!DemoReady(state)) return;
  QuietMachine pc;
  for (auto _ : state) {
    if (!UnpackIn(Demo().path(), pc)) {
      state.SkipWithError("the unpack stopped with a run-time error");
      break;
    }
  }
  SetBytes(state);
}
BENCHMARK(BM_UnpackAllDemo)->Unit(benchmark::kMillisecond);

// The unpack's own output copied the way a user copies it: the 148 files by one `cp` process into
// an empty folder. The unpack writes the same bytes into the same number of files.
void BM_CpUnpackedFiles(benchmark::State& state) {
  if (!DemoReady(state)) return;
  const fs::path unpacked = Demo().path() / "unpacked";
  fs::create_directories(unpacked);
  const fs::path content = unpacked / std::string(tl2::kArchiveFileName);
  fs::copy_file(Demo().content(), content, fs::copy_options::overwrite_existing);
  QuietMachine pc;
  if (!UnpackIn(unpacked, pc)) {
    state.SkipWithError("the unpack to copy from failed");
    return;
  }
  fs::remove(content);
  const fs::path target = Demo().path() / "copied";
  std::vector<std::string> command{"cp"};
  for (const fs::directory_entry& entry : fs::directory_iterator(unpacked)) {
    command.push_back(entry.path().string());
  }
  std::sort(command.begin() + 1, command.end());
  command.push_back(target.string());
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target);
    state.ResumeTiming();
    if (!RunQuietly(command)) {
      state.SkipWithError("cp failed");
      break;
    }
  }
  state.counters["files"] = double(command.size() - 2);
  SetBytes(state);
}
BENCHMARK(BM_CpUnpackedFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyDemo(benchmark::State& state) {
  if (!DemoReady(state)) return;
  for (auto _ : state) {
    const tl2::kit::VerifyReport report = tl2::kit::VerifyContentFile(Demo().content());
    if (!report.problems.empty()) {
      state.SkipWithError(report.problems.front().c_str());
      break;
    }
    benchmark::DoNotOptimize(report.summary.data());
  }
  SetBytes(state);
}
BENCHMARK(BM_VerifyDemo)->Unit(benchmark::kMillisecond);

}  // namespace
