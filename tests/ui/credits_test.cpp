#include "ui/credits.h"

#include <gtest/gtest.h>

#include <string>

namespace tl2 {
namespace {

TEST(CreditsTest, LinesStandWhereThePanelDrawsThemAndFitTheScreen) {
  const int expectedY[] = {260, 280, 300, 340, 360};
  for (int line = 1; line <= kCreditLineCount; ++line) {
    const CreditLine credit = Credit(line);
    EXPECT_EQ(credit.x, 32) << line;
    EXPECT_EQ(credit.y, expectedY[line - 1]) << line;
    EXPECT_EQ(credit.colour, line == 3 ? 4 : 13) << line;
    EXPECT_LE(credit.x + 8 * static_cast<int>(credit.text.size()), 640) << line;
    EXPECT_EQ(credit.text.find('?'), std::string::npos) << line;
  }
}

TEST(CreditsTest, EditorsAndContributorsFollowTheLayout) {
  const std::string editors = Credit(1).text;
  EXPECT_EQ(editors.rfind(std::string(22, ' ') + "K\x90SZ\xA1TIK: ", 0), 0u);
  EXPECT_NE(editors.find(" & "), std::string::npos);
  const std::string helpers = Credit(3).text;
  EXPECT_EQ(helpers.rfind("   ", 0), 0u);
  EXPECT_EQ(helpers.back(), ' ');
  int commas = 0;
  for (const char c : helpers) commas += c == ',' ? 1 : 0;
  EXPECT_EQ(commas, 9);  // ten names
  EXPECT_EQ(Credit(2).text,
            "                  Az \xA3js\xA0g k\x82sz\xA1t\x82s\x82"
            "ben seg\xA1tettek:");
  EXPECT_EQ(Credit(4).text, "                            K\x94SZ\x94NJ\x81K!          ");
}

}  // namespace
}  // namespace tl2
