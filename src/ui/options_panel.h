// The options panel: three sliders (music volume, mixing rate, text brightness), the module and
// pointer switches and the credits, drawn over the page area and run by a loop of their own until
// the options button or F1 is used again. Every change takes effect at once.
#pragma once

#include <array>
#include <cstdint>

namespace tl2 {

// What the panel keeps while it runs: the top row of each knob and entry 13 as last read or
// written (its red is the brightness level the configuration saves).
struct OptionsPanel {
  int volumeKnobRow = 0;
  int mixKnobRow = 0;
  int levelKnobRow = 0;
  std::array<uint8_t, 3> level{};
};

// The panel from the first drawing to its leaving. The caller hides the pointer before, shows it
// after and draws the contents page again.
void RunOptionsPanel();

// The steps RunOptionsPanel takes, in this order.
void DrawOptionsPanel(OptionsPanel& panel);
// One pass of the loop (a drag runs inside it until the button goes up); false once the panel is
// to be left.
bool OptionsPanelPass(OptionsPanel& panel);
void LeaveOptionsPanel(const OptionsPanel& panel);

}  // namespace tl2
