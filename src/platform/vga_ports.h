// The VGA's I/O ports and the registers behind them: what the emulated card answers and what the
// magazine and its graphics library drive. An index port takes a register's number and the data
// port at the next address its value, or both come as one 16-bit write, the index in the low byte.
//
// Port       Register              What it is used for (register numbers in brackets)
// 3C0h       attribute controller  the identity palette after a mode set: index and value in
//                                  turn on one port; bit 5 of the index keeps the display on
//                                  (00h-0Fh palette, 10h mode control)
// 3C1h       attribute data read   reading a register back
// 3C2h       misc output write     kept for reading back; reads as input status 0
// 3C4h/3C5h  sequencer             the planes a drawing reaches (02h map mask, 04h memory mode)
// 3C7h       DAC read index        GetDacEntry and reading the whole palette
// 3C8h       DAC write index       SetDacEntry, the fades, the animation's colours
// 3C9h       DAC data              red, green and blue in turn, 6 bits each
// 3CCh       misc output read
// 3CEh/3CFh  graphics controller   drawing and the 16-colour picture decoder (00h set/reset,
//                                  01h enable set/reset, 03h rotate, 04h read map, 05h mode,
//                                  08h bit mask; 02h and 07h colour compare)
// 3D4h/3D5h  CRTC                  the display start of the slides and the card layer (0Ch/0Dh),
//                                  the text cursor (0Ah start, 0Eh/0Fh location)
// 3DAh       input status 1        the retrace waits (bit 3 retrace, bit 0 blanked); a read also
//                                  makes 3C0h expect an index
#pragma once

#include <cstdint>

namespace pc {

// --- ports ---
inline constexpr uint16_t kAttributePort = 0x3C0;
inline constexpr uint16_t kAttributeReadPort = 0x3C1;
inline constexpr uint16_t kMiscOutputWritePort = 0x3C2;  // input status 0 when read
inline constexpr uint16_t kSequencerIndexPort = 0x3C4;
inline constexpr uint16_t kSequencerDataPort = 0x3C5;
inline constexpr uint16_t kDacReadIndexPort = 0x3C7;
inline constexpr uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr uint16_t kDacDataPort = 0x3C9;
inline constexpr uint16_t kMiscOutputReadPort = 0x3CC;
inline constexpr uint16_t kGcIndexPort = 0x3CE;
inline constexpr uint16_t kGcDataPort = 0x3CF;
inline constexpr uint16_t kCrtcIndexPort = 0x3D4;
inline constexpr uint16_t kCrtcDataPort = 0x3D5;
inline constexpr uint16_t kInputStatusPort = 0x3DA;

// --- graphics controller ---
inline constexpr uint8_t kGcSetReset = 0x00;
inline constexpr uint8_t kGcEnableSetReset = 0x01;
inline constexpr uint8_t kGcColourCompare = 0x02;
inline constexpr uint8_t kGcRotate = 0x03;
inline constexpr uint8_t kGcReadMap = 0x04;
inline constexpr uint8_t kGcMode = 0x05;
inline constexpr uint8_t kGcMisc = 0x06;
inline constexpr uint8_t kGcColourDontCare = 0x07;
inline constexpr uint8_t kGcBitMask = 0x08;
// Fields of the mode register.
inline constexpr uint8_t kGcWriteModeBits = 0x03;
inline constexpr uint8_t kGcReadModeBit = 0x08;

// --- sequencer ---
inline constexpr uint8_t kSeqMapMask = 0x02;
inline constexpr uint8_t kSeqMemoryMode = 0x04;

// --- CRTC ---
inline constexpr uint8_t kCrtcCursorStart = 0x0A;
inline constexpr uint8_t kCrtcCursorEnd = 0x0B;
inline constexpr uint8_t kCrtcStartHigh = 0x0C;
inline constexpr uint8_t kCrtcStartLow = 0x0D;
inline constexpr uint8_t kCrtcCursorHigh = 0x0E;
inline constexpr uint8_t kCrtcCursorLow = 0x0F;
inline constexpr uint8_t kCursorOffBit = 0x20;  // in the cursor start register

// --- attribute controller ---
inline constexpr uint8_t kAttributeModeControl = 0x10;
inline constexpr uint8_t kAttributeDisplayEnable = 0x20;  // in the index written to 3C0h

// --- input status 1 ---
inline constexpr uint8_t kVerticalRetraceBit = 0x08;
inline constexpr uint8_t kDisplayBlankedBit = 0x01;

}  // namespace pc
