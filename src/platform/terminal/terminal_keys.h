// Bytes read from the terminal as BIOS keystrokes. A terminal sends a key without a character as an
// escape sequence (ESC [ A for Up, ESC O P for F1, ...), and Esc itself as a lone ESC byte that is
// told apart from the start of a sequence only by nothing following it for a moment. A pipe sends
// plain bytes: there ESC is always Esc. Characters arrive as UTF-8 and become code page 437 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace pc {

// How long a lone ESC waits for the rest of a sequence before it counts as Esc (wall time).
inline constexpr int64_t kLoneEscNs = 30'000'000;

class TerminalKeyParser {
 public:
  enum class Source { kTerminal, kPipe };

  explicit TerminalKeyParser(Source source) : source_(source) {}

  // One byte read at wall time `nowNs`; completed keystrokes are appended to `out`.
  void Feed(uint8_t byte, int64_t nowNs, std::vector<Keystroke>& out) {
    switch (state_) {
      case State::kGround:
        Ground(byte, nowNs, out);
        break;
      case State::kEsc:
        AfterEsc(byte, nowNs, out);
        break;
      case State::kCsi:
        InCsi(byte, nowNs, out);
        break;
      case State::kSs3:
        InSs3(byte, out);
        break;
      case State::kUtf8:
        InUtf8(byte, nowNs, out);
        break;
    }
  }

  // Settles an escape that has waited long enough for its sequence.
  void Expire(int64_t nowNs, std::vector<Keystroke>& out) {
    if (IsEscapeState() && nowNs - escAt_ >= kLoneEscNs) Settle(out);
  }

  // When Expire has something to settle, if it has.
  std::optional<int64_t> Deadline() const {
    if (!IsEscapeState()) return std::nullopt;
    return escAt_ + kLoneEscNs;
  }

  // End of input: a pending ESC is Esc; a cut-off character is dropped.
  void Finish(std::vector<Keystroke>& out) {
    if (IsEscapeState()) Settle(out);
    if (state_ == State::kUtf8) state_ = State::kGround;
  }

 private:
  enum class State { kGround, kEsc, kCsi, kSs3, kUtf8 };
  static constexpr size_t kMaxParams = 16;  // longer sequences are not keys: dropped

  static constexpr uint8_t kEscByte = 0x1B;
  static constexpr uint8_t kCr = 0x0D;
  static constexpr uint8_t kLf = 0x0A;

  bool IsEscapeState() const {
    return state_ == State::kEsc || state_ == State::kCsi || state_ == State::kSs3;
  }

  static void Emit(Key key, std::vector<Keystroke>& out) { out.push_back(KeystrokeFor(key)); }

  void Ground(uint8_t byte, int64_t nowNs, std::vector<Keystroke>& out) {
    // CR LF (a text file's line end) is one Enter, as is either byte alone.
    const bool afterCr = lastWasCr_;
    lastWasCr_ = byte == kCr;
    if (byte == kLf && afterCr) return;
    if (byte == kEscByte) {
      if (source_ == Source::kPipe) return Emit(Key::kEsc, out);
      state_ = State::kEsc;
      escAt_ = nowNs;
      return;
    }
    if (byte >= 0x80) return StartUtf8(byte);
    PlainByte(byte, out);
  }

  static void PlainByte(uint8_t byte, std::vector<Keystroke>& out) {
    switch (byte) {
      case kCr:
      case kLf:
        return Emit(Key::kEnter, out);
      case 0x08:
      case 0x7F:
        return Emit(Key::kBackspace, out);
      case 0x09:
        return Emit(Key::kTab, out);
      default:
        break;
    }
    const Keystroke stroke = KeystrokeForChar(byte);
    if (stroke != 0) out.push_back(stroke);
  }

  void AfterEsc(uint8_t byte, int64_t nowNs, std::vector<Keystroke>& out) {
    if (byte == '[') {
      state_ = State::kCsi;
      params_.clear();
      linuxFunction_ = false;
      return;
    }
    if (byte == 'O') {
      state_ = State::kSs3;
      return;
    }
    // Esc followed at once by another byte (Alt+key on many terminals): Esc, then that byte.
    Emit(Key::kEsc, out);
    state_ = State::kGround;
    Ground(byte, nowNs, out);
  }

  void InCsi(uint8_t byte, int64_t nowNs, std::vector<Keystroke>& out) {
    if (byte == '[' && params_.empty() && !linuxFunction_) {
      linuxFunction_ = true;  // the Linux console's F1–F5: ESC [ [ A … E
      return;
    }
    if (byte >= 0x20 && byte <= 0x3F) {
      if (params_.size() < kMaxParams + 1) params_.push_back(static_cast<char>(byte));
      return;
    }
    state_ = State::kGround;
    if (byte >= 0x40 && byte <= 0x7E) {
      if (params_.size() <= kMaxParams) CsiKey(byte, out);
      return;
    }
    // A control byte cuts the sequence off; it counts on its own.
    Ground(byte, nowNs, out);
  }

  void CsiKey(uint8_t final, std::vector<Keystroke>& out) const {
    if (!params_.empty() && (params_[0] < '0' || params_[0] > ';')) return;  // private sequences
    if (linuxFunction_) {
      if (final >= 'A' && final <= 'E') Emit(FunctionKey(final - 'A'), out);
      return;
    }
    const std::optional<Key> key = final == '~' ? TildeKey(FirstParam()) : LetterKey(final);
    if (key) Emit(*key, out);
  }

  int FirstParam() const {
    int value = 0;
    for (char c : params_) {
      if (c < '0' || c > '9') break;
      value = value * 10 + (c - '0');
      if (value > 1000) return -1;
    }
    return value;
  }

  static Key FunctionKey(int index) { return static_cast<Key>(static_cast<int>(Key::kF1) + index); }

  // ESC [ n ~ (n as sent by xterm, the Linux console and rxvt).
  static std::optional<Key> TildeKey(int n) {
    switch (n) {
      case 1:
      case 7:
        return Key::kHome;
      case 2:
        return Key::kIns;
      case 3:
        return Key::kDel;
      case 4:
      case 8:
        return Key::kEnd;
      case 5:
        return Key::kPgUp;
      case 6:
        return Key::kPgDn;
      case 23:
        return Key::kF11;
      case 24:
        return Key::kF12;
      default:
        break;
    }
    if (n >= 11 && n <= 15) return FunctionKey(n - 11);
    if (n >= 17 && n <= 21) return FunctionKey(n - 17 + 5);
    return std::nullopt;
  }

  // ESC [ letter and ESC O letter; modifier parameters (ESC [ 1 ; 5 A) are ignored.
  static std::optional<Key> LetterKey(uint8_t final) {
    switch (final) {
      case 'A':
        return Key::kUp;
      case 'B':
        return Key::kDown;
      case 'C':
        return Key::kRight;
      case 'D':
        return Key::kLeft;
      case 'H':
        return Key::kHome;
      case 'F':
        return Key::kEnd;
      case 'P':
        return Key::kF1;
      case 'Q':
        return Key::kF2;
      case 'R':
        return Key::kF3;
      case 'S':
        return Key::kF4;
      default:
        return std::nullopt;
    }
  }

  void InSs3(uint8_t byte, std::vector<Keystroke>& out) {
    state_ = State::kGround;
    if (byte == 'M') return Emit(Key::kEnter, out);  // keypad Enter in application mode
    if (const std::optional<Key> key = LetterKey(byte)) Emit(*key, out);
  }

  // A sequence cut short by the time-out: what was typed, as plain keys, so that Esc followed
  // quickly by '[' or 'O' still arrives; longer fragments are noise and dropped.
  void Settle(std::vector<Keystroke>& out) {
    const State was = state_;
    state_ = State::kGround;
    if (was == State::kCsi && (!params_.empty() || linuxFunction_)) return;
    Emit(Key::kEsc, out);
    if (was == State::kCsi) out.push_back(KeystrokeForChar('['));
    if (was == State::kSs3) out.push_back(KeystrokeForChar('O'));
  }

  void StartUtf8(uint8_t lead) {
    int length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    if (length == 0) return;  // not a lead byte: dropped
    utf8_[0] = static_cast<char>(lead);
    utf8Count_ = 1;
    utf8Length_ = length;
    state_ = State::kUtf8;
  }

  void InUtf8(uint8_t byte, int64_t nowNs, std::vector<Keystroke>& out) {
    if ((byte & 0xC0) != 0x80) {
      state_ = State::kGround;  // a broken character is dropped; the byte counts on its own
      return Ground(byte, nowNs, out);
    }
    utf8_[utf8Count_++] = static_cast<char>(byte);
    if (utf8Count_ < utf8Length_) return;
    state_ = State::kGround;
    size_t pos = 0;
    const std::optional<char32_t> u =
        DecodeUtf8(std::string_view(utf8_.data(), static_cast<size_t>(utf8Length_)), pos);
    const std::optional<uint8_t> c = u ? Cp437FromUnicode(*u) : std::nullopt;
    if (!c) return;
    const Keystroke stroke = KeystrokeForChar(*c);
    if (stroke != 0) out.push_back(stroke);
  }

  Source source_;
  State state_ = State::kGround;
  int64_t escAt_ = 0;
  std::string params_;
  bool linuxFunction_ = false;
  bool lastWasCr_ = false;
  std::array<char, 4> utf8_{};
  int utf8Count_ = 0;
  int utf8Length_ = 0;
};

}  // namespace pc
