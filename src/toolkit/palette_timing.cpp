#include "toolkit/palette_timing.h"

#include <algorithm>

#include "platform/services.h"
#include "platform/vga_ports.h"
#include "records/records.h"

namespace tl2 {
namespace {

constexpr int kAttributeColours = 16;
constexpr uint32_t kFullCountDown = 65536;
// A fade ends in the first pass in which this many entries were already at their target.
constexpr int kSettledToStop = 255;

PaletteRecords& Palettes() {
  return Records().palette;
}

// One pass of FadeToBlack over the DAC, which the index written before has pointed at entry 0.
void WriteDarkeningPass(const Palette& work) {
  pc::PortOut(pc::kDacWriteIndexPort, 0);
  WaitVerticalRetrace();
  for (int i = 0; i < kPaletteBytes; i += 3) {
    pc::PortOut(pc::kDacDataPort, work[i]);
    BusyDelay(Palettes().FadeDelay);
    pc::PortOut(pc::kDacDataPort, work[i + 1]);
    pc::PortOut(pc::kDacDataPort, work[i + 2]);
  }
}

// Lowers every lit component by one; false when all of them are dark.
bool Darken(Palette& work) {
  bool anyLit = false;
  for (uint8_t& c : work) {
    if (c > 0) --c;
    anyLit = anyLit || c > 0;
  }
  return anyLit;
}

// Writes one entry's working components and moves each a step towards its target; true when
// none of the three had to move.
bool WriteRisingEntry(uint8_t* work, const uint8_t* target) {
  bool settled = true;
  for (int c = 0; c < 3; ++c) {
    pc::PortOut(pc::kDacDataPort, work[c]);
    if (work[c] != target[c]) {
      ++work[c];
      settled = false;
    }
  }
  return settled;
}

// One pass of FadeInPalette; false once the fade has to stop (in the middle of the pass).
bool WriteRisingPass(Palette& work, const Palette& target) {
  int settledCount = 0;
  for (int i = 0; i < kPaletteBytes; i += 3) {
    if (WriteRisingEntry(&work[i], &target[i])) ++settledCount;
    BusyDelay(Palettes().FadeDelay);
    if (settledCount >= kSettledToStop) return false;
  }
  return true;
}

int FromBcd(uint8_t v) {
  return (v >> 4) * 10 + (v & 0x0F);
}
uint8_t ToBcd(int v) {
  return static_cast<uint8_t>(((v / 10) << 4) | (v % 10));
}

// The clock time `wait` (BCD) seconds after `now`, with the carries into minute and hour.
pc::BcdTime AddSeconds(pc::BcdTime now, uint8_t wait) {
  int second = FromBcd(now.seconds) + FromBcd(wait);
  int minute = FromBcd(now.minutes);
  int hour = FromBcd(now.hours);
  // The wait is meant to stay below a minute and a half; a longer one still finds a real time.
  while (second >= 60) {
    second -= 60;
    if (++minute == 60) {
      minute = 0;
      if (++hour == 24) hour = 0;
    }
  }
  return {ToBcd(std::min(hour, 23)), ToBcd(std::min(minute, 59)), ToBcd(second)};
}

bool SameTime(const pc::BcdTime& a, const pc::BcdTime& b) {
  return a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds;
}

}  // namespace

void SetDacEntry(uint8_t red, uint8_t green, uint8_t blue, uint8_t entry, uint16_t delayMs) {
  pc::PortOut(pc::kDacWriteIndexPort, entry);
  pc::PortOut(pc::kDacDataPort, red);
  pc::PortOut(pc::kDacDataPort, green);
  pc::PortOut(pc::kDacDataPort, blue);
  if (delayMs != 0) pc::Delay(delayMs);
}

void GetDacEntry(uint8_t entry) {
  pc::PortOut(pc::kDacReadIndexPort, entry);
  for (uint8_t& c : Palettes().LastReadColour) c = pc::PortIn(pc::kDacDataPort);
}

void ReadDacBlock() {
  pc::BiosReadDacBlock(0, kDacEntries, Palettes().PaletteBuffer.data());
}

void WriteDacBlock() {
  pc::BiosWriteDacBlock(0, kDacEntries, Palettes().PaletteBuffer.data());
}

void SavePalette() {
  Palettes().SavedPalette = Palettes().PaletteBuffer;
}

void RestorePalette() {
  Palettes().PaletteBuffer = Palettes().SavedPalette;
}

void FadeToBlack() {
  Palettes().FadeDelay = Records().pictureParams.fadeDelay;
  Palette& work = Palettes().FadeWorkPalette;
  pc::PortOut(pc::kDacReadIndexPort, 0);
  for (uint8_t& c : work) c = pc::PortIn(pc::kDacDataPort);
  do {
    WriteDarkeningPass(work);
  } while (Darken(work));
}

void FadeInPalette() {
  Palettes().FadeDelay = Records().pictureParams.fadeDelay;
  Palette& work = Palettes().FadeWorkPalette;
  work.fill(0);
  // Set once: after entry 255 the DAC's write index wraps to 0 by itself.
  pc::PortOut(pc::kDacWriteIndexPort, 0);
  while (WriteRisingPass(work, Palettes().PaletteBuffer)) WaitVerticalRetrace();
}

void SetIdentityAttributePalette() {
  (void)pc::PortIn(pc::kInputStatusPort);  // the attribute controller expects an index next
  for (int i = 0; i < kAttributeColours; ++i) {
    pc::PortOut(pc::kAttributePort, static_cast<uint8_t>(i));
    pc::PortOut(pc::kAttributePort, static_cast<uint8_t>(i));
  }
  pc::PortOut(pc::kAttributePort, pc::kAttributeDisplayEnable);
}

void WaitVerticalRetrace() {
  while ((pc::PortIn(pc::kInputStatusPort) & pc::kVerticalRetraceBit) == 0) {
  }
}

void BusyDelay(uint16_t count) {
  pc::SpinLoop(count == 0 ? kFullCountDown : count);
}

void WaitSeconds() {
  const pc::BcdTime target = AddSeconds(pc::BiosReadClock(), Records().pictureParams.waitSeconds);
  while (!SameTime(pc::BiosReadClock(), target)) {
  }
}

}  // namespace tl2
