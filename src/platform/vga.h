// The emulated video card: a VGA with a Super VGA extension and 512 KB of video memory.
//
// Memory is kept as the hardware does: a linear array in which byte 4·o + p is byte o of plane p.
// The planar 16-colour mode reaches it through the graphics controller (latches, write modes,
// bit mask, map mask); the 256-colour modes reach it linearly through a 64 KB window at A000h,
// moved by the bank number; text mode keeps characters in plane 0 and attributes in plane 1.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

enum class VideoMode {
  kText80x25,      // BIOS mode 3
  kPlanar640x480,  // BIOS mode 12h, 16 colours in four planes
  kPacked320x200,  // BIOS mode 13h, 256 colours, one byte a pixel
  kPacked640x480,  // Super VGA 640×480 with 256 colours, one byte a pixel, banked window
};

// The display clock of a mode: 25.175 MHz pixel clock, 800 clocks a line.
struct DisplayTiming {
  int totalLines;   // 449 for the 400-line modes (70.09 Hz), 525 for 480 lines (59.94 Hz)
  int activeLines;  // 400 or 480
  int vsyncStart;   // first line of the vertical retrace pulse (two lines long)
};

inline constexpr uint32_t kVideoMemorySize = 512 * 1024;
inline constexpr int64_t kPixelClockHz = 25'175'000;
inline constexpr int kClocksPerLine = 800;
inline constexpr int kVsyncLines = 2;

class Vga {
 public:
  Vga();

  // --- BIOS ---
  // Video BIOS service 00h. Known numbers: 03h, 12h, 13h, and the 640×480×256 mode numbers of the
  // Super VGA chips the magazine knows (the emulated card answers to all of them). A mode set
  // clears video memory, loads the mode's default palette and restarts the display clock at `now`.
  // Returns false (nothing changes) for a mode the card does not have.
  bool SetMode(uint8_t biosMode, int64_t nowNs);
  // VESA function 4F02h: 101h is 640×480×256, as are the chips' own numbers; returns AX (004Fh on
  // success, 014Fh when the mode is not supported).
  uint16_t VesaSetMode(uint16_t mode, int64_t nowNs);
  // Video BIOS service 0Ch in the graphics modes (page 0); pixels outside the mode are ignored.
  void BiosWritePixel(uint8_t colour, uint16_t x, uint16_t y);
  uint8_t BiosReadPixel(uint16_t x, uint16_t y) const;
  // Video BIOS functions 1012h and 1017h: blocks of DAC entries, three 6-bit bytes each.
  void BiosWriteDacBlock(uint16_t first, uint16_t count, const uint8_t* rgb);
  void BiosReadDacBlock(uint16_t first, uint16_t count, uint8_t* rgb);

  // --- I/O ports and the A000h window ---
  uint8_t PortIn(uint16_t port, int64_t nowNs);
  void PortOut(uint16_t port, uint8_t value);
  uint8_t WindowRead(uint16_t offset);
  void WindowWrite(uint16_t offset, uint8_t value);

  // --- the Super VGA extension: a bank for the window, bit 16 of the display start ---
  void SetBank(uint8_t bank);
  uint8_t Bank() const { return bank_; }
  void SetStartBit16(bool set);
  bool StartBit16() const { return startBit16_; }

  // --- the display clock ---
  DisplayTiming Timing() const;
  // True while the vertical retrace pulse is on at `now` (input status bit 3).
  bool InRetrace(int64_t nowNs) const;
  // The clock has moved to `now`: latches the display start at every retrace that began since the
  // last call and counts frames.
  void AdvanceTo(int64_t nowNs);
  // Retraces seen since the machine started (never goes back, also across mode sets).
  uint64_t Frames() const { return frames_; }
  // Emulated time at which the next retrace pulse begins, after `now`.
  int64_t NextRetraceStart(int64_t nowNs) const;
  // Retraces the program has waited for: reads of the input status that found the pulse on where
  // the read before found it off. A loop that waits for the pulse to begin counts once.
  uint64_t RetraceWaits() const { return retraceWaits_; }
  // Those waits that found the picture changed since the wait before: how often the program drew
  // and then waited for the retrace to show it, as an animation presents its frames.
  uint64_t FramesPresented() const { return framesPresented_; }

  // --- state the scan-out reads ---
  VideoMode Mode() const { return mode_; }
  uint8_t BiosMode() const { return biosMode_; }   // the number last set (03h, 12h, 13h, 61h, …)
  uint16_t VesaMode() const { return vesaMode_; }  // 0 unless the mode came from 4F02h
  const std::array<uint8_t, kVideoMemorySize>& Memory() const { return memory_; }
  std::array<uint8_t, kVideoMemorySize>& MutableMemory() { return memory_; }
  const std::array<std::array<uint8_t, 3>, 256>& Dac() const { return dac_; }
  const std::array<uint8_t, 16>& AttributePalette() const { return attributePalette_; }
  bool DisplayEnabled() const { return displayEnabled_; }  // attribute index bit 20h
  // The 17-bit display start in 4-byte units, as written (CRTC 0Ch/0Dh and bit 16) and as latched
  // by the last retrace (what the scan-out shows).
  uint32_t DisplayStart() const;
  uint32_t LatchedDisplayStart() const { return latchedStart_; }
  // Text cursor: CRTC 0Eh/0Fh location and whether it is shown (CRTC 0Ah bit 5 clear).
  uint16_t CursorLocation() const;
  bool CursorShown() const;
  // Bumped by every change that can alter the picture (memory, palette, start, mode).
  uint64_t Generation() const { return generation_; }
  // The mode's default palette, shown: what a mode set would load, without clearing the screen.
  void ShowDefaultPalette();
  // For writers that change memory directly (the text console's cells).
  void MarkDirty() { Touch(); }

  // Register files, for tests and the snapshot.
  uint8_t Crtc(uint8_t index) const { return crtc_[index & 0x3F]; }
  uint8_t GraphicsController(uint8_t index) const { return gc_[index & 0x0F]; }
  uint8_t Sequencer(uint8_t index) const { return seq_[index & 0x07]; }
  uint8_t Latch(int plane) const { return latches_[plane & 3]; }
  uint8_t DacWriteIndex() const { return dacWriteIndex_; }
  uint8_t DacReadIndex() const { return dacReadIndex_; }

 private:
  void ClearMemory();
  void LoadDefaultPalette();
  void PlanarWrite(uint16_t offset, uint8_t value);
  uint8_t PlanarRead(uint16_t offset);
  uint32_t PackedAddress(uint16_t offset) const;
  void Touch() { ++generation_; }
  void ResetForMode(VideoMode mode, uint8_t biosMode, uint16_t vesaMode, int64_t nowNs);
  void ResetRegisters(VideoMode mode);
  uint8_t InputStatus(int64_t nowNs);
  void NoteStatusRead(bool retrace);
  void AttributeWrite(uint8_t value);
  uint8_t AttributeRead() const;
  void DacDataWrite(uint8_t value);
  uint8_t DacDataRead();
  void SequencerWrite(uint8_t value);
  void GraphicsControllerWrite(uint8_t value);
  void CrtcWrite(uint8_t value);
  // Retrace pulses that have begun at or before `nowNs` on the current mode's display clock.
  uint64_t RetracesBegunBy(int64_t nowNs) const;

  std::array<uint8_t, kVideoMemorySize> memory_{};
  VideoMode mode_ = VideoMode::kText80x25;
  uint8_t biosMode_ = 3;
  uint16_t vesaMode_ = 0;

  std::array<std::array<uint8_t, 3>, 256> dac_{};
  uint8_t dacWriteIndex_ = 0;
  uint8_t dacWriteComponent_ = 0;
  std::array<uint8_t, 3> dacWriteLatch_{};
  uint8_t dacReadIndex_ = 0;
  uint8_t dacReadComponent_ = 0;
  bool dacLastWasRead_ = false;

  std::array<uint8_t, 16> attributePalette_{};
  std::array<uint8_t, 5> attributeOther_{};  // registers 10h–14h
  uint8_t attributeIndex_ = 0;
  bool attributeFlipFlopData_ = false;
  bool displayEnabled_ = true;

  std::array<uint8_t, 64> crtc_{};
  uint8_t crtcIndex_ = 0;
  std::array<uint8_t, 16> gc_{};
  uint8_t gcIndex_ = 0;
  std::array<uint8_t, 8> seq_{};
  uint8_t seqIndex_ = 0;
  std::array<uint8_t, 4> latches_{};
  uint8_t miscOutput_ = 0x63;

  uint8_t bank_ = 0;
  bool startBit16_ = false;
  uint32_t latchedStart_ = 0;

  int64_t epochNs_ = 0;        // when the display clock of the current mode started
  uint64_t vsyncsInMode_ = 0;  // retraces begun since epochNs_, as last counted
  uint64_t frames_ = 0;
  uint64_t generation_ = 1;
  bool statusSawRetrace_ = false;  // what the last read of the input status found
  uint64_t retraceWaits_ = 0;
  uint64_t framesPresented_ = 0;
  uint64_t generationAtWait_ = 0;
};

}  // namespace pc
