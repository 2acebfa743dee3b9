#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "contents/contents_screen.h"
#include "support/screen_text.h"
#include "ui/options_panel.h"

namespace tl2 {
namespace {

using testing::ColoursIn;
using testing::TextLineAt;

constexpr int kEntryColour = 13;
constexpr int kHeaderColour = 4;
// The rows of the page area under the panel's controls.
constexpr int kBelowControls = 240;
constexpr int kPageAreaBottom = 414;

// A text line as the panel shows it: where its first character's cell starts, its colour, and
// what it reads (code page 437).
struct ShownLine {
  int x;
  int y;
  int colour;
  std::string text;
};

// The credits drawn over the demo magazine's contents screen, read back from the screen's pixels.
class CreditsTest : public testing::ContentsScreenTest {
 protected:
  void DrawPanel() {
    Records().mouse.mouseAbsent = 1;
    OptionsPanel panel;
    DrawOptionsPanel(panel);
  }
  const pc::Vga& vga() { return machine().vga; }
};

TEST_F(CreditsTest, ThePanelShowsEachLineAtItsPlaceInItsColour) {
  const ShownLine lines[] = {
      {208, 260, kEntryColour, "K\x90SZ\xA1TIK: BAGOLY & SUSZTER"},
      {176, 280, kEntryColour,
       "Az \xA3js\xA0g k\x82sz\xA1t\x82s\x82"
       "ben seg\xA1tettek:"},
      {56, 300, kHeaderColour,
       "KVARK, RETEK, CSIGA, PACA, KOBAK, ZOKNI, TAPIR, MOKUS, BRUMI, PIXEL"},
      {256, 340, kEntryColour, "K\x94SZ\x94NJ\x81K!"},
      {256, 360, kEntryColour, "1995.09.04"},
  };
  DrawPanel();
  for (const ShownLine& line : lines) {
    SCOPED_TRACE(line.text);
    // Read from the screen's left edge: blank cells up to the line, then its glyphs.
    EXPECT_EQ(TextLineAt(vga(), 0, line.y), std::string(line.x / 8, ' ') + line.text);
    EXPECT_EQ(ColoursIn(vga(), 0, line.y, 639, line.y + 7), std::set<int>{line.colour});
  }
  // Below the controls nothing else is drawn: no line twice, none at a second place.
  for (int y = kBelowControls; y <= kPageAreaBottom; ++y) {
    const bool inALine = std::any_of(std::begin(lines), std::end(lines),
                                     [y](const ShownLine& l) { return y >= l.y && y < l.y + 8; });
    if (inALine) continue;
    EXPECT_TRUE(ColoursIn(vga(), 0, y, 639, y).empty()) << "row " << y;
  }
}

}  // namespace
}  // namespace tl2
