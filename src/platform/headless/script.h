// The runner's scripts: one command a line; a line whose first non-blank character is '#' is a
// comment (elsewhere '#' is text, so `type` and `key` can send it).
//   key NAME | type TEXT | move X Y | press | release | click X Y | wait MS
//   shot NAME.png | state NAME.json
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace pc {

struct ScriptCommand {
  enum class Kind { kKey, kType, kMove, kPress, kRelease, kClick, kWait, kShot, kState };
  Kind kind = Kind::kWait;
  Keystroke keystroke = 0;  // kKey
  std::string text;         // kType (code page 437), kShot and kState (file name)
  int x = 0, y = 0;         // kMove, kClick
  int64_t ms = 0;           // kWait
  int line = 0;             // where it stands in the script
};

// Virtual time after every input command before the next one runs.
inline constexpr int64_t kInputSpacingNs = 50'000'000;

// The keystroke a scripted character (code page 437) types; one without a key of its own arrives as
// the character alone, as the BIOS gives a character entered by its code.
Keystroke ScriptKeystroke(uint8_t cp437);

// Parses a script written in UTF-8. On a bad line returns false with "line N: what" in `error`.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>& commands, std::string& error);

}  // namespace pc
