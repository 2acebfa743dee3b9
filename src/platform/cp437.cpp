#include "platform/cp437.h"

#include <array>
#include <string_view>

namespace pc {

namespace {

// What the card's character generator draws for the control bytes 1..31.
constexpr std::u16string_view kLowGraphics = u"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::u16string_view kHighHalf =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(kLowGraphics.size() == 31);
static_assert(kHighHalf.size() == 128);

constexpr char32_t kHouse = U'⌂';
constexpr uint8_t kUnknownByte = '?';
constexpr char32_t kReplacement = 0xFFFD;

// Letters a Hungarian keyboard types that the code page lacks, given the bytes the magazine's own
// texts use for them, and look-alike characters of other scripts.
struct Extra {
  char32_t unicode;
  uint8_t byte;
};
constexpr std::array<Extra, 7> kExtras{{
    {U'ő', 0x93},  // as ô
    {U'ű', 0x96},  // as û
    {U'Ő', 0x99},  // as Ö
    {U'Ű', 0x9A},  // as Ü
    {U'Á', 0x8F},  // as Å
    {U'β', 0xE1},  // Greek beta for the sharp s
    {U'μ', 0xE6},  // Greek mu for the micro sign
}};

constexpr bool IsContinuation(uint8_t b) {
  return (b & 0xC0) == 0x80;
}
constexpr bool IsSurrogate(char32_t u) {
  return u >= 0xD800 && u <= 0xDFFF;
}
constexpr char32_t kMaxUnicode = 0x10FFFF;

struct Lead {
  int length;
  char32_t bits;   // the value bits the lead byte carries
  char32_t least;  // the smallest value that needs this length: anything below is overlong
};

std::optional<Lead> ClassifyLead(uint8_t b) {
  if (b < 0x80) return Lead{1, b, 0};
  if ((b & 0xE0) == 0xC0) return Lead{2, static_cast<char32_t>(b & 0x1F), 0x80};
  if ((b & 0xF0) == 0xE0) return Lead{3, static_cast<char32_t>(b & 0x0F), 0x800};
  if ((b & 0xF8) == 0xF0) return Lead{4, static_cast<char32_t>(b & 0x07), 0x10000};
  return std::nullopt;  // a continuation byte or 0xF8..0xFF
}

// Keeps the bytes a terminal must see as line and tab controls.
constexpr bool KeptAsControl(uint8_t c) {
  return c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

char32_t UnicodeFromCp437(uint8_t c) {
  if (c == 0) return 0;
  if (c < 0x20) return kLowGraphics[c - 1];
  if (c < 0x7F) return c;
  if (c == 0x7F) return kHouse;
  return kHighHalf[c - 0x80];
}

std::optional<uint8_t> Cp437FromUnicode(char32_t u) {
  // ASCII, its controls included, is the code page's own lower half.
  if (u < 0x80) return static_cast<uint8_t>(u);
  for (int c = 1; c < 0x20; ++c) {
    if (kLowGraphics[c - 1] == u) return static_cast<uint8_t>(c);
  }
  if (u == kHouse) return 0x7F;
  for (int c = 0x80; c < 0x100; ++c) {
    if (kHighHalf[c - 0x80] == u) return static_cast<uint8_t>(c);
  }
  for (const Extra& extra : kExtras) {
    if (extra.unicode == u) return extra.byte;
  }
  return std::nullopt;
}

std::string Utf8FromCp437(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char ch : cp437) {
    const auto c = static_cast<uint8_t>(ch);
    if (c == 0) {
      out.push_back(' ');
    } else if (KeptAsControl(c)) {
      out.push_back(ch);
    } else {
      AppendUtf8(out, UnicodeFromCp437(c));
    }
  }
  return out;
}

std::string Cp437FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> u = DecodeUtf8(utf8, pos);
    const std::optional<uint8_t> byte = u ? Cp437FromUnicode(*u) : std::nullopt;
    out.push_back(static_cast<char>(byte.value_or(kUnknownByte)));
  }
  return out;
}

std::optional<char32_t> DecodeUtf8(std::string_view utf8, size_t& pos) {
  if (pos >= utf8.size()) return std::nullopt;
  const std::optional<Lead> lead = ClassifyLead(static_cast<uint8_t>(utf8[pos]));
  if (!lead || utf8.size() - pos < static_cast<size_t>(lead->length)) {
    ++pos;
    return std::nullopt;
  }
  char32_t u = lead->bits;
  for (int i = 1; i < lead->length; ++i) {
    const auto b = static_cast<uint8_t>(utf8[pos + i]);
    if (!IsContinuation(b)) {
      ++pos;
      return std::nullopt;
    }
    u = (u << 6) | (b & 0x3F);
  }
  if (u < lead->least || u > kMaxUnicode || IsSurrogate(u)) {
    ++pos;
    return std::nullopt;
  }
  pos += lead->length;
  return u;
}

void AppendUtf8(std::string& out, char32_t u) {
  if (u > kMaxUnicode || IsSurrogate(u)) u = kReplacement;
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (u >> 18)));
    out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

}  // namespace pc
