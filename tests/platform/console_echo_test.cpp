#include "platform/terminal/console_echo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Converts the writes in order and joins what comes out.
std::string Echo(std::initializer_list<std::string_view> writes, bool terminal = false) {
  pc::ConsoleEchoText echo(terminal);
  std::string out;
  for (std::string_view write : writes) out += echo.Convert(write);
  return out;
}

struct EchoCase {
  std::vector<std::string_view> writes;
  std::string expected;
};

TEST(ConsoleEcho, DosLineEndsBecomeNewlinesAlsoAcrossWrites) {
  const EchoCase kTable[] = {
      {{"line\r\n"}, "line\n"},     {{"line", "\r\n"}, "line\n"},
      {{"line\r", "\n"}, "line\n"},  // WriteLn's CR LF split over two writes
      {{"a\r", "b"}, "a\rb"},        // a lone CR goes back to the line start
      {{"a\rb"}, "a\rb"},           {{"a\n\n"}, "a\n\n"},
      {{"a\r", "", "\n"}, "a\n"},  // an empty write does not settle the CR
      {{"\r\n\r\n"}, "\n\n"},
  };
  for (const EchoCase& row : kTable) {
    pc::ConsoleEchoText echo(false);
    std::string out;
    for (std::string_view write : row.writes) out += echo.Convert(write);
    EXPECT_EQ(out, row.expected) << "writes: " << row.writes.size();
  }
}

TEST(ConsoleEcho, CodePage437BecomesUtf8AndControlBytesCannotReachTheTerminal) {
  // 82h é, 94h ö, 0A0h á; ESC is drawn as its glyph, never sent as a control sequence.
  EXPECT_EQ(Echo({"\x82\x94\xA0"}), "\xc3\xa9\xc3\xb6\xc3\xa1");
  EXPECT_EQ(Echo({"\x1b[2J"}), "\xe2\x86\x90[2J");
  EXPECT_EQ(Echo({"a\bb"}), "a\bb");
}

TEST(ConsoleEcho, TheBellRingsOnATerminalOnly) {
  EXPECT_EQ(Echo({"a\ab"}, true), "a\ab");
  EXPECT_EQ(Echo({"a\ab"}, false), "ab");
}

TEST(ConsoleEcho, ClearingForgetsAHeldBackReturn) {
  pc::ConsoleEchoText echo(false);
  EXPECT_EQ(echo.Convert("x\r"), "x");
  echo.Reset();
  EXPECT_EQ(echo.Convert("y"), "y");
}

}  // namespace
