// Any bytes as what the program hands the emulated PC: a saved mouse-driver state to restore, text
// for the console, and a run of port and video-memory accesses. Nothing may write out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/mouse_driver.h"
#include "platform/scanout.h"
#include "platform/text_console.h"
#include "platform/vga.h"

namespace {

void RestoreMouseState(const uint8_t* data, size_t size) {
  pc::MouseDriver driver(true, 160);
  pc::MouseRegs regs;
  driver.Int33(regs);  // reset
  // The buffer is as long as the 160 given to the driver's constructor. Shorter input leaves zeros
  // at the end, and bytes past 160 are ignored here.
  std::vector<uint8_t> buffer(160, 0);
  for (size_t i = 0; i < buffer.size() && i < size; ++i) buffer[i] = data[i];
  // Clears what the reset call returned, so only the function number and the buffer address reach
  // the restore call, 17h.
  regs = {};
  regs.ax = 0x17;
  regs.esdx = buffer.data();
  driver.Int33(regs);
  pc::Frame frame;
  pc::Vga vga;
  vga.SetMode(0x12, 0);
  // Scanning out with the driver makes the restored state take part in drawing.
  pc::ScanOut(vga, &driver, 0, frame);
}

void DriveCard(const uint8_t* data, size_t size) {
  pc::Vga vga;
  pc::TextConsole console;
  console.Attach(&vga);
  console.Write(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)pc::Utf8FromCp437(std::string_view(reinterpret_cast<const char*>(data), size));
  int64_t now = 0;
  // Each step takes four bytes, and one to three left over are unused: six bytes give one step.
  for (size_t i = 0; i + 3 < size; i += 4) {
    // Keeps the port within 0x3C0 to 0x3DF: a byte of 0x3A gives 0x3DA.
    const auto port = static_cast<uint16_t>(0x3C0 | (data[i] & 0x1F));
    const auto offset = static_cast<uint16_t>(data[i + 1] << 8 | data[i + 2]);
    switch (data[i + 3] & 7) {
      case 0:
        vga.PortOut(port, data[i + 2]);
        break;
      case 1:
        (void)vga.PortIn(port, now);
        break;
      case 2:
        vga.WindowWrite(offset, data[i + 1]);
        break;
      case 3:
        (void)vga.WindowRead(offset);
        break;
      case 4:
        vga.SetMode(data[i + 1], now);
        break;
      case 5:
        vga.BiosWritePixel(data[i], offset, static_cast<uint16_t>(offset ^ 0x5A5A));
        break;
      case 6:
        vga.SetBank(data[i + 1]);
        break;
      default:
        // Time only moves forward, by 0 to 255,000 a step.
        now += data[i + 1] * 1000;
        vga.AdvanceTo(now);
        break;
    }
  }
  pc::Frame frame;
  pc::ScanOut(vga, nullptr, static_cast<uint64_t>(now), frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Both parts build their own devices, so no state passes between them or to the next input.
  RestoreMouseState(data, size);
  DriveCard(data, size);
  return 0;
}
