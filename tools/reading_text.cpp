#include "reading_text.h"

#include <cstdint>
#include <vector>

#include "platform/cp437.h"

namespace tl2::kit {
namespace {

// The letters the magazine wrote in place of the ones its code page lacks.
char32_t RestoredLetter(char32_t u) {
  switch (u) {
    case U'ô':
      return U'ő';
    case U'û':
      return U'ű';
    case U'Ô':
      return U'Ő';
    case U'Û':
      return U'Ű';
    case U'Å':
      return U'Á';
    default:
      return u;
  }
}

// The accented small vowels of Hungarian and their capitals.
char32_t AccentedCapital(char32_t u) {
  switch (u) {
    case U'á':
      return U'Á';
    case U'é':
      return U'É';
    case U'í':
      return U'Í';
    case U'ó':
      return U'Ó';
    case U'ö':
      return U'Ö';
    case U'ő':
      return U'Ő';
    case U'ú':
      return U'Ú';
    case U'ü':
      return U'Ü';
    case U'ű':
      return U'Ű';
    default:
      return 0;
  }
}

bool IsCapital(char32_t u) {
  return (u >= U'A' && u <= U'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7) || u == U'Ő' ||
         u == U'Ű';
}

bool IsSmall(char32_t u) {
  return (u >= U'a' && u <= U'z') || (u >= 0xDF && u <= 0xFF && u != 0xF7) || u == U'ő' ||
         u == U'ű';
}

bool IsLetter(char32_t u) {
  return IsCapital(u) || IsSmall(u);
}

// Capitals the word [begin, end) is written in, if it is a word of capitals.
void RaiseWordOfCapitals(std::vector<char32_t>& text, size_t begin, size_t end) {
  int capitals = 0;
  for (size_t i = begin; i < end; ++i) {
    if (IsCapital(text[i])) {
      ++capitals;
    } else if (AccentedCapital(text[i]) == 0) {
      return;
    }
  }
  if (capitals < 2) return;
  for (size_t i = begin; i < end; ++i) {
    if (const char32_t capital = AccentedCapital(text[i]); capital != 0) text[i] = capital;
  }
}

// The small vowels whose capitals code page 437 lacks.
bool LacksCapital(char32_t u) {
  return u == U'í' || u == U'ó' || u == U'ú' || u == U'ő' || u == U'ű';
}

// A word opens a sentence after a full stop, "!" or "?" and a blank, or at the indented start of
// a line, where a paragraph opens.
bool OpensSentence(const std::vector<char32_t>& text, size_t word) {
  size_t i = word;
  while (i > 0 && text[i - 1] == U' ') --i;
  if (i == word) return false;
  if (i == 0) return true;
  const char32_t end = text[i - 1];
  return end == U'.' || end == U'!' || end == U'?';
}

}  // namespace

std::string ReadingText(std::string_view cp437) {
  std::vector<char32_t> text;
  text.reserve(cp437.size());
  for (const char c : cp437) {
    const char32_t u = pc::UnicodeFromCp437(static_cast<uint8_t>(c));
    text.push_back(u == 0 ? U' ' : RestoredLetter(u));
  }
  for (size_t i = 0; i < text.size();) {
    if (!IsLetter(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsLetter(text[end])) ++end;
    RaiseWordOfCapitals(text, i, end);
    if (LacksCapital(text[i]) && OpensSentence(text, i)) text[i] = AccentedCapital(text[i]);
    i = end;
  }
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (const char32_t u : text) pc::AppendUtf8(out, u);
  return out;
}

std::string HtmlEscaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace tl2::kit
