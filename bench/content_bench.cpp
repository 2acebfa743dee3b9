// What the content file costs to take apart and to check: the unpack-all of the demo magazine on
// the headless machine and `verify`, each beside a plain copy of the same file. The goal is to
// stay within twice the copy.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/globals.h"
#include "archive/archive_layout.h"
#include "archive/unpack_all.h"
#include "content_verify.h"
#include "demo_magazine.h"
#include "platform/headless/headless_host.h"
#include "platform/machine.h"

namespace {

namespace fs = std::filesystem;

// The demo magazine, made once for all the benchmarks of this file and removed at exit.
class DemoFolder {
 public:
  DemoFolder() {
    std::string pattern = (fs::temp_directory_path() / "tl2-content-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      error_ = "cannot make a temporary folder";
      return;
    }
    path_ = pattern;
    if (!tl2::kit::MakeDemoMagazine(path_, error_)) path_.clear();
  }
  ~DemoFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  DemoFolder(const DemoFolder&) = delete;
  DemoFolder& operator=(const DemoFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& error() const { return error_; }
  fs::path content() const { return path_ / std::string(tl2::kArchiveFileName); }
  fs::path folder() const { return path_; }

 private:
  fs::path path_;
  std::string error_;
};

const DemoFolder& Demo() {
  static const DemoFolder demo;
  return demo;
}

// Runs the benchmark's body with the demo's folder as the current directory.
class InDemoFolder {
 public:
  explicit InDemoFolder(const fs::path& dir) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr) previous_ = cwd;
    entered_ = chdir(dir.c_str()) == 0;
  }
  ~InDemoFolder() {
    if (!previous_.empty()) (void)chdir(previous_.c_str());
  }
  InDemoFolder(const InDemoFolder&) = delete;
  InDemoFolder& operator=(const InDemoFolder&) = delete;
  bool entered() const { return entered_; }

 private:
  std::string previous_;
  bool entered_ = false;
};

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * int64_t{tl2::kArchiveFileSize});
}

void BM_CopyContentFile(benchmark::State& state) {
  if (!Demo().ok()) {
    state.SkipWithError(Demo().error().c_str());
    return;
  }
  const fs::path copy = Demo().folder() / "copy.exe";
  for (auto _ : state) {
    fs::copy_file(Demo().content(), copy, fs::copy_options::overwrite_existing);
  }
  SetBytes(state);
}
BENCHMARK(BM_CopyContentFile)->Unit(benchmark::kMillisecond);

// The same copy as a user makes it: one `cp` process, its start included.
void BM_CpContentFile(benchmark::State& state) {
  if (!Demo().ok()) {
    state.SkipWithError(Demo().error().c_str());
    return;
  }
  const std::string command =
      "cp '" + Demo().content().string() + "' '" + (Demo().folder() / "copy.exe").string() + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("cp failed");
      break;
    }
  }
  SetBytes(state);
}
BENCHMARK(BM_CpContentFile)->Unit(benchmark::kMillisecond);

// The 148 files of the unpack, on a quiet headless machine (its 134 console lines not echoed).
void BM_UnpackAllDemo(benchmark::State& state) {
  if (!Demo().ok()) {
    state.SkipWithError(Demo().error().c_str());
    return;
  }
  const InDemoFolder here(Demo().folder());
  if (!here.entered()) {
    state.SkipWithError("cannot enter the demo's folder");
    return;
  }
  pc::HeadlessOptions quiet;
  quiet.echoConsole = false;
  pc::HeadlessHost host(quiet);
  pc::Machine machine(host, pc::MachineOptions{});
  host.Attach(machine);
  for (auto _ : state) {
    tl2::ResetRecords();
    const int exitCode = pc::RunProgram(machine, [] { tl2::UnpackAll(); });
    if (exitCode != 0) {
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
  if (!Demo().ok()) {
    state.SkipWithError(Demo().error().c_str());
    return;
  }
  const fs::path unpacked = Demo().folder() / "unpacked";
  fs::create_directories(unpacked);
  {
    const InDemoFolder here(unpacked);
    fs::copy_file(Demo().content(), unpacked / std::string(tl2::kArchiveFileName),
                  fs::copy_options::overwrite_existing);
    pc::HeadlessOptions quiet;
    quiet.echoConsole = false;
    pc::HeadlessHost host(quiet);
    pc::Machine machine(host, pc::MachineOptions{});
    host.Attach(machine);
    tl2::ResetRecords();
    if (!here.entered() || pc::RunProgram(machine, [] { tl2::UnpackAll(); }) != 0) {
      state.SkipWithError("the unpack to copy from failed");
      return;
    }
    fs::remove(unpacked / std::string(tl2::kArchiveFileName));
  }
  const fs::path target = Demo().folder() / "copied";
  const std::string command = "cp '" + unpacked.string() + "'/* '" + target.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("cp failed");
      break;
    }
  }
  SetBytes(state);
}
BENCHMARK(BM_CpUnpackedFiles)->Unit(benchmark::kMillisecond);

void BM_VerifyDemo(benchmark::State& state) {
  if (!Demo().ok()) {
    state.SkipWithError(Demo().error().c_str());
    return;
  }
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
