/*
 * Turns the text of an input script into a list of commands, one to a line. ParseScript cuts the
 * text at newlines, SplitLine parts the first word from its arguments, and a LineParser made for
 * that one line picks the parsing method by the word. The first bad line ends the parse with a
 * message giving its number, and the caller's list is replaced only when the whole text has
 * parsed. Characters to be typed are converted from UTF-8 to code page 437 on the way.
 */
#include "platform/headless/script.h"

#include <charconv>
#include <optional>

#include "platform/cp437.h"

namespace pc {

namespace {

// Virtual milliseconds a single `wait` may ask for (about 24 days); keeps the clock far from
// overflow whatever a script says.
constexpr int64_t kMaxWaitMs = 2'000'000'000;
// Coordinates beyond this are certainly typing errors; the driver clamps the rest to its limits.
constexpr int kMaxCoordinate = 32767;

using Kind = ScriptCommand::Kind;

// Both views point into the text given to ParseScript, so a Line is valid only while that text
// lives. Commands copy what they keep.
struct Line {
  std::string_view word;  // the command
  std::string_view rest;  // everything after the command and one separating blank
  int number = 0;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

// Lines are cut at '\n' alone, so a file with CR LF line ends leaves a '\r' here; it counts as a
// trailing blank.
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  return TrimRight(TrimLeft(s));
}

// The words of `s`, split at blanks.
std::vector<std::string_view> Fields(std::string_view s) {
  // Trimming first and after each word means runs of blanks make no empty fields: "  10   20 "
  // gives "10" and "20".
  std::vector<std::string_view> fields;
  s = Trim(s);
  while (!s.empty()) {
    size_t end = 0;
    while (end < s.size() && !IsBlank(s[end])) ++end;
    fields.push_back(s.substr(0, end));
    s = TrimLeft(s.substr(end));
  }
  return fields;
}

// Holds references to the line and the error string, so both must outlive the parser.
class LineParser {
 public:
  LineParser(const Line& line, std::string& error) : line_(line), error_(error) {}

  std::optional<ScriptCommand> Parse() {
    const std::string_view w = line_.word;
    if (w == "key") return ParseKey();
    if (w == "type") return ParseType();
    if (w == "move") return ParsePoint(Kind::kMove);
    if (w == "click") return ParsePoint(Kind::kClick);
    if (w == "press") return ParseBare(Kind::kPress);
    if (w == "release") return ParseBare(Kind::kRelease);
    if (w == "wait") return ParseWait();
    if (w == "shot") return ParseFileName(Kind::kShot, ".png");
    if (w == "state") return ParseFileName(Kind::kState, ".json");
    return Fail("unknown command '" + std::string(w) + "'");
  }

 private:
  ScriptCommand Make(Kind kind) const {
    ScriptCommand command;
    command.kind = kind;
    command.line = line_.number;
    return command;
  }

  // Returning nullopt_t lets a parsing method set the message and give its empty result in one
  // return statement.
  std::nullopt_t Fail(const std::string& what) {
    error_ = "line " + std::to_string(line_.number) + ": " + what;
    return std::nullopt;
  }

  std::optional<ScriptCommand> ParseBare(Kind kind) {
    if (!Trim(line_.rest).empty()) return Fail(std::string(line_.word) + " takes no arguments");
    return Make(kind);
  }

  std::optional<ScriptCommand> ParseKey() {
    const std::string_view name = Trim(line_.rest);
    if (name.empty()) return Fail("key needs a key name");
    ScriptCommand command = Make(Kind::kKey);
    // A literal blank would be trimmed away to an empty name, so the space key needs a name of its
    // own.
    if (name == "Space") {
      command.keystroke = KeystrokeForChar(' ');
      return command;
    }
    if (const std::optional<Key> key = KeyFromName(name)) {
      command.keystroke = KeystrokeFor(*key);
      return command;
    }
    // What is not a key name must be exactly one character. DecodeUtf8 moves `pos` past what it
    // read: for "é", two bytes, it ends at 2, the whole name, while "ab" stops at 1 and is
    // refused.
    size_t pos = 0;
    const std::optional<char32_t> u = DecodeUtf8(name, pos);
    if (!u || pos != name.size()) return Fail("unknown key '" + std::string(name) + "'");
    const std::optional<uint8_t> byte = Cp437FromUnicode(*u);
    if (!byte || *byte == 0) return Fail("'" + std::string(name) + "' has no code page 437 key");
    command.keystroke = ScriptKeystroke(*byte);
    return command;
  }

  // Blanks at the end are cut, so typed text cannot end in one; `key Space` can follow instead.
  // The text is stored as one code page 437 byte per character, which the host later turns into
  // one key each.
  std::optional<ScriptCommand> ParseType() {
    // Everything after the blank that ends the word counts, '#' and inner blanks included.
    const std::string_view text = TrimRight(line_.rest);
    if (text.empty()) return Fail("type needs text");
    ScriptCommand command = Make(Kind::kType);
    size_t pos = 0;
    while (pos < text.size()) {
      const size_t start = pos;
      const std::optional<char32_t> u = DecodeUtf8(text, pos);
      if (!u) return Fail("broken UTF-8 in type text");
      const std::optional<uint8_t> byte = Cp437FromUnicode(*u);
      if (!byte || *byte == 0) {
        return Fail("'" + std::string(text.substr(start, pos - start)) +
                    "' has no code page 437 key");
      }
      command.text.push_back(static_cast<char>(*byte));
    }
    return command;
  }

  std::optional<ScriptCommand> ParsePoint(Kind kind) {
    const std::vector<std::string_view> fields = Fields(line_.rest);
    if (fields.size() != 2) return Fail(std::string(line_.word) + " needs X and Y");
    ScriptCommand command = Make(kind);
    const std::optional<int64_t> x = Number(fields[0], kMaxCoordinate);
    const std::optional<int64_t> y = Number(fields[1], kMaxCoordinate);
    if (!x || !y) return Fail("bad coordinate in '" + std::string(Trim(line_.rest)) + "'");
    command.x = static_cast<int>(*x);
    command.y = static_cast<int>(*y);
    return command;
  }

  std::optional<ScriptCommand> ParseWait() {
    const std::vector<std::string_view> fields = Fields(line_.rest);
    if (fields.size() != 1) return Fail("wait needs one number of milliseconds");
    const std::optional<int64_t> ms = Number(fields[0], kMaxWaitMs);
    if (!ms) return Fail("bad number of milliseconds '" + std::string(fields[0]) + "'");
    ScriptCommand command = Make(Kind::kWait);
    command.ms = *ms;
    return command;
  }

  std::optional<ScriptCommand> ParseFileName(Kind kind, std::string_view extension) {
    const std::string_view name = Trim(line_.rest);
    const std::string what(line_.word);
    // The size test refuses a bare extension: ".png" is 4 bytes, no longer than the extension
    // itself. Case matters, so "a.PNG" is refused too.
    if (name.size() <= extension.size() || !name.ends_with(extension)) {
      return Fail(what + " needs a file name ending in " + std::string(extension));
    }
    // Shots land in the shots folder and nowhere else.
    if (name.find_first_of("/\\") != std::string_view::npos) {
      return Fail(what + " file name must not contain a folder");
    }
    ScriptCommand command = Make(kind);
    command.text = std::string(name);
    return command;
  }

  // A plain decimal number from 0 to `max`.
  static std::optional<int64_t> Number(std::string_view s, int64_t max) {
    int64_t value = 0;
    // from_chars skips no blanks and stops at the first character that does not fit, so "12x"
    // leaves `end` short and is refused. A value too large for 64 bits comes back in `ec`, and
    // "-5" parses but falls to the range test.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < 0 || value > max) {
      return std::nullopt;
    }
    return value;
  }

  const Line& line_;
  std::string& error_;
};

// Splits one line of text into its command word and the rest; nullopt for a blank or comment line.
std::optional<Line> SplitLine(std::string_view raw, int number) {
  const std::string_view s = TrimLeft(raw);
  // The empty test must come first, as front() needs a character. A '#' opens a comment only as
  // the first character after the indent.
  if (TrimRight(s).empty() || s.front() == '#') return std::nullopt;
  size_t end = 0;
  while (end < s.size() && !IsBlank(s[end]) && s[end] != '\r') ++end;
  Line line;
  line.word = s.substr(0, end);
  // Only one separator is dropped, so `type` followed by two blanks and "x" types a blank and then
  // x.
  line.rest = end < s.size() ? s.substr(end + 1) : std::string_view();
  line.number = number;
  return line;
}

}  // namespace

// Where KeystrokeForChar gives 0, the byte alone serves as the keystroke, so such a character
// still produces input. Single-character `key` commands and expanded `type` text both come through
// here and so agree.
Keystroke ScriptKeystroke(uint8_t cp437) {
  const Keystroke keystroke = KeystrokeForChar(cp437);
  return keystroke != 0 ? keystroke : cp437;
}

bool ParseScript(std::string_view text, std::vector<ScriptCommand>& commands, std::string& error) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Left in place, the mark would become part of the first word and make it an unknown command.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<ScriptCommand> parsed;
  int number = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so the number in a message matches the
    // line in the file.
    ++number;
    const size_t end = text.find('\n');
    // Without a final newline `end` is npos, and substr then takes all that is left.
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::optional<Line> line = SplitLine(raw, number);
    if (!line) continue;
    std::optional<ScriptCommand> command = LineParser(*line, error).Parse();
    if (!command) return false;
    parsed.push_back(std::move(*command));
  }
  commands = std::move(parsed);
  return true;
}

}  // namespace pc
