// Code page 437 and Unicode: the magazine's bytes as UTF-8 for a terminal, and typed or scripted
// UTF-8 back to the bytes the program reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The Unicode character a code page 437 byte stands for (the graphics of 1–31 and 127 included).
char32_t UnicodeFromCp437(uint8_t c);
// The code page 437 byte for a Unicode character, if it has one.
std::optional<uint8_t> Cp437FromUnicode(char32_t u);

// Bytes 0 (as a space), 9, 10 and 13 stay as they are; the rest become their characters.
std::string Utf8FromCp437(std::string_view cp437);
// Characters without a byte become '?'; broken UTF-8 bytes too.
std::string Cp437FromUtf8(std::string_view utf8);

// Decodes one UTF-8 character at `pos`, moving `pos` past it; nullopt (and one byte skipped) for a
// malformed sequence.
std::optional<char32_t> DecodeUtf8(std::string_view utf8, size_t& pos);
void AppendUtf8(std::string& out, char32_t u);

}  // namespace pc
