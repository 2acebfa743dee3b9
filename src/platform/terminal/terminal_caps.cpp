/*
 * Finds the bytes that clear the screen of a terminal type by reading its compiled terminfo entry.
 * The name leads through the database folders to a file, one string is picked out of that file by
 * offset, and its delay marks are stripped. Two outcomes stay apart on the way: an empty string
 * means the terminal cannot clear and is passed on as the answer, while nullopt means no usable
 * entry and ends in the ANSI sequence.
 */
#include "platform/terminal/terminal_caps.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace pc {

namespace {

constexpr int kMagic16 = 0432;   // numbers of 16 bits
constexpr int kMagic32 = 01036;  // numbers of 32 bits
constexpr size_t kHeaderBytes = 12;
constexpr int kClearScreenIndex = 5;  // the place of clear_screen among the string capabilities
constexpr size_t kMaxEntryBytes = 1 << 16;

// Reads a signed little-endian number whatever the host's byte order: FF FF becomes 65535, then
// -1. The caller must ensure that `at + 1` lies inside the bytes.
int ShortAt(std::string_view bytes, size_t at) {
  const auto low = static_cast<uint8_t>(bytes[at]);
  const auto high = static_cast<uint8_t>(bytes[at + 1]);
  const int value = low | (high << 8);
  return value >= 0x8000 ? value - 0x10000 : value;
}

// "$<" delay ">" asks for a pause on slow terminals; none needs it today.
std::string WithoutPadding(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "$<") == 0) {
      // A "$<" that is never closed is kept as ordinary text.
      const size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        // Stops on the ">", which the loop's own increment then skips: "A$<50>B" gives "AB".
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::optional<std::string> ReadEntry(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  bytes.resize(kMaxEntryBytes);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer makes the read fail at its end, so the count, not the stream
  // state, tells how much is valid.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// The places ncurses looks in, in its order.
std::vector<std::string> TerminfoFolders() {
  std::vector<std::string> folders;
  if (const char* own = std::getenv("TERMINFO"); own != nullptr && *own != '\0') {
    folders.emplace_back(own);
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    folders.push_back(std::string(home) + "/.terminfo");
  }
  if (const char* list = std::getenv("TERMINFO_DIRS"); list != nullptr) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      const std::string_view folder = rest.substr(0, colon);
      // An empty item stands for the system folder: "a::b" gives a, /usr/share/terminfo, b. A
      // trailing colon adds nothing, because the loop ends on an empty rest.
      folders.emplace_back(folder.empty() ? "/usr/share/terminfo" : folder);
      rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
  }
  for (const char* system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    folders.emplace_back(system);
  }
  return folders;
}

std::optional<std::string> FindEntry(std::string_view term) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto first = static_cast<uint8_t>(term[0]);
  const std::string letter(1, term[0]);
  // Databases name their subfolders by the first character or by its hex code, so "xterm" is tried
  // as x/xterm, then 78/xterm. `term` must not be empty.
  const std::string hex{kHex[first >> 4], kHex[first & 15]};
  for (const std::string& folder : TerminfoFolders()) {
    for (const std::string& sub : {letter, hex}) {
      if (auto entry = ReadEntry(folder + "/" + sub + "/" + std::string(term))) return entry;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> TerminfoClearScreen(std::string_view entry) {
  if (entry.size() < kHeaderBytes) return std::nullopt;
  const int magic = ShortAt(entry, 0);
  if (magic != kMagic16 && magic != kMagic32) return std::nullopt;
  const int names = ShortAt(entry, 2);
  const int booleans = ShortAt(entry, 4);
  const int numbers = ShortAt(entry, 6);
  const int strings = ShortAt(entry, 8);
  const int table = ShortAt(entry, 10);
  if (names < 0 || booleans < 0 || numbers < 0 || strings < 0 || table < 0) return std::nullopt;
  size_t at = kHeaderBytes + static_cast<size_t>(names) + static_cast<size_t>(booleans);
  // With 21 bytes of names and 20 booleans, 12 + 41 = 53 is rounded up to 54.
  at += at % 2;  // the numbers start on an even byte
  at += static_cast<size_t>(numbers) * (magic == kMagic32 ? 4 : 2);
  const size_t offsets = at;
  const size_t tableStart = offsets + static_cast<size_t>(strings) * 2;
  // Each count is at most 32767, so the sum cannot overflow. Once this holds, the offset read
  // below stays inside the entry.
  if (tableStart + static_cast<size_t>(table) > entry.size()) return std::nullopt;
  // An entry may leave out trailing capabilities; index 5 needs at least six offsets.
  if (strings <= kClearScreenIndex) return std::string();
  const int offset = ShortAt(entry, offsets + kClearScreenIndex * 2);
  if (offset < 0) return std::string();  // absent or cancelled
  const std::string_view text = entry.substr(tableStart, static_cast<size_t>(table));
  const size_t end = text.find('\0', static_cast<size_t>(offset));
  // The string must start and end inside the table; a missing terminator makes the entry invalid.
  if (static_cast<size_t>(offset) >= text.size() || end == std::string_view::npos) {
    return std::nullopt;
  }
  return WithoutPadding(
      text.substr(static_cast<size_t>(offset), end - static_cast<size_t>(offset)));
}

std::string ClearScreenSequence(const char* term) {
  if (term == nullptr) return {};
  const std::string_view name(term);
  if (name.empty() || name == "dumb") return {};
  // A name with a slash would look outside the database.
  if (name.find('/') == std::string_view::npos && name != "." && name != "..") {
    if (const std::optional<std::string> entry = FindEntry(name)) {
      if (std::optional<std::string> clear = TerminfoClearScreen(*entry)) return *clear;
    }
  }
  return std::string(kAnsiClearScreen);
}

}  // namespace pc
