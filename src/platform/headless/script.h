// The runner's scripts: one command a line, '#' starts a comment.
//   key NAME | type TEXT | move X Y | press | release | click X Y | wait MS
//   shot NAME.png | state NAME.json
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/keyboard.h"

namespace pc {

struct ScriptCommand {
  enum class Kind { kKey, kType, kMove, kPress, kRelease, kClick, kWait, kShot, kState };
  Kind kind;
  Keystroke keystroke = 0;  // kKey
  std::string text;         // kType (code page 437), kShot and kState (file name)
  int x = 0, y = 0;         // kMove, kClick
  int64_t ms = 0;           // kWait
  int line = 0;             // where it stands in the script
};

// Virtual time after every input command before the next one runs.
inline constexpr int64_t kInputSpacingNs = 50'000'000;

// Parses a script written in UTF-8. On a bad line returns false with "line N: what" in `error`.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>& commands, std::string& error);

}  // namespace pc
