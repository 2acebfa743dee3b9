// Without VGA the magazine cannot be shown; it offers instead to write its whole content to the
// current directory.
#pragma once

#include <string_view>

namespace tl2 {

// The offer's texts, as code page 437 bytes.
inline constexpr std::string_view kNoVgaQuestion =
    "VGA not detected! Kit\x94m\x94r\xa1tsem az \xa3js\xa0g tartalm\xa0t? (Y/N)";
inline constexpr std::string_view kUnpackDone =
    "Minden cikk,k\x82p, \x82s utility kirakva! J\xa2 "
    "olvas\xa0st!";
inline constexpr std::string_view kUnpackFarewell =
    "\x90s ne felejtsd el odaadni az \xa3js\xa0got a haverjaidnak!";

// Loads the page table and the catalogue, then writes every article, picture and utility archive,
// one console line per text and archive. A failure ends the program with the run-time error.
void UnpackAll();

// Asks whether to unpack (y or n, lower case only), unpacks on y, and ends the program.
[[noreturn]] void RunNoVgaOffer();

}  // namespace tl2
