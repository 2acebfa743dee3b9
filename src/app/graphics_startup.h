// The graphics phase of the start: from the faded-out text screen to the first contents page, with
// the card choice of a first start and the stored brightness of the running text.
#pragma once

#include <cstdint>
#include <string_view>

namespace tl2 {

// Said on the text screen when the linked-in graphics driver cannot be registered.
inline constexpr std::string_view kDriverFailedMessage =
    "A GRAFIKUS BGI DRIVER NEM INICIALIZALHATO! HELP! ERROR! WARNING!";
// Said on the text screen when the chosen card could not be installed.
inline constexpr std::string_view kCardFailedMessage =
    "Nem sikerult a k\xa0rty\xa0"
    "dat install\xa0lni! Prob\xa0lkozz m\xa0ssal!";
inline constexpr int kDriverFailedExitCode = 1;

// From the fade of the text screen to the running contents screen. Never returns: the program ends
// through pc::EndProgram.
[[noreturn]] void RunGraphicsStartup();
// The card selection screen of a first start: videoCard := the index of the first card key read.
void CardSelection();
// The interface picture's header and bar with contents page 1, faded in.
void PrepareMainScreen();

}  // namespace tl2
