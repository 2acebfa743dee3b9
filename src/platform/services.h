// The DOS-era services the program calls, by their names: I/O ports and the video window, the video
// BIOS, the mouse driver, the BIOS keyboard and clock, the console library (text output, keyboard,
// Delay), DOS files and the run-time library's ends. Each acts on the current machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/mouse_driver.h"

namespace pc {

class SoundOutput;

// --- I/O ports and video memory (segment A000h) ---
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);
// OUT DX, AX: the low byte to `port` (an index), the high byte to `port` + 1 (its data).
void PortOutW(uint16_t port, uint16_t value);
uint8_t VideoRead(uint16_t offset);
void VideoWrite(uint16_t offset, uint8_t value);
// Block moves through the window, as REP MOVSB / STOSB do; offsets wrap at 64 KB.
void VideoFill(uint16_t offset, uint8_t value, uint32_t count);
void VideoCopyIn(uint16_t offset, const uint8_t* source, uint32_t count);
void VideoCopyOut(uint16_t offset, uint8_t* target, uint32_t count);

// --- video BIOS (interrupt 10h) ---
// Function 00h; false when the card has no such mode.
bool BiosSetVideoMode(uint8_t mode);
// Function 4F02h (VESA); returns AX: 004Fh done, AH = 1 failed.
uint16_t VesaSetVideoMode(uint16_t mode);
// Function 0Ch, page 0.
void BiosWritePixel(uint8_t colour, uint16_t x, uint16_t y);
// Functions 1012h and 1017h: `count` entries of three 6-bit components from `first`.
void BiosWriteDacBlock(uint16_t first, uint16_t count, const uint8_t* rgb);
void BiosReadDacBlock(uint16_t first, uint16_t count, uint8_t* rgb);
// Function 1A00h: the display combination code, 08h for a colour VGA, 00h for none.
uint8_t BiosDisplayCombination();
// Function 1130h: the 8×8 character table (256 × 8 bytes).
const uint8_t* BiosFont8x8();

// --- Super VGA extension (the card layer's bank and start routines end here) ---
void SvgaSetBank(uint8_t bank);
uint8_t SvgaBank();
void SvgaToggleStartBit16();
bool SvgaStartBit16();

// --- mouse driver (interrupt 33h) ---
void Intr33(MouseRegs& regs);

// --- BIOS keyboard (interrupt 16h) and clock (interrupt 1Ah) ---
bool BiosKeyAvailable();
// Waits for a key; scan code in the high byte, character in the low byte.
uint16_t BiosReadKey();

struct BcdTime {
  uint8_t hours, minutes, seconds;  // two BCD digits each
};
// Function 02h of interrupt 1Ah: the real-time clock.
BcdTime BiosReadClock();

// --- console library ---
void ClrScr();
void Write(std::string_view cp437);
void WriteLn(std::string_view cp437 = {});
// True when a character waits (or the second half of a key without one).
bool KeyPressed();
// The next character, waiting for one; a key without a character gives 0, then its scan code.
uint8_t ReadKey();
// The calibrated millisecond wait.
void Delay(uint16_t ms);

// --- CPU ---
// A count-down loop of `iterations` (each kSpinIterationNs long).
void SpinLoop(uint32_t iterations);

// Function 1680h of interrupt 2Fh: the program has nothing to do until input comes, so the machine
// idles until the next vertical retrace instead of spinning: a reaction is never later than the
// frame that would show it. Counts as time spent waiting for input.
void ReleaseTimeSlice();

// --- DOS files (interrupt 21h) ---
uint16_t DosOpen(std::string_view name, DosAccess access, DosHandle& handle);
uint16_t DosCreate(std::string_view name, DosHandle& handle);
uint16_t DosSeek(DosHandle handle, int32_t offset, DosOrigin origin, uint32_t& position);
uint16_t DosRead(DosHandle handle, void* buffer, uint32_t count, uint32_t& got);
uint16_t DosWrite(DosHandle handle, const void* buffer, uint32_t count, uint32_t& written);
uint16_t DosReadExact(DosHandle handle, void* buffer, uint32_t count);
uint16_t DosWriteAll(DosHandle handle, const void* buffer, uint32_t count);
uint16_t DosClose(DosHandle handle);
uint16_t DosDelete(std::string_view name);
uint16_t DosRename(std::string_view from, std::string_view to);
uint16_t DosCommit(DosHandle handle);
uint16_t DosFileSize(DosHandle handle, uint32_t& size);

// --- the run-time library ---
// Ends the program with `exitCode` after the exit procedures.
[[noreturn]] void EndProgram(int exitCode);
// "Runtime error N at LOCATION." on the text console and stderr, then ends with N.
[[noreturn]] void RunError(uint16_t code, std::string_view location);
void AddExitProc(std::function<void()> proc);
// What closing the window (or Ctrl+C, or the end of the terminal's input) runs.
void SetCloseHandler(std::function<void()> handler);

// --- sound ---
SoundOutput& Sound();

}  // namespace pc
