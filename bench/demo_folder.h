// What the benchmarks share: the demo magazine in a temporary folder of their own, the current
// directory moved there for one measurement, a quiet headless machine, and other programs run
// without a shell so that a measured process start is the program's own.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/config.h"
#include "demo_magazine.h"
#include "platform/headless/headless_host.h"
#include "platform/machine.h"
#include "records/archive_layout.h"

extern char** environ;

namespace tl2::bench {

namespace fs = std::filesystem;

inline constexpr double kNsPerMs = 1e6;

// The demo magazine, made once by the first user and removed when the process ends.
class DemoFolder {
 public:
  explicit DemoFolder(const std::string& tag) {
    std::string pattern = (fs::temp_directory_path() / (tag + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      error_ = "cannot make a temporary folder";
      return;
    }
    path_ = pattern;
    if (!kit::MakeDemoMagazine(path_, error_)) path_.clear();
  }
  ~DemoFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  DemoFolder(const DemoFolder&) = delete;
  DemoFolder& operator=(const DemoFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& error() const { return error_; }
  const fs::path& path() const { return path_; }
  fs::path content() const { return path_ / std::string(kArchiveFileName); }

  // Puts "tl2.cfg" holding `config` beside the content file: a later start.
  bool PutConfig(const Config& config) const {
    const ConfigBytes bytes = EncodeConfig(config);
    std::ofstream out(path_ / std::string(kConfigFileName), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
  }

 private:
  fs::path path_;
  std::string error_;
};

// The current directory for the lifetime of the object; the magazine reads its files from there.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const fs::path& dir) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr) previous_ = cwd;
    entered_ = chdir(dir.c_str()) == 0;
  }
  ~CurrentDirectory() {
    if (!previous_.empty()) (void)chdir(previous_.c_str());
  }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;
  bool entered() const { return entered_; }

 private:
  std::string previous_;
  bool entered_ = false;
};

// A headless machine that echoes nothing; `Time` runs a program on it and returns the virtual
// nanoseconds it took.
struct QuietMachine {
  QuietMachine() : host(Quiet()), machine(host, pc::MachineOptions{}) { host.Attach(machine); }
  static pc::HeadlessOptions Quiet() {
    pc::HeadlessOptions options;
    options.echoConsole = false;
    return options;
  }
  int64_t Time(const std::function<void()>& work) {
    const int64_t start = machine.Now();
    pc::RunProgram(machine, work);
    return machine.Now() - start;
  }
  pc::HeadlessHost host;
  pc::Machine machine;
};

// Runs `argv` (found on PATH) with its output thrown away and waits for it; true when it exited
// with 0.
inline bool RunQuietly(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Processor time (user and system) used by the children waited for so far, in milliseconds.
inline double ChildCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace tl2::bench
