// A tiny DOS program assembled by hand: the program image of the content file, which prints one
// message with INT 21h and ends.
#include <algorithm>
#include <string>

#include "demo_generators.h"
#include "platform/cp437.h"

namespace tl2::kit {

namespace {

constexpr int kExeHeaderSize = 32;  // two paragraphs: the fixed fields, no relocations
constexpr int kPageBytes = 512;
constexpr int kParagraph = 16;
constexpr uint16_t kStackParagraphs = 16;  // 256 bytes of stack after the load module

// The message printer. `messageOffset` is where the text starts in the code segment.
//   mov dx, messageOffset   BA lo hi
//   mov ah, 09h             B4 09      ; DOS: write the '$'-terminated string at DS:DX
//   int 21h                 CD 21
//   mov ax, 4C00h           B8 00 4C   ; DOS: end the program, exit code 0
//   int 21h                 CD 21
constexpr int kPrintAndExitSize = 12;
void AppendPrintAndExit(Bytes& code, uint16_t messageOffset) {
  const uint8_t bytes[kPrintAndExitSize] = {0xBA,
                                            static_cast<uint8_t>(messageOffset & 0xFF),
                                            static_cast<uint8_t>(messageOffset >> 8),
                                            0xB4,
                                            0x09,
                                            0xCD,
                                            0x21,
                                            0xB8,
                                            0x00,
                                            0x4C,
                                            0xCD,
                                            0x21};
  code.insert(code.end(), bytes, bytes + kPrintAndExitSize);
}

void AppendMessage(Bytes& code, std::string_view message) {
  code.insert(code.end(), message.begin(), message.end());
  code.push_back('\r');
  code.push_back('\n');
  code.push_back('$');
}

void PutWord(Bytes& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The load module of the .EXE: DS is set to CS, so the message is addressed from the code start.
//   push cs   0E
//   pop ds    1F
Bytes ExeLoadModule(std::string_view message) {
  constexpr int kSegmentSetupSize = 2;
  Bytes code = {0x0E, 0x1F};
  AppendPrintAndExit(code, kSegmentSetupSize + kPrintAndExitSize);
  AppendMessage(code, message);
  return code;
}

}  // namespace

Bytes DosExecutable(std::string_view message) {
  const Bytes module = ExeLoadModule(message);
  const auto fileSize = static_cast<uint32_t>(kExeHeaderSize + module.size());
  const auto moduleParagraphs =
      static_cast<uint16_t>((module.size() + kParagraph - 1) / kParagraph);
  Bytes exe(fileSize, 0);
  std::copy(module.begin(), module.end(), exe.begin() + kExeHeaderSize);
  exe[0] = 'M';
  exe[1] = 'Z';
  PutWord(exe, 2, static_cast<uint16_t>(fileSize % kPageBytes));                     // e_cblp
  PutWord(exe, 4, static_cast<uint16_t>((fileSize + kPageBytes - 1) / kPageBytes));  // e_cp
  PutWord(exe, 6, 0);                                                                // e_crlc
  PutWord(exe, 8, kExeHeaderSize / kParagraph);                                      // e_cparhdr
  PutWord(exe, 10, kStackParagraphs);                                                // e_minalloc
  PutWord(exe, 12, 0xFFFF);                                                          // e_maxalloc
  PutWord(exe, 14, moduleParagraphs);               // e_ss: the stack follows the code
  PutWord(exe, 16, kStackParagraphs * kParagraph);  // e_sp
  PutWord(exe, 18, 0);                              // e_csum
  PutWord(exe, 20, 0);                              // e_ip
  PutWord(exe, 22, 0);                              // e_cs
  PutWord(exe, 24, 0x1C);                           // e_lfarlc: right after the fields
  PutWord(exe, 26, 0);                              // e_ovno
  return exe;
}

Bytes DemoProgramImage() {
  return DosExecutable(
      pc::Cp437FromUtf8("TOLIVARDO #2: ez a fájl az újság tartalma, az olvasó külön program."));
}

}  // namespace tl2::kit
