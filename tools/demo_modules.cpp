// The demo's music: four-channel "M.K." modules whose instruments are synthesised here in integer
// arithmetic (so every build makes the same bytes) and whose tunes are written as note lists in
// the demo's data folder. The instruments keep their overtones under 4 kHz at the pitches the
// tunes use, so that a mixer running at 8 kHz has little to fold back, and they still sound full
// at 22 kHz.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "demo_data.h"
#include "demo_generators.h"

namespace tl2::kit {

namespace {

// --- the tunes ---
//
// A tune is a score: a header (title, speed in ticks per row, tempo in BPM, the order of its
// patterns) and its patterns. A pattern has one line per channel: an instrument, the rows each
// token lasts, a colon and the tokens. A token is a note ("C-2", "F#1"; octaves 1 to 3 as a tracker
// writes them), "." to let the channel go on, "^" to silence it, or for the drum line K (kick), S
// (snare), H (hat). A note may end in "m" (minor chord, pad only) and in "vNN" (volume 0..64).
// Lead, bass and bell notes fade by themselves; the pad holds. A line that starts with "#" is a
// comment.

// The scores are the files modules/NAME.txt of the demo's data folder.
std::string ScoreFileName(DemoTune tune) {
  switch (tune) {
    case DemoTune::kIntro:
      return "modules/intro.txt";
    case DemoTune::kSample:
      return "modules/sample.txt";
    case DemoTune::kBackground1:
      return "modules/background1.txt";
    case DemoTune::kBackground2:
      return "modules/background2.txt";
  }
  return "modules/intro.txt";
}

// --- the module format ---

constexpr int kSampleSlots = 31;
constexpr int kTitleLength = 20;
constexpr int kSampleNameLength = 22;
constexpr int kSampleHeaderBytes = 30;
constexpr int kOrderSlots = 128;
constexpr int kRows = 64;
constexpr int kChannels = 4;
constexpr uint8_t kRestartByte = 127;  // the value ProTracker writes; players loop from order 0
constexpr int kMaxVolume = 64;

constexpr uint8_t kEffectVolumeSlide = 0x0A;
constexpr uint8_t kEffectSetVolume = 0x0C;
constexpr uint8_t kEffectSetSpeed = 0x0F;  // below 32: ticks per row; from 32: BPM

constexpr char kCommentMark = '#';

// ProTracker periods of C-1..B-3 at finetune 0.
constexpr std::array<uint16_t, 36> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  //
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  //
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Sample numbers, 1-based as the pattern cells name them.
enum Instrument : uint8_t {
  kLead = 1,
  kBass,
  kKick,
  kSnare,
  kHat,
  kPadMajor,
  kPadMinor,
  kBell,
};

// The note each drum is struck at: the pitch its sample was made for.
constexpr int kDrumNote = 12;  // C-2: 8,287 samples a second
constexpr int kHatNote = 24;   // C-3: twice that, for a brighter hiss

// The held instruments fade by a volume slide of one step a tick on every other row after their
// note, so that a long note dies away and a short one keeps its weight. The bell's sample dies by
// itself.
constexpr std::array<std::string_view, 2> kFading = {"lead", "bass"};
constexpr uint8_t kFadeSlide = 0x01;  // down by 1 a tick

struct Cell {
  int note = -1;  // index into kPeriods, -1 for none
  uint8_t sample = 0;
  uint8_t effect = 0;
  uint8_t parameter = 0;
};

using Pattern = std::array<std::array<Cell, kChannels>, kRows>;

struct Score {
  std::string title;
  int speed = 6;
  int tempo = 125;
  std::vector<int> order;
  std::vector<Pattern> patterns;
  std::vector<std::string> problems;
};

// --- reading a score ---

// "C-2" → 12, "F#1" → 5; -1 if the text is no note of the three octaves.
int ParseNote(std::string_view text) {
  constexpr std::string_view kLetters = "C D EF G A B";
  if (text.size() != 3) return -1;
  const size_t letter = kLetters.find(text[0]);
  if (letter == std::string_view::npos || text[0] == ' ') return -1;
  int semitone = static_cast<int>(letter);
  if (text[1] == '#') {
    ++semitone;
  } else if (text[1] != '-') {
    return -1;
  }
  const int octave = text[2] - '1';
  if (octave < 0 || octave > 2 || semitone > 11) return -1;
  return octave * 12 + semitone;
}

bool Fades(std::string_view instrument) {
  return std::find(kFading.begin(), kFading.end(), instrument) != kFading.end();
}

// One token of a channel line as the cell of its first row; false if it cannot be read.
bool ParseToken(std::string_view instrument, std::string token, Cell& cell) {
  if (token == ".") return true;
  if (token == "^") {
    cell.effect = kEffectSetVolume;
    cell.parameter = 0;
    return true;
  }
  if (instrument == "drums") {
    if (token == "K") cell = {kDrumNote, kKick, 0, 0};
    if (token == "S") cell = {kDrumNote, kSnare, 0, 0};
    if (token == "H") cell = {kHatNote, kHat, 0, 0};
    return cell.sample != 0;
  }
  const size_t volumeAt = token.find('v');
  if (volumeAt != std::string::npos) {
    const std::string digits = token.substr(volumeAt + 1);
    if (digits.size() != 2 || !std::isdigit(static_cast<unsigned char>(digits[0])) ||
        !std::isdigit(static_cast<unsigned char>(digits[1])))
      return false;
    const int volume = std::stoi(digits);
    if (volume > kMaxVolume) return false;
    cell.effect = kEffectSetVolume;
    cell.parameter = static_cast<uint8_t>(volume);
    token.resize(volumeAt);
  }
  bool minor = false;
  if (token.size() == 4 && token.back() == 'm' && instrument == "pad") {
    minor = true;
    token.pop_back();
  }
  cell.note = ParseNote(token);
  static const std::map<std::string_view, uint8_t> kSamples = {
      {"lead", kLead}, {"bass", kBass}, {"bell", kBell}, {"pad", kPadMajor}};
  const auto found = kSamples.find(instrument);
  if (found == kSamples.end() || cell.note < 0) return false;
  cell.sample = minor ? uint8_t{kPadMinor} : found->second;
  return true;
}

// Fills one channel of `pattern` from a line "instrument rows: tokens".
void ParseChannel(const std::string& line, int channel, Pattern& pattern,
                  std::vector<std::string>& problems) {
  std::istringstream in(line);
  std::string instrument;
  std::string step;
  in >> instrument >> step;
  if (step.empty() || step.back() != ':') {
    problems.push_back("no step in: " + line);
    return;
  }
  const int rowsPerToken = std::atoi(step.c_str());
  if (rowsPerToken <= 0 || kRows % rowsPerToken != 0) {
    problems.push_back("bad step in: " + line);
    return;
  }
  const bool fades = Fades(instrument);
  int row = 0;
  for (std::string token; in >> token; row += rowsPerToken) {
    if (row >= kRows) {
      problems.push_back("too many tokens in: " + line);
      return;
    }
    Cell cell;
    if (!ParseToken(instrument, token, cell)) problems.push_back("bad token " + token);
    for (int r = row + 1; r < row + rowsPerToken && fades; r += 2)
      pattern[static_cast<size_t>(r)][static_cast<size_t>(channel)] = {-1, 0, kEffectVolumeSlide,
                                                                       kFadeSlide};
    if (cell.sample != 0 || cell.effect != 0)
      pattern[static_cast<size_t>(row)][static_cast<size_t>(channel)] = cell;
  }
  if (row != kRows) problems.push_back("too few tokens in: " + line);
}

// Lines of a score with continuation lines (those that start with blanks) joined to the line
// before them, and without the blank lines and comments.
std::vector<std::string> ScoreLines(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] == kCommentMark) continue;
    if (line.front() == ' ' && !lines.empty()) {
      lines.back() += line;
    } else {
      lines.push_back(line);
    }
  }
  return lines;
}

Score ParseScore(std::string_view text) {
  Score score;
  std::map<std::string, size_t> patternByName;
  std::vector<std::string> orderNames;
  int channel = kChannels;
  for (const std::string& line : ScoreLines(text)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "title") {
      std::getline(in >> std::ws, score.title);
    } else if (word == "speed") {
      in >> score.speed;
    } else if (word == "tempo") {
      in >> score.tempo;
    } else if (word == "order") {
      for (std::string name; in >> name;) orderNames.push_back(name);
    } else if (word == "pattern") {
      in >> word;
      patternByName[word] = score.patterns.size();
      score.patterns.emplace_back();
      channel = 0;
    } else if (channel < kChannels) {
      ParseChannel(line, channel++, score.patterns.back(), score.problems);
    } else {
      score.problems.push_back("stray line: " + line);
    }
  }
  for (const std::string& name : orderNames) {
    const auto found = patternByName.find(name);
    if (found == patternByName.end()) {
      score.problems.push_back("no pattern " + name);
    } else {
      score.order.push_back(static_cast<int>(found->second));
    }
  }
  if (score.order.empty()) {
    score.problems.push_back("no order");
    if (score.patterns.empty()) score.patterns.emplace_back();
    score.order.push_back(0);
  }
  if (score.speed < 1 || score.speed > 31 || score.tempo < 32 || score.tempo > 255)
    score.problems.push_back("speed or tempo out of range");
  return score;
}

// Speed and tempo go on the first row the song plays, in cells that have no effect of their own.
void PutSpeedAndTempo(Score& score) {
  if (score.order.empty()) return;
  auto& row = score.patterns[static_cast<size_t>(score.order.front())][0];
  std::array<std::pair<uint8_t, int>, 2> settings = {
      {{kEffectSetSpeed, score.speed}, {kEffectSetSpeed, score.tempo}}};
  size_t next = 0;
  for (int channel = kChannels - 1; channel >= 0 && next < settings.size(); --channel) {
    Cell& cell = row[static_cast<size_t>(channel)];
    if (cell.effect != 0 && cell.effect != kEffectVolumeSlide) continue;
    cell.effect = settings[next].first;
    cell.parameter = static_cast<uint8_t>(settings[next].second);
    ++next;
  }
  if (next < settings.size()) score.problems.push_back("no room for speed and tempo");
}

// --- synthesis ---

constexpr int kTurn = 1 << 16;     // phase units in one turn
constexpr int kUnit = 1 << 15;     // fixed-point 1.0 of amplitudes
constexpr int kDrumRate = 8'287;   // samples a second of a sample played at C-2
constexpr int kSampleLevel = 118;  // the peak every sample is scaled to

// sin(2π·phase/kTurn) × kUnit, by Bhaskara's rational approximation (error below 0.2 %).
int Sine(int64_t phase) {
  const int64_t p = ((phase % kTurn) + kTurn) % kTurn;
  const int64_t half = kTurn / 2;
  const int64_t x = p % half;
  const int64_t u = x * (half - x);  // up to 2^30
  const int64_t value = 16 * u * kUnit / (5 * (int64_t{1} << 30) - 4 * u);
  return static_cast<int>(p < half ? value : -value);
}

// A small linear congruential generator: the same noise on every machine.
class Noise {
 public:
  int Next() {
    state_ = state_ * 1'103'515'245u + 12'345u;
    return static_cast<int>((state_ >> 16) & 0xFF) - 128;
  }

 private:
  uint32_t state_ = 0x7A11;
};

// Scales raw values so that the loudest is kSampleLevel.
std::vector<int8_t> Normalised(const std::vector<int64_t>& raw) {
  int64_t peak = 1;
  for (int64_t v : raw) peak = std::max(peak, v < 0 ? -v : v);
  std::vector<int8_t> out(raw.size());
  for (size_t i = 0; i < raw.size(); ++i)
    out[i] = static_cast<int8_t>(raw[i] * kSampleLevel / peak);
  return out;
}

// The sum of harmonics `amplitudes` (per mille) of `cycles` turns over `length` samples.
int64_t Harmonics(const std::vector<int>& amplitudes, int64_t cycles, int64_t i, int64_t length) {
  int64_t sum = 0;
  for (size_t k = 0; k < amplitudes.size(); ++k) {
    const int64_t turns = static_cast<int64_t>(k + 1) * cycles * i;
    sum += int64_t{amplitudes[k]} * Sine(turns * kTurn / length);
  }
  return sum;
}

struct Sample {
  std::string_view name;
  uint8_t volume;
  int loopStart;  // in bytes; -1: not looped
  std::vector<int8_t> data;
};

// A soft sawtooth of five harmonics doubled by a copy 13 cents higher: 128 and 129 cycles in one
// loop, so the beat between them repeats seamlessly.
Sample Lead() {
  constexpr int kLength = 4'096;
  const std::vector<int> harmonics = {1000, 420, 220, 110, 50};
  std::vector<int64_t> raw(kLength);
  for (int i = 0; i < kLength; ++i)
    raw[static_cast<size_t>(i)] =
        Harmonics(harmonics, 128, i, kLength) + Harmonics(harmonics, 129, i, kLength);
  return {"lead", 44, 0, Normalised(raw)};
}

// A plucked bass: bright for 16 cycles of 64 samples, dulling into a held mellow cycle.
Sample Bass() {
  constexpr int kCycle = 64;
  constexpr int kAttackCycles = 16;
  constexpr int kLength = kCycle * (kAttackCycles + 1);
  const std::vector<int> bright = {1000, 600, 400, 300, 200, 140, 90, 60};
  const std::vector<int> mellow = {1000, 350, 120, 40, 0, 0, 0, 0};
  std::vector<int64_t> raw(kLength);
  for (int i = 0; i < kLength; ++i) {
    const int progress = std::min(i, kCycle * kAttackCycles);
    std::vector<int> mix(bright.size());
    for (size_t k = 0; k < mix.size(); ++k)
      mix[k] = (bright[k] * (kCycle * kAttackCycles - progress) + mellow[k] * progress) /
               (kCycle * kAttackCycles);
    const int64_t level = 1000 - 300 * progress / (kCycle * kAttackCycles);
    raw[static_cast<size_t>(i)] = Harmonics(mix, 1, i % kCycle, kCycle) * level / 1000;
  }
  return {"bass", 50, kCycle * kAttackCycles, Normalised(raw)};
}

// A sine that falls from 150 Hz to 45 Hz, with a short click on top.
Sample Kick() {
  constexpr int kLength = 2'800;
  std::vector<int64_t> raw(kLength);
  Noise noise;
  int64_t phase = 0;
  for (int i = 0; i < kLength; ++i) {
    const int64_t hertz = 45 + 105 * 600 / (600 + i * 6);
    phase += hertz * kTurn / kDrumRate;
    const int64_t envelope = int64_t{kLength - i} * (kLength - i) / kLength;
    int64_t value = Sine(phase) * envelope / kLength;
    if (i < 40) value += int64_t{noise.Next()} * kUnit / 128 * (40 - i) / 40 / 3;
    raw[static_cast<size_t>(i)] = value;
  }
  return {"kick", 64, -1, Normalised(raw)};
}

// Noise through a gentle low-pass, over a short 185 Hz body.
Sample Snare() {
  constexpr int kLength = 2'400;
  std::vector<int64_t> raw(kLength);
  Noise noise;
  int64_t smooth = 0;
  for (int i = 0; i < kLength; ++i) {
    smooth = (smooth * 2 + int64_t{noise.Next()} * kUnit / 128) / 3;
    const int64_t fall = int64_t{kLength - i} * (kLength - i) / kLength;
    const int64_t body = Sine(int64_t{i} * 185 * kTurn / kDrumRate) * std::max(0, 600 - i) / 600;
    raw[static_cast<size_t>(i)] = (smooth * fall / kLength) + body * 6 / 10;
  }
  return {"snare", 50, -1, Normalised(raw)};
}

// A short burst of high-passed noise.
Sample Hat() {
  constexpr int kLength = 1'000;
  std::vector<int64_t> raw(kLength);
  Noise noise;
  int last = 0;
  for (int i = 0; i < kLength; ++i) {
    const int value = noise.Next();
    const int64_t fall = int64_t{kLength - i} * (kLength - i) / kLength;
    raw[static_cast<size_t>(i)] = int64_t{value - last} * fall;
    last = value;
  }
  return {"hat", 30, -1, Normalised(raw)};
}

// A held chord in just intonation: root, third and fifth in the proportions `ratios` (the root a
// 64-sample cycle), each doubled by a copy one cycle a loop higher for a slow chorus. The loop
// holds `loops` × ratio cycles of each tone, so it repeats seamlessly; before it the chord swells
// in over kSwell samples of the same wave.
Sample Pad(std::string_view name, std::array<int, 3> ratios, int loops) {
  constexpr int kRootCycle = 64;
  constexpr int kSwell = 2'400;
  const int length = kRootCycle * ratios[0] * loops;
  const std::vector<int> harmonics = {1000, 260, 90};
  std::vector<int64_t> raw(static_cast<size_t>(kSwell + length));
  for (int i = 0; i < kSwell + length; ++i) {
    int64_t sum = 0;
    for (int ratio : ratios) {
      const int64_t cycles = int64_t{ratio} * loops;
      sum += Harmonics(harmonics, cycles, i, length) + Harmonics(harmonics, cycles + 1, i, length);
    }
    raw[static_cast<size_t>(i)] = sum * std::min(i, kSwell) / kSwell;
  }
  return {name, 36, kSwell, Normalised(raw)};
}

// Harmonic partials that die away at different speeds, like a struck bar.
Sample Bell() {
  constexpr int kCycle = 32;
  constexpr int kLength = 8'192;
  constexpr std::array<int, 4> kAmplitudes = {1000, 380, 240, 110};
  constexpr std::array<int, 4> kHalfLives = {2'600, 1'200, 500, 250};  // samples
  std::vector<int64_t> raw(kLength);
  for (int i = 0; i < kLength; ++i) {
    int64_t sum = 0;
    for (size_t k = 0; k < kAmplitudes.size(); ++k) {
      const int64_t decay = int64_t{kUnit} * kHalfLives[k] / (kHalfLives[k] + i);
      const int64_t turns = static_cast<int64_t>(k + 1) * i;
      sum += kAmplitudes[k] * decay / kUnit * Sine(turns * kTurn / kCycle);
    }
    raw[static_cast<size_t>(i)] = sum * (kLength - i) / kLength;
  }
  return {"bell", 40, -1, Normalised(raw)};
}

std::vector<Sample> Samples() {
  return {Lead(),
          Bass(),
          Kick(),
          Snare(),
          Hat(),
          Pad("pad major", {4, 5, 6}, 50),
          Pad("pad minor", {10, 12, 15}, 20),
          Bell()};
}

// --- writing the module ---

void PutBigEndianWord(Bytes& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value >> 8);
  out[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

void PutText(Bytes& out, size_t at, std::string_view text, size_t width) {
  for (size_t i = 0; i < text.size() && i < width; ++i) out[at + i] = static_cast<uint8_t>(text[i]);
}

Bytes Header(const Score& score, const std::vector<Sample>& samples) {
  Bytes out(kTitleLength + kSampleSlots * kSampleHeaderBytes + 2 + kOrderSlots, 0);
  PutText(out, 0, score.title, kTitleLength);
  for (size_t i = 0; i < samples.size(); ++i) {
    const size_t at = kTitleLength + i * kSampleHeaderBytes;
    const Sample& sample = samples[i];
    const auto words = static_cast<uint16_t>(sample.data.size() / 2);
    const bool looped = sample.loopStart >= 0;
    const auto loopStart = static_cast<uint16_t>(looped ? sample.loopStart / 2 : 0);
    PutText(out, at, sample.name, kSampleNameLength);
    PutBigEndianWord(out, at + 22, words);
    out[at + 24] = 0;  // finetune
    out[at + 25] = sample.volume;
    PutBigEndianWord(out, at + 26, loopStart);
    PutBigEndianWord(out, at + 28, looped ? static_cast<uint16_t>(words - loopStart) : 1);
  }
  size_t at = kTitleLength + kSampleSlots * kSampleHeaderBytes;
  out[at++] = static_cast<uint8_t>(score.order.size());
  out[at++] = kRestartByte;
  for (size_t i = 0; i < score.order.size() && i < kOrderSlots; ++i)
    out[at + i] = static_cast<uint8_t>(score.order[i]);
  for (char c : std::string_view("M.K.")) out.push_back(static_cast<uint8_t>(c));
  return out;
}

void AppendPattern(Bytes& out, const Pattern& pattern) {
  for (const auto& row : pattern) {
    for (const Cell& cell : row) {
      const uint16_t period = cell.note < 0 ? 0 : kPeriods[static_cast<size_t>(cell.note)];
      out.push_back(static_cast<uint8_t>((cell.sample & 0xF0) | (period >> 8)));
      out.push_back(static_cast<uint8_t>(period & 0xFF));
      out.push_back(static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F)));
      out.push_back(cell.parameter);
    }
  }
}

Score ReadyScore(DemoTune tune) {
  const std::string name = ScoreFileName(tune);
  Score score = ParseScore(DemoText(name));
  if (!DemoData(name)) score.problems.insert(score.problems.begin(), "no score " + name);
  PutSpeedAndTempo(score);
  return score;
}

}  // namespace

std::vector<std::string> DemoModuleScoreProblems(DemoTune tune) {
  return ReadyScore(tune).problems;
}

Bytes DemoModule(DemoTune which) {
  const Score score = ReadyScore(which);
  const std::vector<Sample> samples = Samples();
  Bytes out = Header(score, samples);
  // The header counts the patterns up to the highest the order names.
  const int stored = *std::max_element(score.order.begin(), score.order.end()) + 1;
  for (int i = 0; i < stored; ++i) AppendPattern(out, score.patterns[static_cast<size_t>(i)]);
  for (const Sample& sample : samples) {
    for (int8_t value : sample.data) out.push_back(static_cast<uint8_t>(value));
  }
  return out;
}

}  // namespace tl2::kit
