/*
 * Builds the credit lines one at a time, by number, as text with a position and colour. Every line
 * starts at the same x, so leading spaces in the text do the centring, and each non-empty text
 * passes through Cp437FromTableText before it is returned.
 */
#include "ui/credits.h"

#include <array>
#include <string_view>

#include "archive/catalogue_table.h"
#include "toolkit/colour_roles.h"

namespace tl2 {
namespace {

constexpr int16_t kCreditsX = 32;

// The two editors, and the ten who helped: the handles that sign the contents lines.
constexpr std::array<std::string_view, 2> kEditors = {"BAGOLY", "SUSZTER"};
constexpr std::array<std::string_view, 10> kContributors = {
    "KVARK", "RETEK", "CSIGA", "PACA", "KOBAK", "ZOKNI", "TAPIR", "MOKUS", "BRUMI", "PIXEL"};

std::string EditorsLine() {
  return std::string(22, ' ') + "KÉSZíTIK: " + std::string(kEditors[0]) + " & " +
         std::string(kEditors[1]);
}

// The comma goes before each name but the first, so the list can grow without a stray separator; a
// longer list also widens the line.
std::string ContributorsLine() {
  std::string line(3, ' ');
  for (size_t i = 0; i < kContributors.size(); ++i) {
    if (i > 0) line += ", ";
    line += kContributors[i];
  }
  return line + " ";
}

}  // namespace

CreditLine Credit(int line) {
  switch (line) {
    case 1:
      return {kCreditsX, 260, kEntryColour, Cp437FromTableText(EditorsLine())};
    case 2:
      return {kCreditsX, 280, kEntryColour,
              Cp437FromTableText("                  Az újság készítésében segítettek:")};
    case 3:
      return {kCreditsX, 300, kHeaderColour, Cp437FromTableText(ContributorsLine())};
    case 4:
      return {kCreditsX, 340, kEntryColour,
              Cp437FromTableText("                            KöSZöNJüK!          ")};
    case 5:
      return {kCreditsX, 360, kEntryColour,
              Cp437FromTableText("                            1995.09.04          ")};
    // A number outside 1..5 gives empty text at row 0, so drawing it shows nothing.
    default:
      return {kCreditsX, 0, kEntryColour, {}};
  }
}

}  // namespace tl2
