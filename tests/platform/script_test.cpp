/*
 * Feeds script text to the parser and checks the commands or the error message that come out.
 * Lines that parse are tested one at a time against a full set of expected fields, lines that fail
 * against the start of a message that names the line. The remaining tests cover what spans lines:
 * comments, blank lines and line numbers, and what happens to the caller's command list. That list
 * is replaced on success and left untouched on failure.
 */
#include "platform/headless/script.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = pc::ScriptCommand::Kind;

// The defaults are also expectations: a command that has no use for a field must leave it zero or
// empty, and the test compares each field for each line.
struct GoodLine {
  GoodLine(std::string line, Kind k) : text(std::move(line)), kind(k) {}
  std::string text;
  Kind kind;
  pc::Keystroke keystroke = 0;
  std::string payload;  // type text (code page 437) or file name
  int x = 0, y = 0;
  int64_t ms = 0;
};

class ScriptParseGood : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ScriptParseGood, GivesTheCommand) {
  const GoodLine& c = GetParam();
  std::vector<pc::ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(pc::ParseScript(c.text, commands, error)) << error;
  // One line must give exactly one command, so its line number below is 1.
  ASSERT_EQ(commands.size(), 1u);
  const pc::ScriptCommand& command = commands[0];
  EXPECT_EQ(command.kind, c.kind);
  EXPECT_EQ(command.keystroke, c.keystroke);
  EXPECT_EQ(command.text, c.payload);
  EXPECT_EQ(command.x, c.x);
  EXPECT_EQ(command.y, c.y);
  EXPECT_EQ(command.ms, c.ms);
  EXPECT_EQ(command.line, 1);
}

// A keystroke holds the scan code in its high byte and the character in its low one: Enter is 1Ch
// and 0Dh. Function and cursor keys have 0 as their character.
GoodLine KeyLine(std::string text, pc::Keystroke keystroke) {
  GoodLine line(std::move(text), Kind::kKey);
  line.keystroke = keystroke;
  return line;
}

// For commands whose argument is text, already converted to the bytes the parser should give.
GoodLine TextLine(std::string text, Kind kind, std::string payload) {
  GoodLine line(std::move(text), kind);
  line.payload = std::move(payload);
  return line;
}

// For commands that take a screen position.
GoodLine PointLine(std::string text, Kind kind, int x, int y) {
  GoodLine line(std::move(text), kind);
  line.x = x;
  line.y = y;
  return line;
}

// For a pause, in milliseconds.
GoodLine WaitLine(std::string text, int64_t ms) {
  GoodLine line(std::move(text), Kind::kWait);
  line.ms = ms;
  return line;
}

// A single blank ends the word `type` and the rest is taken as it stands, so a second blank
// belongs to the text and # starts no comment there. Letters tell case by the character alone: a
// and A share scan code 1Eh.
INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptParseGood,
    ::testing::Values(KeyLine("key Enter", 0x1C0D), KeyLine("key Esc", 0x011B),
                      KeyLine("key PgDn", 0x5100), KeyLine("key F1", 0x3B00),
                      KeyLine("key F12", 0x8600), KeyLine("key Space", 0x3920),
                      KeyLine("key Del", 0x5300), KeyLine("key a", 0x1E61),
                      KeyLine("key A", 0x1E41), KeyLine("key #", 0x0423),
                      // Beyond ASCII: the code page's byte, with no scan code.
                      KeyLine("key \xC3\xA1", 0x00A0),    // á
                      KeyLine("key \xC5\xB1", 0x0096),    // ű, written as û
                      KeyLine("  key\tTab  \r", 0x0F09),  // blanks around, CR LF line end
                      TextLine("type hello # not a comment", Kind::kType, "hello # not a comment"),
                      TextLine("type  two blanks", Kind::kType, " two blanks"),
                      TextLine("type Viszl\xC3\xA1t!", Kind::kType, "Viszl\xA0t!"),
                      PointLine("move 320 240", Kind::kMove, 320, 240),
                      PointLine("click 0   479", Kind::kClick, 0, 479),
                      GoodLine("press", Kind::kPress), GoodLine("release", Kind::kRelease),
                      WaitLine("wait 0", 0), WaitLine("wait 3000", 3000),
                      TextLine("shot menu.png", Kind::kShot, "menu.png"),
                      TextLine("state after enter.json", Kind::kState, "after enter.json")));

TEST(ScriptParse, SkipsBlankAndCommentLinesAndCountsThem) {
  const std::string script =
      "\xEF\xBB\xBF# a script\n"
      "\n"
      "   # indented comment\n"
      "wait 10\r\n"
      "\t\n"
      "type ab\n"
      "key Enter";  // no line end after the last line
  std::vector<pc::ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(pc::ParseScript(script, commands, error)) << error;
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].kind, Kind::kWait);
  EXPECT_EQ(commands[0].line, 4);
  EXPECT_EQ(commands[1].kind, Kind::kType);
  EXPECT_EQ(commands[1].line, 6);
  EXPECT_EQ(commands[2].kind, Kind::kKey);
  EXPECT_EQ(commands[2].line, 7);
}

TEST(ScriptParse, EmptyScriptHasNoCommands) {
  // Starts with one command, so that an empty result shows the list was cleared and not merely
  // left alone.
  std::vector<pc::ScriptCommand> commands(1);
  std::string error;
  EXPECT_TRUE(pc::ParseScript("", commands, error));
  EXPECT_TRUE(commands.empty());
}

// Only the beginning of the message is fixed; what follows it may change without breaking the
// test.
struct BadScript {
  std::string text;
  std::string error;  // the message's start, line number included
};

class ScriptParseBad : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptParseBad, NamesTheLine) {
  const BadScript& c = GetParam();
  std::vector<pc::ScriptCommand> commands;
  std::string error;
  EXPECT_FALSE(pc::ParseScript(c.text, commands, error));
  // Cuts the message to the expected length. A shorter message stays shorter and so fails the
  // comparison; the full text is printed if it does.
  EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
}

// Command and key names are matched with their case, so `Key` and `enter` are unknown. Numbers
// must be whole, unsigned and in range, with nothing after the digits; the twenty nines overflow
// 64 bits. A file name needs something before its extension.
INSTANTIATE_TEST_SUITE_P(
    Errors, ScriptParseBad,
    ::testing::Values(
        BadScript{"jump 3", "line 1: unknown command 'jump'"},
        BadScript{"Key Enter", "line 1: unknown command 'Key'"},
        BadScript{"wait 10\n\nkey enter", "line 3: unknown key 'enter'"},
        BadScript{"key", "line 1: key needs"}, BadScript{"key ab", "line 1: unknown key"},
        BadScript{"key \xE2\x82\xAC", "line 1: "},  // the euro sign: no byte in the page
        BadScript{"type a\xE2\x82\xAC", "line 1: "},
        BadScript{"type \xC3", "line 1: "},  // broken UTF-8
        BadScript{"type", "line 1: type needs text"}, BadScript{"type   ", "line 1: type needs"},
        BadScript{"move 10", "line 1: move needs X and Y"},
        BadScript{"move 10 20 30", "line 1: move needs X and Y"},
        BadScript{"move -1 20", "line 1: bad coordinate"},
        BadScript{"click 1x 20", "line 1: bad coordinate"},
        BadScript{"move 99999 1", "line 1: bad coordinate"},
        BadScript{"press now", "line 1: press takes no arguments"},
        BadScript{"wait", "line 1: wait needs"}, BadScript{"wait 1.5", "line 1: bad number"},
        BadScript{"wait -5", "line 1: bad number"},
        BadScript{"wait 99999999999999999999", "line 1: bad number"},
        BadScript{"shot menu", "line 1: shot needs a file name ending in .png"},
        BadScript{"shot .png", "line 1: shot needs"},
        BadScript{"state x.png", "line 1: state needs a file name ending in .json"},
        BadScript{"shot ../up.png", "line 1: shot file name must not contain a folder"}));

TEST(ScriptParse, FailureLeavesCommandsAlone) {
  // The first line of the script is valid, so a parser that wrote as it went would leave 1 or 3
  // commands here in place of 2.
  std::vector<pc::ScriptCommand> commands(2);
  std::string error;
  EXPECT_FALSE(pc::ParseScript("wait 1\nbogus", commands, error));
  EXPECT_EQ(commands.size(), 2u);
}

}  // namespace
