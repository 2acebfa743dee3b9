/*
 * Models a VGA card with an added banked 640×480×256 mode: video memory, registers, palettes and
 * the display clock. Both mode-setting calls end in ResetForMode, which rebuilds the whole state
 * and restarts the clock. Programs then work through the BIOS-style calls, the I/O ports and the
 * A000h window, whose accesses go to the planar logic or to plain banked bytes depending on the
 * mode. Nothing ticks by itself: retraces are computed from the time since the mode was set, and
 * AdvanceTo has to be called to count frames and take up a new display start. Changes to the
 * visible picture are reported through Touch.
 */
#include "platform/vga.h"

#include <algorithm>

#include "platform/vga_ports.h"

namespace pc {

namespace {

// What a read gives for an unknown port, a register index out of range, or the window in text
// mode.
constexpr uint8_t kNoDevice = 0xFF;

// --- register fields ---
constexpr uint8_t kAttributePaletteCount = 16;
constexpr uint8_t kAttributeLastRegister = 0x14;
constexpr uint8_t kAttributeIndexMask = 0x1F;
constexpr uint8_t kSixBits = 0x3F;

// --- memory ---
constexpr uint32_t kAddressMask = kVideoMemorySize - 1;
constexpr uint32_t kBankSize = 0x10000;
constexpr uint32_t kPlaneSize = kVideoMemorySize / 4;
constexpr uint8_t kBlankChar = 0x20;
constexpr uint8_t kBlankAttribute = 0x07;

// --- the display clock: 25.175 MHz is 1007 clocks every 40,000 ns ---
constexpr int64_t kClockNumerator = 1007;
constexpr int64_t kClockDenominator = 40'000;
// Proves the fraction exact: 25,175,000 × 40,000 equals 1,000,000,000 × 1007, so the clock does
// not drift over long runs.
static_assert(kPixelClockHz * kClockDenominator == 1'000'000'000LL * kClockNumerator);
constexpr int kActiveClocksPerLine = 640;

constexpr DisplayTiming k400LineTiming{449, 400, 412};
constexpr DisplayTiming k480LineTiming{525, 480, 490};

// The Super VGA chips' own numbers for their 640×480×256 mode.
constexpr std::array<uint8_t, 13> kSvgaModeNumbers = {0x61, 0x62, 0x2A, 0x79, 0x5F, 0x30, 0x5C,
                                                      0x2D, 0x59, 0x53, 0x26, 0x5D, 0x2E};
constexpr uint16_t kVesaOk = 0x004F;
constexpr uint16_t kVesaFailed = 0x014F;
constexpr uint16_t kVesa640x480x256 = 0x101;
constexpr uint16_t kVesaChipMode = 0x65;

// The start values that depend on the mode; ResetRegisters gives the other registers the same
// value in all modes.
struct ModeDefaults {
  uint8_t gcMode;
  uint8_t gcMisc;
  uint8_t seqMemoryMode;
  uint8_t attributeModeControl;
  uint8_t miscOutput;
};

constexpr ModeDefaults DefaultsOf(VideoMode mode) {
  switch (mode) {
    case VideoMode::kText80x25:
      return {0x10, 0x0E, 0x02, 0x0C, 0x67};
    case VideoMode::kPlanar640x480:
      return {0x00, 0x05, 0x06, 0x01, 0xE3};
    case VideoMode::kPacked320x200:
      return {0x40, 0x05, 0x0E, 0x41, 0x63};
    case VideoMode::kPacked640x480:
      break;
  }
  // The 640×480×256 mode differs from 320×200×256 only in the last value, the miscellaneous output
  // register.
  return {0x40, 0x05, 0x0E, 0x41, 0xE3};
}

bool IsPacked(VideoMode mode) {
  return mode == VideoMode::kPacked320x200 || mode == VideoMode::kPacked640x480;
}

// --- default palettes ---
using Rgb = std::array<uint8_t, 3>;
using DacTable = std::array<Rgb, 256>;

// Builds the 256 entries in order: 16 CGA colours, 16 greys, then 9 runs of 24 hues in entries
// 32–247. Components are 6-bit, 0–63.
constexpr DacTable MakeVgaDefaultTable() {
  DacTable t{};
  constexpr std::array<Rgb, 16> kCga = {{{0, 0, 0},
                                         {0, 0, 42},
                                         {0, 42, 0},
                                         {0, 42, 42},
                                         {42, 0, 0},
                                         {42, 0, 42},
                                         {42, 21, 0},
                                         {42, 42, 42},
                                         {21, 21, 21},
                                         {21, 21, 63},
                                         {21, 63, 21},
                                         {21, 63, 63},
                                         {63, 21, 21},
                                         {63, 21, 63},
                                         {63, 63, 21},
                                         {63, 63, 63}}};
  constexpr std::array<uint8_t, 16> kGreys = {0,  5,  8,  11, 14, 17, 20, 24,
                                              28, 32, 36, 40, 45, 50, 56, 63};
  struct Run {
    uint8_t hi;
    std::array<uint8_t, 4> levels;  // lo, then the three steps towards hi
  };
  constexpr std::array<Run, 9> kRuns = {{{63, {0, 16, 31, 47}},
                                         {63, {31, 39, 47, 55}},
                                         {63, {45, 49, 54, 58}},
                                         {28, {0, 7, 14, 21}},
                                         {28, {14, 17, 21, 24}},
                                         {28, {20, 22, 24, 26}},
                                         {16, {0, 4, 8, 12}},
                                         {16, {8, 10, 12, 14}},
                                         {16, {11, 12, 13, 15}}}};
  // The hue circle, each component named by its level: 0 = lo, 1–3 = the steps, 4 = hi.
  constexpr std::array<std::array<uint8_t, 3>, 24> kHues = {
      {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
       {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
       {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}}};
  for (int i = 0; i < 16; ++i) {
    t[i] = kCga[i];
    t[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  }
  int entry = 32;
  for (const Run& run : kRuns) {
    for (const auto& hue : kHues) {
      // In the first run, hue {1, 0, 4} takes levels[1] = 16, levels[0] = 0 and hi = 63, so entry
      // 33 is {16, 0, 63}.
      for (int c = 0; c < 3; ++c) t[entry][c] = hue[c] == 4 ? run.hi : run.levels[hue[c]];
      ++entry;
    }
  }
  return t;  // 248–255 stay black
}

// Replaces the first 64 entries with the EGA colours, whose number holds two bits per component:
// bits 0–2 add 42 to blue, green and red, bits 3–5 add 21. Entries from 64 on stay as in the VGA
// table.
constexpr DacTable MakeEgaDefaultTable() {
  DacTable t = MakeVgaDefaultTable();
  for (int i = 0; i < 64; ++i) {
    auto level = [i](int strong, int weak) {
      return static_cast<uint8_t>(42 * ((i >> strong) & 1) + 21 * ((i >> weak) & 1));
    };
    // Number 0x14 has bits 2 and 4 set: red 42, green 21, blue 0, which is brown.
    t[i] = {level(2, 5), level(1, 4), level(0, 3)};
  }
  return t;
}

constexpr DacTable kVgaDefaultTable = MakeVgaDefaultTable();
constexpr DacTable kEgaDefaultTable = MakeEgaDefaultTable();
// Maps the 16 colours to entries of the EGA table. Colour 6 goes to 0x14, brown, rather than 0x06,
// and colours 8–15 to 0x38–0x3F, which have the three weak bits set.
constexpr std::array<uint8_t, 16> kEgaAttributePalette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// --- planar access ---
// The four planes of one offset handled as one 32-bit word, plane p in byte p.
constexpr std::array<uint32_t, 16> MakeNibbleExpansion() {
  std::array<uint32_t, 16> t{};
  for (uint32_t n = 0; n < 16; ++n) {
    for (uint32_t p = 0; p < 4; ++p) {
      if ((n >> p) & 1) t[n] |= 0xFFu << (8 * p);
    }
  }
  return t;
}
// Indexed by a 4-bit plane mask or colour: entry 5 is 0x00FF00FF, planes 0 and 2 filled for eight
// pixels.
constexpr std::array<uint32_t, 16> kPlanesOf = MakeNibbleExpansion();
// Multiplying a byte by this copies it into the four planes: 0xAB becomes 0xABABABAB.
constexpr uint32_t kEveryPlane = 0x01010101;

// Built with shifts, so plane p lands in byte p of the word whatever the host's byte order.
uint32_t LoadPlanes(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void StorePlanes(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

uint8_t RotateRight(uint8_t v, unsigned count) {
  // Keeps the low three bits, so callers can pass the whole rotate register with its function
  // bits. The mask on the left shift below makes a count of 0 return v unchanged.
  count &= 7;
  return static_cast<uint8_t>((v >> count) | (v << ((8 - count) & 7)));
}

// Bits 3–4 of the rotate register choose how the data is combined with the latches; 0 passes the
// data through.
uint32_t ApplyFunction(uint32_t data, uint32_t latch, uint8_t rotateRegister) {
  switch ((rotateRegister >> 3) & 3) {
    case 1:
      return data & latch;
    case 2:
      return data | latch;
    case 3:
      return data ^ latch;
    default:
      return data;
  }
}

// Clocks of the display clock elapsed `ns` after its start (0 before it). Split into whole
// 40,000 ns periods so that the product cannot overflow.
int64_t ClocksAfter(int64_t ns) {
  if (ns <= 0) return 0;
  const int64_t periods = ns / kClockDenominator;
  const int64_t rest = ns % kClockDenominator;
  // Rounds down: 50,000 ns is one period and 10,000 ns, 1007 + 251 = 1258 clocks.
  return periods * kClockNumerator + rest * kClockNumerator / kClockDenominator;
}

// The first nanosecond at which `clocks` clocks have elapsed.
int64_t NanosecondsUntil(int64_t clocks) {
  // Rounds up, to be the counterpart of ClocksAfter: 1 clock gives 40 ns, where ClocksAfter first
  // returns 1; at 39 ns it is still 0.
  const int64_t periods = clocks / kClockNumerator;
  const int64_t rest = clocks % kClockNumerator;
  return periods * kClockDenominator +
         (rest * kClockDenominator + kClockNumerator - 1) / kClockNumerator;
}

}  // namespace

Vga::Vga() {
  ResetForMode(VideoMode::kText80x25, 0x03, 0, 0);
}

// --- BIOS ---

bool Vga::SetMode(uint8_t biosMode, int64_t nowNs) {
  VideoMode mode;
  if (biosMode == 0x03) {
    mode = VideoMode::kText80x25;
  } else if (biosMode == 0x12) {
    mode = VideoMode::kPlanar640x480;
  } else if (biosMode == 0x13) {
    mode = VideoMode::kPacked320x200;
  } else if (std::find(kSvgaModeNumbers.begin(), kSvgaModeNumbers.end(), biosMode) !=
             kSvgaModeNumbers.end()) {
    mode = VideoMode::kPacked640x480;
  } else {
    // An unknown number leaves the card as it was, picture and clock included.
    return false;
  }
  ResetForMode(mode, biosMode, 0, nowNs);
  return true;
}

// Returns the VESA status word. A mode that is not listed fails without changing anything.
uint16_t Vga::VesaSetMode(uint16_t mode, int64_t nowNs) {
  VideoMode videoMode;
  switch (mode) {
    case kVesa640x480x256:
    case kVesaChipMode:
      videoMode = VideoMode::kPacked640x480;
      break;
    case 0x03:
      videoMode = VideoMode::kText80x25;
      break;
    case 0x12:
      videoMode = VideoMode::kPlanar640x480;
      break;
    case 0x13:
      videoMode = VideoMode::kPacked320x200;
      break;
    default:
      return kVesaFailed;
  }
  ResetForMode(videoMode, static_cast<uint8_t>(mode), mode, nowNs);
  return kVesaOk;
}

void Vga::ResetForMode(VideoMode mode, uint8_t biosMode, uint16_t vesaMode, int64_t nowNs) {
  // Retraces of the old mode up to the switch still count as frames.
  AdvanceTo(nowNs);
  // The order matters: AdvanceTo above needs the old mode's timing and epoch, while ClearMemory
  // and LoadDefaultPalette below choose by the new mode_.
  mode_ = mode;
  biosMode_ = biosMode;
  vesaMode_ = vesaMode;
  ClearMemory();
  ResetRegisters(mode);
  LoadDefaultPalette();
  bank_ = 0;
  startBit16_ = false;
  latchedStart_ = 0;
  // The new mode begins at the top of a frame with no retraces yet. frames_ is not reset, so it
  // goes on counting across mode changes.
  epochNs_ = nowNs;
  vsyncsInMode_ = 0;
  Touch();
}

void Vga::ResetRegisters(VideoMode mode) {
  const ModeDefaults defaults = DefaultsOf(mode);
  latches_ = {};
  gc_ = {};
  gc_[kGcMode] = defaults.gcMode;
  gc_[kGcMisc] = defaults.gcMisc;
  // Both defaults are neutral: colour compare looks at all four planes, and the bit mask lets all
  // eight pixels come from the written data.
  gc_[kGcColourDontCare] = 0x0F;
  gc_[kGcBitMask] = 0xFF;
  gcIndex_ = 0;
  seq_ = {};
  seq_[0x00] = 0x03;
  seq_[0x01] = 0x01;
  seq_[kSeqMapMask] = 0x0F;
  seq_[kSeqMemoryMode] = defaults.seqMemoryMode;
  seqIndex_ = 0;
  crtc_ = {};
  crtc_[kCrtcCursorStart] = 0x0D;
  crtc_[kCrtcCursorEnd] = 0x0E;
  crtcIndex_ = 0;
  attributeOther_ = {};
  // attributeOther_ starts at register 0x10, after the 16 palette registers, hence the
  // subtraction.
  attributeOther_[kAttributeModeControl - kAttributePaletteCount] = defaults.attributeModeControl;
  attributeOther_[0x12 - kAttributePaletteCount] = 0x0F;  // every colour plane enabled
  attributeIndex_ = kAttributeDisplayEnable;
  // The next write to the attribute port is taken as an index.
  attributeFlipFlopData_ = false;
  displayEnabled_ = true;
  miscOutput_ = defaults.miscOutput;
  dacWriteIndex_ = 0;
  dacWriteComponent_ = 0;
  dacWriteLatch_ = {};
  dacReadIndex_ = 0;
  dacReadComponent_ = 0;
  dacLastWasRead_ = false;
}

void Vga::ClearMemory() {
  if (mode_ != VideoMode::kText80x25) {
    memory_.fill(0);
    return;
  }
  // The word is 0x00000720: the space in plane 0, the attribute in plane 1, and zero in planes 2
  // and 3.
  constexpr uint32_t kBlankCell = kBlankChar | (uint32_t{kBlankAttribute} << 8);
  for (uint32_t o = 0; o < kPlaneSize; ++o) StorePlanes(&memory_[4 * o], kBlankCell);
}

// Also switches the display back on; video memory and the other registers keep their contents.
void Vga::ShowDefaultPalette() {
  LoadDefaultPalette();
  displayEnabled_ = true;
  Touch();
}

void Vga::LoadDefaultPalette() {
  // Sixteen-colour modes pair the EGA table with the attribute palette that points into it, so the
  // two must be loaded together. The 256-colour modes get a one-to-one attribute palette.
  const bool sixteenColours = mode_ == VideoMode::kText80x25 || mode_ == VideoMode::kPlanar640x480;
  if (sixteenColours) {
    dac_ = kEgaDefaultTable;
    attributePalette_ = kEgaAttributePalette;
  } else {
    dac_ = kVgaDefaultTable;
    for (uint8_t i = 0; i < kAttributePaletteCount; ++i) attributePalette_[i] = i;
  }
}

// Writes straight to memory, past the bank, latches, bit mask and map mask. Points outside the
// screen and calls in text mode are ignored.
void Vga::BiosWritePixel(uint8_t colour, uint16_t x, uint16_t y) {
  switch (mode_) {
    case VideoMode::kPlanar640x480: {
      if (x >= 640 || y >= 480) return;
      // A cell is four bytes, one per plane, for eight pixels. Pixel (10, 2) is in cell 2 · 80 + 1
      // = 161, at byte 644, with bit 0x80 >> 2 = 0x20.
      uint8_t* cell = &memory_[4 * (uint32_t{y} * 80 + x / 8)];
      const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
      for (int p = 0; p < 4; ++p) {
        cell[p] = static_cast<uint8_t>(((colour >> p) & 1) ? (cell[p] | bit) : (cell[p] & ~bit));
      }
      break;
    }
    case VideoMode::kPacked320x200:
      if (x >= 320 || y >= 200) return;
      memory_[uint32_t{y} * 320 + x] = colour;
      break;
    case VideoMode::kPacked640x480:
      if (x >= 640 || y >= 480) return;
      // The address runs on across the 64 KB banks; the last pixel, (639, 479), is byte 307,199.
      memory_[uint32_t{y} * 640 + x] = colour;
      break;
    case VideoMode::kText80x25:
      return;
  }
  Touch();
}

uint8_t Vga::BiosReadPixel(uint16_t x, uint16_t y) const {
  switch (mode_) {
    case VideoMode::kPlanar640x480: {
      if (x >= 640 || y >= 480) return 0;
      const uint8_t* cell = &memory_[4 * (uint32_t{y} * 80 + x / 8)];
      // The leftmost pixel of a cell is the top bit, so x % 8 = 0 shifts by 7.
      const int shift = 7 - x % 8;
      uint8_t colour = 0;
      for (int p = 0; p < 4; ++p) colour |= static_cast<uint8_t>(((cell[p] >> shift) & 1) << p);
      return colour;
    }
    case VideoMode::kPacked320x200:
      return (x < 320 && y < 200) ? memory_[uint32_t{y} * 320 + x] : 0;
    case VideoMode::kPacked640x480:
      return (x < 640 && y < 480) ? memory_[uint32_t{y} * 640 + x] : 0;
    case VideoMode::kText80x25:
      break;
  }
  return 0;
}

// `rgb` must hold 3 · count bytes. The 8-bit entry number wraps: 10 entries from 250 fill 250–255
// and then 0–3.
void Vga::BiosWriteDacBlock(uint16_t first, uint16_t count, const uint8_t* rgb) {
  if (rgb == nullptr) return;
  uint8_t entry = static_cast<uint8_t>(first);
  for (uint32_t i = 0; i < count; ++i, ++entry) {
    for (int c = 0; c < 3; ++c) dac_[entry][c] = rgb[3 * i + c] & kSixBits;
  }
  // Leaves the DAC as a program would by writing the block through the ports: the next data write
  // starts with red of the following entry.
  dacWriteIndex_ = entry;
  dacWriteComponent_ = 0;
  dacLastWasRead_ = false;
  Touch();
}

void Vga::BiosReadDacBlock(uint16_t first, uint16_t count, uint8_t* rgb) {
  if (rgb == nullptr) return;
  uint8_t entry = static_cast<uint8_t>(first);
  for (uint32_t i = 0; i < count; ++i, ++entry) {
    for (int c = 0; c < 3; ++c) rgb[3 * i + c] = dac_[entry][c];
  }
  // The read side moves on in the same way, so port reads continue after the block.
  dacReadIndex_ = entry;
  dacReadComponent_ = 0;
  dacLastWasRead_ = true;
}

// --- I/O ports ---

uint8_t Vga::PortIn(uint16_t port, int64_t nowNs) {
  switch (port) {
    case kAttributePort:
      return static_cast<uint8_t>(attributeIndex_ |
                                  (displayEnabled_ ? kAttributeDisplayEnable : 0));
    case kAttributeReadPort:
      return AttributeRead();
    case kMiscOutputWritePort:
      return 0x00;  // input status 0: no retrace interrupt pending
    case kSequencerIndexPort:
      return seqIndex_;
    case kSequencerDataPort:
      return seqIndex_ < seq_.size() ? seq_[seqIndex_] : kNoDevice;
    case kDacReadIndexPort:
      // Tells which side of the DAC was set up last: 0x00 for reading, 0x03 for writing.
      return dacLastWasRead_ ? 0x00 : 0x03;
    case kDacWriteIndexPort:
      return dacWriteIndex_;
    case kDacDataPort:
      return DacDataRead();
    case kMiscOutputReadPort:
      return miscOutput_;
    case kGcIndexPort:
      return gcIndex_;
    case kGcDataPort:
      return gcIndex_ < gc_.size() ? gc_[gcIndex_] : kNoDevice;
    case kCrtcIndexPort:
      return crtcIndex_;
    case kCrtcDataPort:
      return crtcIndex_ < crtc_.size() ? crtc_[crtcIndex_] : kNoDevice;
    case kInputStatusPort:
      return InputStatus(nowNs);
    default:
      return kNoDevice;
  }
}

void Vga::PortOut(uint16_t port, uint8_t value) {
  switch (port) {
    case kAttributePort:
      AttributeWrite(value);
      break;
    case kMiscOutputWritePort:
      // Timing goes by the mode alone and does not look at this value.
      miscOutput_ = value;
      break;
    case kSequencerIndexPort:
      seqIndex_ = value;
      break;
    case kSequencerDataPort:
      SequencerWrite(value);
      break;
    case kDacReadIndexPort:
      dacReadIndex_ = value;
      // The next data read starts with red, even if the previous entry was only partly read.
      dacReadComponent_ = 0;
      dacLastWasRead_ = true;
      break;
    case kDacWriteIndexPort:
      dacWriteIndex_ = value;
      dacWriteComponent_ = 0;
      dacLastWasRead_ = false;
      break;
    case kDacDataPort:
      DacDataWrite(value);
      break;
    case kGcIndexPort:
      gcIndex_ = value;
      break;
    case kGcDataPort:
      GraphicsControllerWrite(value);
      break;
    case kCrtcIndexPort:
      crtcIndex_ = value;
      break;
    case kCrtcDataPort:
      CrtcWrite(value);
      break;
    default:
      break;
  }
}

uint8_t Vga::InputStatus(int64_t nowNs) {
  // Reading the status makes the next attribute port write an index. Programs rely on this to get
  // the index/data toggle into a known state.
  attributeFlipFlopData_ = false;
  const DisplayTiming timing = Timing();
  const int64_t clocks = ClocksAfter(nowNs - epochNs_);
  const int64_t line = (clocks / kClocksPerLine) % timing.totalLines;
  // Blanked covers the end of each line as well as the lines below the picture, while the retrace
  // bit is set only for the few lines from vsyncStart.
  const bool blanked =
      clocks % kClocksPerLine >= kActiveClocksPerLine || line >= timing.activeLines;
  const bool retrace = line >= timing.vsyncStart && line < timing.vsyncStart + kVsyncLines;
  NoteStatusRead(retrace);
  return static_cast<uint8_t>((retrace ? kVerticalRetraceBit : 0) |
                              (blanked ? kDisplayBlankedBit : 0));
}

// Counts a wait only when a poll sees retrace after one that did not, so a loop polling many times
// within one retrace adds 1. The frame counts as presented only if generation_ has changed since
// the previous wait.
void Vga::NoteStatusRead(bool retrace) {
  if (retrace && !statusSawRetrace_) {
    ++retraceWaits_;
    if (generation_ != generationAtWait_) ++framesPresented_;
    generationAtWait_ = generation_;
  }
  statusSawRetrace_ = retrace;
}

void Vga::AttributeWrite(uint8_t value) {
  // One port takes index and data in turn. The index write also carries the display enable bit,
  // which is split off here and put back by PortIn.
  if (!attributeFlipFlopData_) {
    attributeIndex_ = value & kAttributeIndexMask;
    const bool enabled = (value & kAttributeDisplayEnable) != 0;
    // Selecting a register without changing the enable bit does not alter the picture, so it must
    // not count as a change.
    if (enabled != displayEnabled_) {
      displayEnabled_ = enabled;
      Touch();
    }
    attributeFlipFlopData_ = true;
    return;
  }
  attributeFlipFlopData_ = false;
  // An index above 0x14 still uses up the data write, so the toggle stays in step, but stores
  // nothing.
  if (attributeIndex_ < kAttributePaletteCount) {
    attributePalette_[attributeIndex_] = value & kSixBits;
    Touch();
  } else if (attributeIndex_ <= kAttributeLastRegister) {
    attributeOther_[attributeIndex_ - kAttributePaletteCount] = value;
    Touch();
  }
}

uint8_t Vga::AttributeRead() const {
  if (attributeIndex_ < kAttributePaletteCount) return attributePalette_[attributeIndex_];
  if (attributeIndex_ <= kAttributeLastRegister) {
    return attributeOther_[attributeIndex_ - kAttributePaletteCount];
  }
  return kNoDevice;
}

void Vga::DacDataWrite(uint8_t value) {
  // The DAC gathers red and green and changes the entry when blue arrives, as the chip does.
  dacWriteLatch_[dacWriteComponent_] = value & kSixBits;
  // The component goes back to 0 whenever an index is set for writing, so a colour cut off after
  // red or green never reaches the table.
  if (++dacWriteComponent_ < 3) return;
  dac_[dacWriteIndex_] = dacWriteLatch_;
  Touch();
  dacWriteComponent_ = 0;
  ++dacWriteIndex_;  // 255 wraps to 0
}

// Has its own index and component, so reading does not disturb a write in progress.
uint8_t Vga::DacDataRead() {
  const uint8_t component = dac_[dacReadIndex_][dacReadComponent_];
  if (++dacReadComponent_ == 3) {
    dacReadComponent_ = 0;
    ++dacReadIndex_;
  }
  return component;
}

// No Touch here: these registers steer later memory accesses, and those report their own changes.
void Vga::SequencerWrite(uint8_t value) {
  if (seqIndex_ < seq_.size()) seq_[seqIndex_] = value;
}

void Vga::GraphicsControllerWrite(uint8_t value) {
  if (gcIndex_ < gc_.size()) gc_[gcIndex_] = value;
}

void Vga::CrtcWrite(uint8_t value) {
  if (crtcIndex_ >= crtc_.size()) return;
  const uint8_t before = crtc_[crtcIndex_];
  crtc_[crtcIndex_] = value;
  // Only cursor registers show at once. A new start address waits for AdvanceTo, which takes it up
  // at a retrace and reports it then. Rewriting the same cursor position is not a change.
  const bool cursorRegister = crtcIndex_ == kCrtcCursorStart || crtcIndex_ == kCrtcCursorHigh ||
                              crtcIndex_ == kCrtcCursorLow;
  if (cursorRegister && before != value) Touch();
}

// --- the A000h window ---

uint32_t Vga::PackedAddress(uint16_t offset) const {
  // The bank register has more bits than 512 KB need: the high ones are not decoded.
  return (uint32_t{bank_} * kBankSize + offset) & kAddressMask;
}

// The planar mode does not use the bank: 65,536 offsets of four planes reach 256 KB. In text mode
// the window reads 0xFF and ignores writes.
uint8_t Vga::WindowRead(uint16_t offset) {
  if (mode_ == VideoMode::kPlanar640x480) return PlanarRead(offset);
  if (IsPacked(mode_)) return memory_[PackedAddress(offset)];
  return kNoDevice;
}

void Vga::WindowWrite(uint16_t offset, uint8_t value) {
  if (mode_ == VideoMode::kPlanar640x480) {
    PlanarWrite(offset, value);
  } else if (IsPacked(mode_)) {
    memory_[PackedAddress(offset)] = value;
    Touch();
  }
}

uint8_t Vga::PlanarRead(uint16_t offset) {
  const uint8_t* cell = &memory_[4 * uint32_t{offset}];
  // The latches are filled in both read modes, since PlanarWrite takes its old pixels from them.
  for (int p = 0; p < 4; ++p) latches_[p] = cell[p];
  if ((gc_[kGcMode] & kGcReadModeBit) == 0) return latches_[gc_[kGcReadMap] & 3];
  // Colour compare: a bit is set where every plane that is cared about matches the compare colour.
  const uint32_t cared = kPlanesOf[gc_[kGcColourDontCare] & 0x0F];
  // A word holds eight pixels in four planes. With compare colour 5 and only plane 0 cared about,
  // a pixel of colour 7 matches too, as bit 0 is set in both.
  const uint32_t differs = (LoadPlanes(cell) ^ kPlanesOf[gc_[kGcColourCompare] & 0x0F]) & cared;
  // Folds the four plane bytes into the lowest one, so a pixel's bit is set if any cared-for plane
  // differs; the inversion then turns it into a match.
  const auto anyDiffers =
      static_cast<uint8_t>(differs | (differs >> 8) | (differs >> 16) | (differs >> 24));
  return static_cast<uint8_t>(~anyDiffers);
}

// Works in stages: the write mode forms data for the four planes, the bit mask chooses per pixel
// between data and latches, and the map mask chooses which planes are stored.
void Vga::PlanarWrite(uint16_t offset, uint8_t value) {
  const uint32_t latch = LoadPlanes(latches_.data());
  const uint8_t rotate = gc_[kGcRotate];
  uint8_t bitMask = gc_[kGcBitMask];
  uint32_t data;
  switch (gc_[kGcMode] & kGcWriteModeBits) {
    case 0: {
      const uint32_t enabled = kPlanesOf[gc_[kGcEnableSetReset] & 0x0F];
      // Planes enabled for set/reset get a solid 0 or 1 from that register; the others get the
      // rotated byte.
      data = ((RotateRight(value, rotate) * kEveryPlane) & ~enabled) |
             (kPlanesOf[gc_[kGcSetReset] & 0x0F] & enabled);
      data = ApplyFunction(data, latch, rotate);
      break;
    }
    case 1:
      // Copies the latched cell whole, ignoring the written value and the bit mask: a read at one
      // offset and a write at another moves eight pixels.
      data = latch;
      bitMask = 0xFF;
      break;
    case 2:
      // The low four bits of the value are a colour for the pixels the bit mask selects.
      data = ApplyFunction(kPlanesOf[value & 0x0F], latch, rotate);
      break;
    default:
      // Here the written byte is a pixel pattern that narrows the bit mask, and the colour comes
      // from set/reset.
      bitMask &= RotateRight(value, rotate);
      data = ApplyFunction(kPlanesOf[gc_[kGcSetReset] & 0x0F], latch, rotate);
      break;
  }
  const uint32_t fromData = bitMask * kEveryPlane;
  // Masked-out pixels come from the latches, not from memory, so a program has to read the cell
  // first to keep them. In write mode 2 with value 4, mask 0x80 and empty latches, the result is
  // 0x00800000: only the leftmost pixel, in plane 2.
  const uint32_t result = (data & fromData) | (latch & ~fromData);
  const uint32_t planes = kPlanesOf[seq_[kSeqMapMask] & 0x0F];
  uint8_t* cell = &memory_[4 * uint32_t{offset}];
  // Planes outside the map mask keep what memory holds, whatever the latches contain.
  StorePlanes(cell, (LoadPlanes(cell) & ~planes) | (result & planes));
  Touch();
}

// --- the Super VGA extension ---

void Vga::SetBank(uint8_t bank) {
  // Moves only the window, not the picture, so there is nothing to report.
  bank_ = bank;
}

void Vga::SetStartBit16(bool set) {
  // Takes effect on the picture at the next retrace that AdvanceTo handles, like the start
  // registers.
  startBit16_ = set;
}

// --- the display clock ---

DisplayTiming Vga::Timing() const {
  const bool lines480 = mode_ == VideoMode::kPlanar640x480 || mode_ == VideoMode::kPacked640x480;
  return lines480 ? k480LineTiming : k400LineTiming;
}

// Unlike InputStatus, this has no side effects: the attribute toggle and the wait counters stay as
// they are.
bool Vga::InRetrace(int64_t nowNs) const {
  const DisplayTiming timing = Timing();
  const int64_t line = (ClocksAfter(nowNs - epochNs_) / kClocksPerLine) % timing.totalLines;
  return line >= timing.vsyncStart && line < timing.vsyncStart + kVsyncLines;
}

uint64_t Vga::RetracesBegunBy(int64_t nowNs) const {
  if (nowNs < epochNs_) return 0;
  const DisplayTiming timing = Timing();
  const int64_t clocks = ClocksAfter(nowNs - epochNs_);
  const int64_t firstPulse = int64_t{timing.vsyncStart} * kClocksPerLine;
  if (clocks < firstPulse) return 0;
  const int64_t frameClocks = int64_t{timing.totalLines} * kClocksPerLine;
  return static_cast<uint64_t>((clocks - firstPulse) / frameClocks) + 1;
}

void Vga::AdvanceTo(int64_t nowNs) {
  const uint64_t begun = RetracesBegunBy(nowNs);
  // A time that is earlier or brings no new retrace changes nothing, so repeated calls do not
  // count twice.
  if (begun <= vsyncsInMode_) return;
  frames_ += begun - vsyncsInMode_;
  vsyncsInMode_ = begun;
  // When several retraces have passed since the last call, they are all counted, but the start
  // address is taken once, with its present value.
  const uint32_t start = DisplayStart();
  if (start != latchedStart_) {
    latchedStart_ = start;
    Touch();
  }
}

int64_t Vga::NextRetraceStart(int64_t nowNs) const {
  const DisplayTiming timing = Timing();
  const auto next = static_cast<int64_t>(RetracesBegunBy(nowNs));
  const int64_t clocks = (next * timing.totalLines + timing.vsyncStart) * int64_t{kClocksPerLine};
  return epochNs_ + NanosecondsUntil(clocks);
}

// --- state the scan-out reads ---

uint32_t Vga::DisplayStart() const {
  // The start as the registers now ask for it; latchedStart_ holds the one taken at the last
  // handled retrace.
  return (startBit16_ ? 0x10000u : 0u) | (uint32_t{crtc_[kCrtcStartHigh]} << 8) |
         crtc_[kCrtcStartLow];
}

uint16_t Vga::CursorLocation() const {
  return static_cast<uint16_t>((crtc_[kCrtcCursorHigh] << 8) | crtc_[kCrtcCursorLow]);
}

bool Vga::CursorShown() const {
  return (crtc_[kCrtcCursorStart] & kCursorOffBit) == 0;
}

}  // namespace pc
