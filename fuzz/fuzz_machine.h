// What the fuzzers of the program's file readers share: a folder of their own to work in, one
// headless machine for the whole session, and the input written as the file the code reads.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/headless/headless_host.h"
#include "platform/machine.h"

namespace tl2::fuzz {

// Each fuzzing process works in a folder of its own, removed again when the process ends, so that
// parallel jobs never read each other's files.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(std::string_view tag)
      : previous_(std::filesystem::current_path()),
        dir_(std::filesystem::temp_directory_path() /
             (std::string(tag) + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

inline pc::HeadlessOptions EndlessHeadlessOptions() {
  pc::HeadlessOptions options;
  options.echoConsole = false;
  options.idleLimitNs = std::numeric_limits<int64_t>::max() / 4;
  options.runawayLimitNs = std::numeric_limits<int64_t>::max() / 4;
  return options;
}

// One machine for the whole session: making one clears its 512 KB of video memory several times,
// which would cost more than most inputs.
inline pc::Machine& FuzzMachine() {
  static pc::HeadlessHost host(EndlessHeadlessOptions());
  static pc::Machine machine(host, pc::MachineOptions{});
  static const bool attached = (host.Attach(machine), true);
  (void)attached;
  return machine;
}

inline void WriteWholeFile(std::string_view name, const uint8_t* data, size_t size) {
  std::ofstream out(std::string(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A finding: libFuzzer reports the trap with the input that caused it.
inline void Require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace tl2::fuzz
