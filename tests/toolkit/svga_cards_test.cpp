/*
 * Checks the table of SVGA cards and the operations that depend on the chosen row: setting the
 * 256-colour mode, switching 64 KB banks and moving the display start. A card index goes into
 * pictureParams, SetCard turns it into the current row, and the later calls work with that row, so
 * ChooseCard keeps this order. Results are read from the simulated VGA as well as from the
 * records, since the two could disagree.
 */
#include "toolkit/svga_cards.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "platform/services.h"
#include "records/records.h"
#include "support/test_machine.h"

namespace tl2 {
namespace {

constexpr uint16_t kWindowProbe = 0x1234;

class SvgaCardsTest : public testing::MachineTest {
 protected:
  void ChooseCard(uint16_t card) {
    Records().pictureParams.cardIndex = card;
    SetCard();
    SetMode256();
  }
  const pc::Vga& vga() { return machine().vga; }
};

TEST_F(SvgaCardsTest, TableListsTheCardsWithTheirSelectionKeys) {
  const auto& table = CardTable();
  EXPECT_EQ(table[0].name, "AHEAD type A");
  EXPECT_EQ(table[2].name, "ATI 28800 & +");
  EXPECT_EQ(table[18].name, "S3");
  EXPECT_EQ(table[24].name, "VESA /SLOW/");
  std::set<char> keys;
  for (const CardRow& row : table) {
    if (row.key != '\0') {
      EXPECT_TRUE(keys.insert(row.key).second) << row.key;
    }
  }
  // Every row but one has a key. Index 8 is the number that no key gives, as the letters go from h
  // = 7 to j = 9.
  EXPECT_EQ(keys.size(), 24u);
  EXPECT_EQ(table[kDefaultCard].key, '\0');

  // a..h give 0..7, j..v give 9..21, x 22, y 23, i 24; w, z and capitals give nothing.
  for (char k = 'a'; k <= 'h'; ++k) EXPECT_EQ(CardForKey(k), k - 'a');
  for (char k = 'j'; k <= 'v'; ++k) EXPECT_EQ(CardForKey(k), k - 'j' + 9);
  EXPECT_EQ(CardForKey('x'), 22);
  EXPECT_EQ(CardForKey('y'), 23);
  EXPECT_EQ(CardForKey('i'), 24);
  for (char k : {'w', 'z', 'A', 'I', '\0', '1'}) EXPECT_EQ(CardForKey(k), -1) << int{k};
}

TEST_F(SvgaCardsTest, EveryRowSetsThe640x480x256ModeByItsOwnNumber) {
  for (uint16_t card = 0; card < kCardCount; ++card) {
    const CardRow& row = CardTable()[card];
    // Leaves the 256-colour mode first, so that a row which sets nothing cannot pass on the mode
    // of the row before it.
    pc::BiosSetVideoMode(0x12);
    ChooseCard(card);
    EXPECT_EQ(vga().Mode(), pc::VideoMode::kPacked640x480) << card;
    if (row.modeSetBy == ModeSetBy::kVesa) {
      EXPECT_EQ(vga().VesaMode(), row.mode) << card;
    } else {
      EXPECT_EQ(vga().BiosMode(), row.mode) << card;
    }
    EXPECT_FALSE(Records().svga.cardInstallFailed);
  }
  EXPECT_EQ(CardTable()[18].mode, 0x65);
  EXPECT_EQ(CardTable()[24].mode, 0x101);
}

TEST_F(SvgaCardsTest, EveryBankedRowMakesTheWindowReachTheSelectedBank) {
  for (uint16_t card = 0; card < kVesaCard; ++card) {
    ChooseCard(card);
    // The order goes both up and down. Bank 4 is the last one a 640 × 480 screen reaches, as 4 ×
    // 65,536 = 262,144 is below 307,200.
    for (uint8_t bank : {3, 0, 4, 1}) {
      SelectBank(bank);
      EXPECT_EQ(Records().svga.CurrentBank, bank);
      // Different for every card and bank, never 0 and at most 23 × 8 + 4 + 1 = 189, so a write
      // that landed in another bank, or a value left by an earlier card, is noticed.
      const auto value = static_cast<uint8_t>(card * 8 + bank + 1);
      pc::VideoWrite(kWindowProbe, value);
      EXPECT_EQ(vga().Memory()[bank * 65536u + kWindowProbe], value) << card << "/" << int{bank};
      EXPECT_EQ(pc::VideoRead(kWindowProbe), value);
    }
  }
}

TEST_F(SvgaCardsTest, NextBankAfter255SelectsBankZero) {
  ChooseCard(21);
  SelectBank(4);
  // Changes the record only; the card itself stays on bank 4. NextBank must wrap 255 to 0 and also
  // switch the card, which a start from bank 0 would not show.
  Records().svga.CurrentBank = kNoBankSelected;
  NextBank();
  EXPECT_EQ(Records().svga.CurrentBank, 0);
  EXPECT_EQ(pc::SvgaBank(), 0);
  NextBank();
  EXPECT_EQ(pc::SvgaBank(), 1);
}

TEST_F(SvgaCardsTest, DisplayStartIsSeventeenBitsThroughTheCrtcAndTheCard) {
  ChooseCard(7);
  SetDisplayStart(0xBEEF);
  EXPECT_EQ(GetDisplayStart(), 0xBEEF);
  EXPECT_EQ(vga().Crtc(0x0C), 0xBE);
  EXPECT_EQ(vga().Crtc(0x0D), 0xEF);
  ToggleStartBit16();
  EXPECT_EQ(vga().DisplayStart(), 0x1BEEFu);
  EXPECT_EQ(GetDisplayStart(), 0xBEEF) << "the CRTC holds only the low 16 bits";
  ToggleStartBit16();
  EXPECT_EQ(vga().DisplayStart(), 0xBEEFu);
}

TEST_F(SvgaCardsTest, VesaCardHasNoBanksAndNoStartBit) {
  ChooseCard(kVesaCard);
  SelectBank(3);
  NextBank();
  EXPECT_EQ(pc::SvgaBank(), 0);
  // The window still shows the first 64 KB after SelectBank(3), so the byte lands at the probe
  // offset itself and not 3 × 65,536 further on.
  pc::VideoWrite(kWindowProbe, 77);
  EXPECT_EQ(vga().Memory()[kWindowProbe], 77);
  ToggleStartBit16();
  EXPECT_FALSE(pc::SvgaStartBit16());
  SetDisplayStart(160);
  EXPECT_EQ(vga().DisplayStart(), 160u);
}

TEST_F(SvgaCardsTest, CardIndexOutsideTheTableIsTakenAsTheDefaultRow) {
  // 25 is the first index past the table, 300 no longer fits in a byte, and FFFFh is the largest
  // value the field can hold.
  for (uint16_t card : {25, 300, 0xFFFF}) {
    ChooseCard(card);
    EXPECT_EQ(Records().svga.cardIndex, kDefaultCard);
    EXPECT_EQ(vga().Mode(), pc::VideoMode::kPacked640x480);
  }
}

}  // namespace
}  // namespace tl2
