/*
 * Free functions look up the current machine and pass the work to its parts: card, mouse,
 * keyboard, console, files and sound. Port and video accesses book their cost with Charge; status
 * reads, mode switches and the clock settle those charges before they take the time. Calls that
 * programs repeat while waiting go through IdlePoll, so that input can arrive. The console's key
 * functions stand on the BIOS ones, with pendingScanCode carrying half a key from one call to the
 * next.
 */
#include "platform/services.h"

#include "platform/font.h"
#include "platform/machine.h"
#include "platform/vga_ports.h"

namespace pc {

namespace {


// The mouse driver follows the card's mode: its coordinates span 640×200 in the 200-line and text
// modes and 640×480 in the 480-line modes.
void FollowModeWithMouse(Machine& m) {
  // The width is 640 units in every mode, so on a screen 320 pixels wide the mouse's x is twice
  // the pixel's column.
  const bool tall =
      m.vga.Mode() == VideoMode::kPlanar640x480 || m.vga.Mode() == VideoMode::kPacked640x480;
  m.mouse.SetVirtualScreen(640, tall ? 480 : 200);
}

// Tens go to the high nibble, units to the low: 59 gives 5 << 4 | 9 = 0x59. Holds for 0 to 99,
// which the remainders in BiosReadClock ensure.
uint8_t ToBcd(int64_t value) {
  return static_cast<uint8_t>((value / 10) << 4 | (value % 10));
}

}  // namespace

// --- I/O ports and video memory ---

uint8_t PortIn(uint16_t port) {
  Machine& m = CurrentMachine();
  m.Charge(kPortAccessNs);
  if (port != kInputStatusPort) return m.vga.PortIn(port, m.Now());
  // Programs spin on the status register; each read is a poll and lets time pass.
  m.SettleCharges();
  // Read before the poll, so the status belongs to the moment of the access, whatever time the
  // poll lets pass.
  const uint8_t status = m.vga.PortIn(port, m.Now());
  m.IdlePoll(PollKind::kOther);
  return status;
}

void PortOut(uint16_t port, uint8_t value) {
  Machine& m = CurrentMachine();
  m.Charge(kPortAccessNs);
  m.vga.PortOut(port, value);
}

void PortOutW(uint16_t port, uint16_t value) {
  Machine& m = CurrentMachine();
  m.Charge(kPortAccessNs);
  // The order matters: the index must select the register before its data arrives. 0x0F02 to port
  // 0x3C4 writes 0x02 there, then 0x0F to 0x3C5.
  m.vga.PortOut(port, static_cast<uint8_t>(value & 0xFF));
  m.vga.PortOut(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t VideoRead(uint16_t offset) {
  Machine& m = CurrentMachine();
  m.Charge(kVideoAccessNs);
  return m.vga.WindowRead(offset);
}

void VideoWrite(uint16_t offset, uint8_t value) {
  Machine& m = CurrentMachine();
  m.Charge(kVideoAccessNs);
  m.vga.WindowWrite(offset, value);
}

void VideoFill(uint16_t offset, uint8_t value, uint32_t count) {
  Machine& m = CurrentMachine();
  // The cast does the wrapping: from 0xFFFF, a count of 2 writes 0xFFFF and then 0x0000.
  for (uint32_t i = 0; i < count; ++i) m.vga.WindowWrite(static_cast<uint16_t>(offset + i), value);
  // Booked once for the block, at the same total as `count` single writes; the cast keeps the
  // product in 64 bits.
  m.Charge(static_cast<int64_t>(count) * kVideoAccessNs);
}

// Only the window offset wraps; `source` is indexed straight on and must hold `count` bytes.
void VideoCopyIn(uint16_t offset, const uint8_t* source, uint32_t count) {
  Machine& m = CurrentMachine();
  for (uint32_t i = 0; i < count; ++i) {
    m.vga.WindowWrite(static_cast<uint16_t>(offset + i), source[i]);
  }
  m.Charge(static_cast<int64_t>(count) * kVideoAccessNs);
}

void VideoCopyOut(uint16_t offset, uint8_t* target, uint32_t count) {
  Machine& m = CurrentMachine();
  for (uint32_t i = 0; i < count; ++i)
    target[i] = m.vga.WindowRead(static_cast<uint16_t>(offset + i));
  m.Charge(static_cast<int64_t>(count) * kVideoAccessNs);
}

// --- video BIOS ---

bool BiosSetVideoMode(uint8_t mode) {
  Machine& m = CurrentMachine();
  m.SettleCharges();
  // Without a VGA only mode 03h, colour text, goes on to the card; other numbers are refused
  // before the card is touched.
  if (!m.Options().hasVga && mode != 0x03) return false;
  if (!m.vga.SetMode(mode, m.Now())) return false;
  // Reached only on success, so a refused mode leaves the mouse's range as it was.
  FollowModeWithMouse(m);
  return true;
}

uint16_t VesaSetVideoMode(uint16_t mode) {
  Machine& m = CurrentMachine();
  m.SettleCharges();
  if (!m.Options().hasVga) return 0x014F;
  const uint16_t ax = m.vga.VesaSetMode(mode, m.Now());
  if (ax == 0x004F) FollowModeWithMouse(m);
  return ax;
}

void BiosWritePixel(uint8_t colour, uint16_t x, uint16_t y) {
  Machine& m = CurrentMachine();
  m.Charge(kBiosPixelNs);
  m.vga.BiosWritePixel(colour, x, y);
}

void BiosWriteDacBlock(uint16_t first, uint16_t count, const uint8_t* rgb) {
  Machine& m = CurrentMachine();
  // One port access per colour component: 256 entries cost 768 accesses.
  m.Charge(static_cast<int64_t>(count) * 3 * kPortAccessNs);
  m.vga.BiosWriteDacBlock(first, count, rgb);
}

void BiosReadDacBlock(uint16_t first, uint16_t count, uint8_t* rgb) {
  Machine& m = CurrentMachine();
  m.Charge(static_cast<int64_t>(count) * 3 * kPortAccessNs);
  m.vga.BiosReadDacBlock(first, count, rgb);
}

uint8_t BiosDisplayCombination() {
  return CurrentMachine().Options().hasVga ? 0x08 : 0x00;
}

const uint8_t* BiosFont8x8() {
  return FontTable8x8();
}

// --- Super VGA extension ---

void SvgaSetBank(uint8_t bank) {
  Machine& m = CurrentMachine();
  m.Charge(kPortAccessNs);
  m.vga.SetBank(bank);
}

uint8_t SvgaBank() {
  return CurrentMachine().vga.Bank();
}

void SvgaToggleStartBit16() {
  Machine& m = CurrentMachine();
  m.Charge(kPortAccessNs);
  m.vga.SetStartBit16(!m.vga.StartBit16());
}

bool SvgaStartBit16() {
  return CurrentMachine().vga.StartBit16();
}

// --- mouse driver ---

void Intr33(MouseRegs& regs) {
  Machine& m = CurrentMachine();
  // Saved before the call, because the driver answers in the same registers.
  const uint16_t service = regs.ax;
  m.mouse.Int33(regs);
  // Service 04h places the pointer. The host is given the position the driver ended up with, not
  // the one requested, so that the pointer on screen can follow it.
  if (service == 0x04 && m.mouse.Present()) {
    m.GetHost().PointerMovedByProgram(m.mouse.X(), m.mouse.Y());
  }
  // Programs loop on the driver (a drag holds the pointer on its track until the button goes up):
  // every call is a poll, so that events keep coming.
  m.IdlePoll(PollKind::kInput);
}

// --- BIOS keyboard and clock ---

bool BiosKeyAvailable() {
  Machine& m = CurrentMachine();
  // A waiting key is answered without a poll; otherwise the queue is looked at again afterwards,
  // as the poll may have brought one.
  if (m.keyboard.Available()) return true;
  m.IdlePoll(PollKind::kInput);
  return m.keyboard.Available();
}

uint16_t BiosReadKey() {
  Machine& m = CurrentMachine();
  while (!m.keyboard.Available()) m.IdlePoll(PollKind::kInput);
  return m.keyboard.Read();
}

BcdTime BiosReadClock() {
  Machine& m = CurrentMachine();
  m.SettleCharges();
  const int64_t seconds = m.GetHost().TimeOfDayNs(m) / 1'000'000'000;
  m.IdlePoll(PollKind::kOther);
  // 45,296 seconds give 12 hours, 754 % 60 = 34 minutes and 56 seconds: 0x12, 0x34, 0x56.
  return {ToBcd(seconds / 3600 % 24), ToBcd(seconds / 60 % 60), ToBcd(seconds % 60)};
}

// --- console library ---

void ClrScr() {
  Machine& m = CurrentMachine();
  m.console.Clear();
  // Told after the console has changed, as in Write, so a host that looks at the console finds the
  // new state.
  m.GetHost().ConsoleCleared();
}

void Write(std::string_view cp437) {
  Machine& m = CurrentMachine();
  m.console.Write(cp437);
  m.GetHost().ConsoleEcho(cp437);
}

void WriteLn(std::string_view cp437) {
  Write(cp437);
  // A second Write, so the host receives the line end as an echo of its own, even after empty
  // text.
  Write("\r\n");
}

bool KeyPressed() {
  // A pending scan code answers first, and the short circuit then skips the poll.
  return CurrentMachine().pendingScanCode != 0 || BiosKeyAvailable();
}

uint8_t ReadKey() {
  Machine& m = CurrentMachine();
  if (m.pendingScanCode != 0) {
    const uint8_t scan = m.pendingScanCode;
    // Zero means nothing is pending; clearing it here hands the scan code out only once.
    m.pendingScanCode = 0;
    return scan;
  }
  const uint16_t key = BiosReadKey();
  const auto character = static_cast<uint8_t>(key & 0xFF);
  // The up arrow, 0x4800, returns 0 now and leaves 0x48 for the next call.
  if (character == 0) m.pendingScanCode = static_cast<uint8_t>(key >> 8);
  return character;
}

void Delay(uint16_t ms) {
  // The longest wait, 65,535 ms, is 65,535,000,000 ns and needs more than 32 bits.
  CurrentMachine().Wait(static_cast<int64_t>(ms) * 1'000'000);
}

void ReleaseTimeSlice() {
  Machine& m = CurrentMachine();
  // IdleSlice takes a length, not a moment, hence the subtraction.
  m.IdleSlice(m.vga.NextRetraceStart(m.Now()) - m.Now());
}

void SpinLoop(uint32_t iterations) {
  CurrentMachine().Wait(static_cast<int64_t>(iterations) * kSpinIterationNs);
}

// --- DOS files ---

uint16_t DosOpen(std::string_view name, DosAccess access, DosHandle& handle) {
  // Like the file calls below, this returns the DOS layer's 16-bit result unchanged; the handle
  // comes back through the reference.
  return CurrentMachine().dos.Open(name, access, handle);
}
uint16_t DosCreate(std::string_view name, DosHandle& handle) {
  return CurrentMachine().dos.Create(name, handle);
}
uint16_t DosSeek(DosHandle handle, int32_t offset, DosOrigin origin, uint32_t& position) {
  return CurrentMachine().dos.Seek(handle, offset, origin, position);
}
uint16_t DosRead(DosHandle handle, void* buffer, uint32_t count, uint32_t& got) {
  return CurrentMachine().dos.Read(handle, buffer, count, got);
}
uint16_t DosWrite(DosHandle handle, const void* buffer, uint32_t count, uint32_t& written) {
  return CurrentMachine().dos.Write(handle, buffer, count, written);
}
uint16_t DosReadExact(DosHandle handle, void* buffer, uint32_t count) {
  return CurrentMachine().dos.ReadExact(handle, buffer, count);
}
uint16_t DosWriteAll(DosHandle handle, const void* buffer, uint32_t count) {
  return CurrentMachine().dos.WriteAll(handle, buffer, count);
}
uint16_t DosClose(DosHandle handle) {
  return CurrentMachine().dos.Close(handle);
}
uint16_t DosDelete(std::string_view name) {
  return CurrentMachine().dos.Delete(name);
}
uint16_t DosRename(std::string_view from, std::string_view to) {
  return CurrentMachine().dos.Rename(from, to);
}
uint16_t DosCommit(DosHandle handle) {
  return CurrentMachine().dos.Commit(handle);
}
uint16_t DosFileSize(DosHandle handle, uint32_t& size) {
  return CurrentMachine().dos.FileSize(handle, size);
}

// --- the run-time library ---

void EndProgram(int exitCode) {
  // Declared [[noreturn]], so the machine's own EndProgram must not come back; the same holds for
  // RunError.
  CurrentMachine().EndProgram(exitCode);
}
void RunError(uint16_t code, std::string_view location) {
  CurrentMachine().RunError(code, location);
}
void AddExitProc(std::function<void()> proc) {
  // The machine keeps the procedure for later, so whatever it captures by reference must still
  // exist when the program ends.
  CurrentMachine().AddExitProc(std::move(proc));
}
void SetCloseHandler(std::function<void()> handler) {
  CurrentMachine().SetCloseHandler(std::move(handler));
}

// --- sound ---

SoundOutput& Sound() {
  // Refers into the current machine, so it must not be kept beyond that machine's life.
  return CurrentMachine().sound;
}

}  // namespace pc
