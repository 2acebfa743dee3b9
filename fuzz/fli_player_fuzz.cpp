// Any bytes as an animation file for the intro's player: it must return without reading or writing
// out of bounds, and draw nothing outside the 320×200 picture. The header's size field, which the
// player ignores, chooses the pass count and the stop character; the speed is kept at 0 or 1
// retrace so that a run stays short.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_machine.h"
#include "pictures/fli_player.h"
#include "platform/machine.h"
#include "platform/services.h"

namespace {

constexpr char kFileName[] = "fuzz.fli";
constexpr size_t kSpeedOffset = 16;
constexpr uint32_t kScreenBytes = 320 * 200;
constexpr uint32_t kWindowBytes = 65536;

void WriteAnimation(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() > kSpeedOffset + 1) {
    bytes[kSpeedOffset] &= 1;
    bytes[kSpeedOffset + 1] = 0;
  }
  tl2::fuzz::WriteWholeFile(kFileName, bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tl2::fuzz::ScratchDirectory scratch("tl2_fli_fuzz");
  WriteAnimation(data, size);
  const auto passes = static_cast<int16_t>(size > 0 ? data[0] % 4 - 1 : 1);
  const uint8_t stopChar = size > 1 ? data[1] : 0;

  pc::Machine& machine = tl2::fuzz::FuzzMachine();
  bool broken = false;
  pc::RunProgram(machine, [&] {
    pc::BiosSetVideoMode(0x13);
    tl2::PlayAnimation(kFileName, stopChar, passes);
    broken = machine.dos.OpenCount() != 0;
    for (uint32_t offset = kScreenBytes; offset < kWindowBytes; ++offset) {
      if (machine.vga.Memory()[offset] != 0) broken = true;
    }
  });
  tl2::fuzz::Require(!broken);
  return 0;
}
