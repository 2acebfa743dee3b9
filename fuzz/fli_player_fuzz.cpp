// Any bytes as an animation file for the intro's player: it must return without reading or writing
// out of bounds, and draw nothing outside the 320×200 picture. The header's size field, which the
// player ignores, chooses the pass count and the stop character; the speed is kept at 0 or 1
// retrace so that a run stays short.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "pictures/fli_player.h"
#include "platform/headless/headless_host.h"
#include "platform/machine.h"
#include "platform/services.h"

namespace {

constexpr char kFileName[] = "fuzz.fli";
constexpr size_t kSpeedOffset = 16;
constexpr uint32_t kScreenBytes = 320 * 200;
constexpr uint32_t kWindowBytes = 65536;

// The player reads from the current directory: each fuzzing process works in a folder of its own,
// removed again when the process ends.
class ScratchDirectory {
 public:
  ScratchDirectory()
      : previous_(std::filesystem::current_path()),
        dir_(std::filesystem::temp_directory_path() /
             ("tl2_fli_fuzz_" + std::to_string(::getpid()))) {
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

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

void EnterScratchDirectory() {
  static const ScratchDirectory scratch;
}

pc::HeadlessOptions EndlessHeadlessOptions() {
  pc::HeadlessOptions options;
  options.echoConsole = false;
  options.idleLimitNs = std::numeric_limits<int64_t>::max() / 4;
  options.runawayLimitNs = std::numeric_limits<int64_t>::max() / 4;
  return options;
}

// One machine for the whole session: making one clears its 512 KB of video memory several times,
// which would cost more than most inputs. The mode set of each run clears the screen again.
pc::Machine& FuzzMachine() {
  static pc::HeadlessHost host(EndlessHeadlessOptions());
  static pc::Machine machine(host, pc::MachineOptions{});
  static const bool attached = (host.Attach(machine), true);
  (void)attached;
  return machine;
}

void WriteAnimation(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() > kSpeedOffset + 1) {
    bytes[kSpeedOffset] &= 1;
    bytes[kSpeedOffset + 1] = 0;
  }
  std::ofstream out(kFileName, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchDirectory();
  WriteAnimation(data, size);
  const auto passes = static_cast<int16_t>(size > 0 ? data[0] % 4 - 1 : 1);
  const uint8_t stopChar = size > 1 ? data[1] : 0;

  pc::Machine& machine = FuzzMachine();
  bool broken = false;
  pc::RunProgram(machine, [&] {
    pc::BiosSetVideoMode(0x13);
    tl2::PlayAnimation(kFileName, stopChar, passes);
    broken = machine.dos.OpenCount() != 0;
    for (uint32_t offset = kScreenBytes; offset < kWindowBytes; ++offset) {
      if (machine.vga.Memory()[offset] != 0) broken = true;
    }
  });
  if (broken) __builtin_trap();
  return 0;
}
