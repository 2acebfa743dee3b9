// The text console's output as a terminal or a pipe shows it: code page 437 becomes UTF-8, the
// DOS line end CR LF becomes "\n" (also when the two bytes come in separate writes), a lone CR goes
// back to the start of the line. Every other byte is drawn as its glyph, so console text can never
// act as a terminal control sequence.
#pragma once

#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace pc {

class ConsoleEchoText {
 public:
  // `terminal`: the output is a terminal (BEL rings there; a pipe gets no bell).
  explicit ConsoleEchoText(bool terminal) : terminal_(terminal) {}

  // The text to write for `cp437`. A CR at its very end is held back until the next call shows
  // whether an LF follows.
  std::string Convert(std::string_view cp437) {
    std::string out;
    size_t i = 0;
    if (crPending_ && !cp437.empty()) {
      crPending_ = false;
      if (cp437[0] == '\n') {
        out += '\n';
        i = 1;
      } else {
        out += '\r';
      }
    }
    size_t plainStart = i;
    for (; i < cp437.size(); ++i) {
      const char c = cp437[i];
      if (c != '\r' && c != '\n' && c != '\b' && c != '\a') continue;
      out += Utf8FromCp437(cp437.substr(plainStart, i - plainStart));
      plainStart = i + 1;
      if (c == '\r') {
        if (i + 1 == cp437.size()) {
          crPending_ = true;
        } else if (cp437[i + 1] == '\n') {
          out += '\n';
          ++i;
          plainStart = i + 1;
        } else {
          out += '\r';
        }
      } else if (c == '\n' || c == '\b') {
        out += c;
      } else if (terminal_) {
        out += '\a';
      }
    }
    out += Utf8FromCp437(cp437.substr(plainStart));
    return out;
  }

  // The screen was cleared: a held-back CR no longer matters.
  void Reset() { crPending_ = false; }

 private:
  bool terminal_;
  bool crPending_ = false;
};

}  // namespace pc
