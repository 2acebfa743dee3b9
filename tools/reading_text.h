// Namespace: tl2::kit.
// The magazine's code page 437 text as a reader of today gets it: UTF-8 with the Hungarian letters
// that the code page lacks put back, and escaped for HTML.
#pragma once

#include <string>
#include <string_view>

namespace tl2::kit {

// Code page 437 bytes as UTF-8, each byte the character of its glyph (0 a space). The letters the
// magazine wrote for the ones its code page lacks come back: ô and û are ő and ű, Å is Á, and in
// a word of capitals (two or more, and no small letter but the accented vowels) the accented small
// vowels are capitals too, as in "KETTô" or "HóMSERVER"; so is an í, ó, ú, ő or ű that opens a
// sentence (after ". ", "! " or "? ", or at a line's indented start).
std::string ReadingText(std::string_view cp437);

// `utf8` with &, <, > and " written as HTML's character references.
std::string HtmlEscaped(std::string_view utf8);

}  // namespace tl2::kit
