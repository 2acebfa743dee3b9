// What the terminal the output goes to can do, as far as the program needs it: clear its screen.
// The answer comes from the terminfo database; a terminal it does not know is taken to be one of
// today's, which all understand the ANSI sequence.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pc {

inline constexpr std::string_view kAnsiClearScreen = "\x1b[H\x1b[2J";

// The bytes that clear the screen of terminal type `term` (the value of TERM, nullptr when
// unset); empty when it cannot clear: TERM unset, empty or "dumb", or an entry without the
// capability.
std::string ClearScreenSequence(const char* term);

// The clear_screen string of a compiled terminfo entry, its padding ("$<5>") taken out; empty
// when the entry has none; nullopt when the bytes are no terminfo entry.
std::optional<std::string> TerminfoClearScreen(std::string_view entry);

}  // namespace pc
