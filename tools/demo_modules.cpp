// The demo's music: four-channel "M.K." modules with a few samples synthesised in integer
// arithmetic (so every build makes the same bytes) and a short chord-based tune that loops.
#include <algorithm>
#include <array>
#include <string>

#include "demo_generators.h"

namespace tl2::kit {

namespace {

constexpr int kSampleSlots = 31;
constexpr int kTitleLength = 20;
constexpr int kSampleNameLength = 22;
constexpr int kOrderSlots = 128;
constexpr int kRows = 64;
constexpr int kChannels = 4;
constexpr int kCellBytes = 4;
constexpr int kPatternBytes = kRows * kChannels * kCellBytes;
constexpr uint8_t kRestartByte = 127;  // the value ProTracker writes; players loop from order 0
constexpr int kStepRows = 4;           // the melody moves every fourth row
constexpr int kNoNote = -1;

// ProTracker periods of C-1..B-3 at finetune 0.
constexpr std::array<uint16_t, 36> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  //
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  //
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

enum Instrument : uint8_t { kLead = 1, kBass = 2, kDrum = 3, kHat = 4 };

struct Sample {
  std::string_view name;
  uint8_t volume;
  bool looped;
  std::vector<int8_t> data;
};

struct Chord {
  int root;  // semitone above C
  bool minor;
};

struct Tune {
  std::string_view title;
  uint8_t speed;
  std::array<Chord, 4> chords;
  std::array<int, 16> motif;  // chord tones 0..3 (root, third, fifth, octave) or kNoNote
};

constexpr Tune TuneFor(DemoTune tune) {
  switch (tune) {
    case DemoTune::kIntro:
      return {"tl2 bevezeto",
              6,
              {{{0, false}, {9, true}, {5, false}, {7, false}}},
              {0, 1, 2, 3, 2, 1, 0, 2, 1, 2, 3, kNoNote, 2, 1, 0, kNoNote}};
    case DemoTune::kSample:
      return {"scat",
              4,
              {{{2, true}, {7, false}, {0, false}, {9, false}}},
              {0, kNoNote, 2, 0, 3, kNoNote, 2, 1, 0, 1, 2, 3, 2, kNoNote, 1, 0}};
    case DemoTune::kBackground1:
      return {"tl2 hatter egy",
              7,
              {{{9, true}, {5, false}, {0, false}, {7, false}}},
              {2, 1, 0, 1, 2, 2, 2, kNoNote, 1, 1, 1, kNoNote, 2, 3, 3, kNoNote}};
    case DemoTune::kBackground2:
      return {"tl2 hatter ketto",
              6,
              {{{5, false}, {7, false}, {4, true}, {9, true}}},
              {0, 2, 1, 3, 0, 2, 1, 3, 2, kNoNote, 1, kNoNote, 0, 1, 2, kNoNote}};
  }
  return {};
}

// A small linear congruential generator: the same noise on every machine.
class Noise {
 public:
  int8_t Next() {
    state_ = state_ * 1'103'515'245u + 12'345u;
    return static_cast<int8_t>((state_ >> 16) & 0xFF);
  }

 private:
  uint32_t state_ = 0x7A11;
};

std::vector<int8_t> SquareWave() {
  constexpr int kLength = 32;
  constexpr int8_t kLevel = 48;
  std::vector<int8_t> data(kLength);
  for (int i = 0; i < kLength; ++i) data[i] = i < kLength / 2 ? kLevel : -kLevel;
  return data;
}

std::vector<int8_t> SawWave() {
  constexpr int kLength = 32;
  std::vector<int8_t> data(kLength);
  for (int i = 0; i < kLength; ++i) data[i] = static_cast<int8_t>(-64 + i * 4);
  return data;
}

// A falling triangle thump with a touch of noise on its attack.
std::vector<int8_t> DrumHit() {
  constexpr int kLength = 2'400;
  std::vector<int8_t> data(kLength);
  Noise noise;
  int phase = 0;
  for (int i = 0; i < kLength; ++i) {
    const int period = 24 + i / 40;
    phase = (phase + 1) % period;
    const int triangle =
        phase < period / 2 ? phase * 4 * 100 / period - 100 : 300 - phase * 4 * 100 / period;
    const int envelope = kLength - i;
    int value = triangle * envelope / kLength;
    if (i < 200) value += noise.Next() / 4 * (200 - i) / 200;
    data[i] = static_cast<int8_t>(std::max(-127, std::min(127, value)));
  }
  return data;
}

std::vector<int8_t> HatHit() {
  constexpr int kLength = 600;
  std::vector<int8_t> data(kLength);
  Noise noise;
  for (int i = 0; i < kLength; ++i)
    data[i] = static_cast<int8_t>(noise.Next() * (kLength - i) / kLength / 2);
  return data;
}

std::vector<Sample> Samples() {
  return {{"square", 36, true, SquareWave()},
          {"saw", 44, true, SawWave()},
          {"drum", 64, false, DrumHit()},
          {"hat", 28, false, HatHit()}};
}

void PutBigEndianWord(Bytes& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value >> 8);
  out[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

void PutText(Bytes& out, size_t at, std::string_view text, size_t width) {
  for (size_t i = 0; i < text.size() && i < width; ++i) out[at + i] = static_cast<uint8_t>(text[i]);
}

Bytes Header(const Tune& tune, const std::vector<Sample>& samples, int patterns) {
  constexpr size_t kSampleHeaderBytes = 30;
  Bytes out(kTitleLength + kSampleSlots * kSampleHeaderBytes + 2 + kOrderSlots, 0);
  PutText(out, 0, tune.title, kTitleLength);
  for (size_t i = 0; i < samples.size(); ++i) {
    const size_t at = kTitleLength + i * kSampleHeaderBytes;
    const Sample& sample = samples[i];
    const auto words = static_cast<uint16_t>(sample.data.size() / 2);
    PutText(out, at, sample.name, kSampleNameLength);
    PutBigEndianWord(out, at + 22, words);
    out[at + 24] = 0;  // finetune
    out[at + 25] = sample.volume;
    PutBigEndianWord(out, at + 26, 0);
    PutBigEndianWord(out, at + 28, sample.looped ? words : 1);  // 1 word: no loop
  }
  size_t at = kTitleLength + kSampleSlots * kSampleHeaderBytes;
  out[at++] = static_cast<uint8_t>(patterns);
  out[at++] = kRestartByte;
  for (int i = 0; i < patterns; ++i) out[at + i] = static_cast<uint8_t>(i);
  for (char c : std::string_view("M.K.")) out.push_back(static_cast<uint8_t>(c));
  return out;
}

void PutCell(Bytes& pattern, int row, int channel, int note, uint8_t instrument, uint8_t effect = 0,
             uint8_t parameter = 0) {
  const size_t at = static_cast<size_t>((row * kChannels + channel) * kCellBytes);
  const uint16_t period = note == kNoNote ? 0 : kPeriods[static_cast<size_t>(note)];
  const uint8_t sample = note == kNoNote ? 0 : instrument;
  pattern[at] = static_cast<uint8_t>((sample & 0xF0) | (period >> 8));
  pattern[at + 1] = static_cast<uint8_t>(period & 0xFF);
  pattern[at + 2] = static_cast<uint8_t>(((sample & 0x0F) << 4) | (effect & 0x0F));
  pattern[at + 3] = parameter;
}

int ChordTone(const Chord& chord, int degree) {
  constexpr std::array<int, 4> kMajor = {0, 4, 7, 12};
  constexpr std::array<int, 4> kMinor = {0, 3, 7, 12};
  return chord.root + (chord.minor ? kMinor : kMajor)[static_cast<size_t>(degree)];
}

Bytes Pattern(const Tune& tune, int index) {
  constexpr int kMelodyOctave = 12;  // C-2
  constexpr uint8_t kSetSpeed = 0x0F;
  const Chord& chord = tune.chords[static_cast<size_t>(index)];
  Bytes pattern(kPatternBytes, 0);
  for (int step = 0; step < kRows / kStepRows; ++step) {
    const int row = step * kStepRows;
    const int degree = tune.motif[static_cast<size_t>(step)];
    if (degree != kNoNote)
      PutCell(pattern, row, 0, kMelodyOctave + ChordTone(chord, degree), kLead);
    if (step % 2 == 0) {
      const int bassNote = step % 4 == 0 ? chord.root : chord.root + 7;
      PutCell(pattern, row, 1, bassNote, kBass);
    }
    if (step % 4 == 0) PutCell(pattern, row, 2, kMelodyOctave + chord.root, kDrum);
    if (step % 4 == 2) PutCell(pattern, row, 3, kMelodyOctave * 2, kHat);
  }
  if (index == 0) {
    const size_t at = static_cast<size_t>(3 * kCellBytes);  // row 0, channel 4: its effect
    pattern[at + 2] = static_cast<uint8_t>((pattern[at + 2] & 0xF0) | kSetSpeed);
    pattern[at + 3] = tune.speed;
  }
  return pattern;
}

}  // namespace

Bytes DemoModule(DemoTune which) {
  const Tune tune = TuneFor(which);
  const std::vector<Sample> samples = Samples();
  const int patterns = static_cast<int>(tune.chords.size());
  Bytes out = Header(tune, samples, patterns);
  for (int i = 0; i < patterns; ++i) {
    const Bytes pattern = Pattern(tune, i);
    out.insert(out.end(), pattern.begin(), pattern.end());
  }
  for (const Sample& sample : samples) {
    for (int8_t value : sample.data) out.push_back(static_cast<uint8_t>(value));
  }
  return out;
}

}  // namespace tl2::kit
