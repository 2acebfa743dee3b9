/*
 * Keeps the card table and drives the chosen row. SetCard stores a range-checked row index in the
 * shared SVGA record; the mode, bank and bit 16 routines read it there, so a new choice counts
 * only once SetCard has run. Display-start access goes straight to the CRTC and ignores the row.
 */
#include "toolkit/svga_cards.h"

#include "platform/services.h"
#include "platform/vga_ports.h"
#include "records/records.h"

namespace tl2 {
namespace {

constexpr uint16_t kVesaFailed = 0x01;

constexpr CardRow Bios(std::string_view name, char key, uint16_t mode) {
  return {name, key, ModeSetBy::kBios, mode};
}
constexpr CardRow Vesa(std::string_view name, char key, uint16_t mode) {
  return {name, key, ModeSetBy::kVesa, mode};
}

// A row's position is its card index: kVesaCard is 24, so the VESA row must stay last. Row 8 has
// no key but still takes an index; removing it would shift the later rows.
constexpr std::array<CardRow, kCardCount> kCards = {{
    Bios("AHEAD type A", 'a', 0x61),
    Bios("AHEAD type B", 'b', 0x61),
    Bios("ATI 28800 & +", 'c', 0x62),
    Bios("ATI 18800-1", 'd', 0x62),
    Bios("ATI 18800", 'e', 0x62),
    Bios("AVANCE", 'f', 0x2A),
    Bios("CHIPTECH", 'g', 0x79),
    Bios("CIRRUS", 'h', 0x5F),
    Bios("", '\0', 0x30) /* never listed */,
    Bios("EVEREX", 'j', 0x30),
    Bios("GENOA", 'k', 0x5C),
    Bios("HUALON", 'l', 0x2D),
    Bios("MXIC", 'm', 0x59),
    Bios("NCR", 'n', 0x5F),
    Bios("OAK", 'o', 0x53),
    Bios("PARADISE", 'p', 0x5F),
    Bios("PRIMUS", 'q', 0x2D),
    Bios("REALTEK", 'r', 0x26),
    Vesa("S3", 's', 0x65),
    Bios("TRIDENT", 't', 0x5D),
    Bios("TSENG 3000", 'u', 0x2E),
    Bios("TSENG 4000", 'v', 0x2E),
    Bios("UMC", 'x', 0x5C),
    Bios("WEITEK", 'y', 0x5F),
    Vesa("VESA /SLOW/", 'i', 0x101),
}};

SvgaRecords& Svga() {
  return Records().svga;
}

// Tests the row, not modeSetBy: S3 also sets its mode through VESA, yet still switches banks.
bool IsVesaCard() {
  return Svga().cardIndex == kVesaCard;
}

// The index port selects the register that the data port then reaches, so the order matters.
void WriteCrtc(uint8_t index, uint8_t value) {
  pc::PortOut(pc::kCrtcIndexPort, index);
  pc::PortOut(pc::kCrtcDataPort, value);
}

uint8_t ReadCrtc(uint8_t index) {
  pc::PortOut(pc::kCrtcIndexPort, index);
  return pc::PortIn(pc::kCrtcDataPort);
}

}  // namespace

const std::array<CardRow, kCardCount>& CardTable() {
  return kCards;
}

int CardForKey(char key) {
  // Row 8 has '\0' as its key and would otherwise match.
  if (key == '\0') return -1;
  for (int i = 0; i < kCardCount; ++i) {
    if (kCards[i].key == key) return i;
  }
  return -1;
}

void SetCard() {
  const uint16_t index = Records().pictureParams.cardIndex;
  Svga().cardIndex = index < kCardCount ? index : kDefaultCard;
}

void SetMode256() {
  const CardRow& row = kCards[Svga().cardIndex];
  if (row.modeSetBy == ModeSetBy::kBios) {
    pc::BiosSetVideoMode(static_cast<uint8_t>(row.mode));
    return;
  }
  const uint16_t ax = pc::VesaSetVideoMode(row.mode);
  // AH holds the VESA status: 0x014F gives 1, a failed call.
  if (IsVesaCard() && (ax >> 8) == kVesaFailed) Svga().cardInstallFailed = true;
}

void NextBank() {
  if (IsVesaCard()) return;
  // Every chip's routine, whatever its register, ends in the same effect: the window shows bank b.
  ++Svga().CurrentBank;
  pc::SvgaSetBank(Svga().CurrentBank);
}

void SelectBank(uint8_t bank) {
  // NextBank adds one before switching, so bank 0 is stored as 255 and wraps back to 0.
  Svga().CurrentBank = static_cast<uint8_t>(bank - 1);
  NextBank();
}

uint16_t GetDisplayStart() {
  const uint8_t high = ReadCrtc(pc::kCrtcStartHigh);
  const uint8_t low = ReadCrtc(pc::kCrtcStartLow);
  return static_cast<uint16_t>((high << 8) | low);
}

void SetDisplayStart(uint16_t start) {
  WriteCrtc(pc::kCrtcStartHigh, static_cast<uint8_t>(start >> 8));
  WriteCrtc(pc::kCrtcStartLow, static_cast<uint8_t>(start & 0xFF));
}

void ToggleStartBit16() {
  if (IsVesaCard()) return;
  pc::SvgaToggleStartBit16();
}

}  // namespace tl2
