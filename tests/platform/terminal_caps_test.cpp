/*
 * Builds compiled terminfo entries in memory and checks how the string that clears the screen is
 * read from them. Compile lays out an entry byte by byte from a description, so that a test can
 * vary one part or damage the result afterwards. The first test hands such bytes straight to the
 * reader. The second writes them into a database folder, points TERMINFO at it and looks terminals
 * up by name, which also covers the fallback for names that lead to no usable entry.
 */
#include "platform/terminal/terminal_caps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// A compiled terminfo entry: `strings` are the string capabilities by index (nullopt: absent).
struct Entry {
  // The names part of the entry, stored with a NUL after it.
  std::string names = "tl2test|a terminal of the test";
  int booleans = 2;
  int numbers = 1;
  // Chooses the format with 32-bit numbers, which has a magic number of its own.
  bool wideNumbers = false;
  std::vector<std::optional<std::string>> strings;
};

// Terminfo stores its shorts low byte first. An absent string's offset of -1 comes out as FF FF.
void PutShort(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// The order is fixed by the format: six shorts of header, names, booleans, a pad byte if needed,
// numbers, string offsets and the string table.
std::string Compile(const Entry& e) {
  std::string table;
  std::vector<int> offsets;
  for (const auto& s : e.strings) {
    // Offsets count from the start of the table, so each is taken before its string is added.
    offsets.push_back(s ? static_cast<int>(table.size()) : -1);
    if (s) table += *s + '\0';
  }
  std::string out;
  // The magic numbers are octal: 0432 for 16-bit numbers and 01036 for 32-bit ones.
  PutShort(out, e.wideNumbers ? 01036 : 0432);
  // The size includes the NUL that ends the names.
  PutShort(out, static_cast<int>(e.names.size() + 1));
  PutShort(out, e.booleans);
  PutShort(out, e.numbers);
  PutShort(out, static_cast<int>(offsets.size()));
  PutShort(out, static_cast<int>(table.size()));
  out += e.names + '\0';
  out.append(static_cast<size_t>(e.booleans), '\1');
  // Numbers must start at an even offset. The default entry has 12 bytes of header, 31 of names
  // and 2 booleans, 45 in all, so one pad byte follows.
  if (out.size() % 2 != 0) out += '\0';
  for (int i = 0; i < e.numbers; ++i) {
    PutShort(out, 80);
    // The upper half of a 32-bit 80, which follows the lower half.
    if (e.wideNumbers) PutShort(out, 0);
  }
  for (int offset : offsets) PutShort(out, offset);
  return out + table;
}

// Strings 0..4 come before clear_screen.
Entry WithClear(std::optional<std::string> clear) {
  Entry e;
  // The parameter lands at index 5, the place of clear_screen. A string follows it, so that its
  // end is not also the end of the table.
  e.strings = {"\t", "\a", std::nullopt, "\r", "\x1b[%i%p1%d;%p2%dr", std::move(clear), "\b"};
  return e;
}

// There are three outcomes: the string, an empty one if the entry is sound but can't clear the
// screen, and nullopt if the bytes are no usable entry.
struct EntryCase {
  const char* name;
  std::string bytes;
  std::optional<std::string> clear;
};

TEST(TerminalCaps, TheClearScreenStringIsFoundInACompiledEntry) {
  Entry wide = WithClear("\x1b[H\x1b[J");
  wide.wideNumbers = true;
  wide.names = "odd";  // a name part of odd length: the numbers then start after a pad byte
  wide.booleans = 0;
  Entry few;
  few.strings = {"\t", "\a", "\r"};
  Entry noNumbers = WithClear("\x1b[2J");
  noNumbers.numbers = 0;
  std::string truncated = Compile(WithClear("\x1b[H\x1b[2J"));
  // The header still gives the full table size, which the shortened bytes no longer reach.
  truncated.resize(truncated.size() - 3);
  std::string badMagic = Compile(WithClear("\x1b[H\x1b[2J"));
  badMagic[0] = 'X';
  std::string unterminated = Compile(WithClear("\x1b[H\x1b[2J"));
  unterminated.back() = 'x';  // the last string, that of index 6, loses its end

  // Padding such as $<50> is a delay for the terminal and not output, so it must be gone from the
  // result.
  const EntryCase kCases[] = {
      {"ANSI", Compile(WithClear("\x1b[H\x1b[2J")), "\x1b[H\x1b[2J"},
      {"padding taken out", Compile(WithClear("\x1b[H$<50>\x1b[2J$<2*/>")), "\x1b[H\x1b[2J"},
      {"32-bit numbers", Compile(wide), "\x1b[H\x1b[J"},
      {"no numbers", Compile(noNumbers), "\x1b[2J"},
      {"absent", Compile(WithClear(std::nullopt)), ""},
      {"fewer strings than clear_screen's place", Compile(few), ""},
      {"truncated", truncated, std::nullopt},
      {"not terminfo", badMagic, std::nullopt},
      {"too short for a header", "\x1a\x01\x10", std::nullopt},
      {"empty", "", std::nullopt},
      {"another string unterminated", unterminated, "\x1b[H\x1b[2J"},
  };
  for (const EntryCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pc::TerminfoClearScreen(c.bytes), c.clear);
  }
}

TEST(TerminalCaps, ClearScreenGoesByTermAndTheDatabase) {
  tl2::testing::TempWorkDir dir("tl2_terminfo");
  ASSERT_FALSE(dir.path().empty());
  const std::filesystem::path base = dir.path();
  // The database keeps an entry in a folder named after the first letter of the terminal's name.
  std::filesystem::create_directories(base / "t");
  // The stream is a temporary: it closes at the end of the statement, so the file is complete
  // before it is looked up.
  std::ofstream(base / "t" / "tl2test-noclear", std::ios::binary)
      << Compile(WithClear(std::nullopt));
  // The literal is split because c is a hex digit and would otherwise be read as part of the
  // escape.
  std::ofstream(base / "t" / "tl2test-own", std::ios::binary)
      << Compile(WithClear("\x1b"
                           "c"));
  std::ofstream(base / "t" / "tl2test-broken", std::ios::binary) << "not an entry";
  const char* previous = std::getenv("TERMINFO");
  // Copied, since the pointer from getenv may not survive the setenv below.
  const std::string saved = previous != nullptr ? previous : "";
  setenv("TERMINFO", base.c_str(), 1);

  struct TermCase {
    const char* term;
    std::string clear;
  };
  // An empty result is for terminals that are unnamed, dumb or known to lack the capability. A
  // broken or unknown entry gets the ANSI sequence instead, as does a name with path parts, even
  // though it ends in that of an entry without the string.
  const TermCase kCases[] = {
      {nullptr, ""},
      {"", ""},
      {"dumb", ""},
      {"tl2test-noclear", ""},
      {"tl2test-own",
       "\x1b"
       "c"},
      {"tl2test-broken", std::string(pc::kAnsiClearScreen)},
      {"tl2test-unknown", std::string(pc::kAnsiClearScreen)},
      {"../t/tl2test-noclear", std::string(pc::kAnsiClearScreen)},
  };
  for (const TermCase& c : kCases) {
    SCOPED_TRACE(c.term == nullptr ? "unset" : c.term);
    EXPECT_EQ(pc::ClearScreenSequence(c.term), c.clear);
  }
  // The environment belongs to the whole process, so later tests must find it as it was, including
  // unset.
  if (previous != nullptr) {
    setenv("TERMINFO", saved.c_str(), 1);
  } else {
    unsetenv("TERMINFO");
  }
}

}  // namespace
