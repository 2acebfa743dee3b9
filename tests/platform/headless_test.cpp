/*
 * Runs small programs on a machine whose host has no display and takes its input from a script,
 * then checks what they received and what was saved. Time is virtual, and the script and the
 * program's delays advance along the same clock, so most expected times are exact. ScriptedMachine
 * joins the parts: it installs the script, runs the entry, then calls Finish on the host, after
 * which a case looks at errors, pictures, JSON or sound files. The HeadlessPlay tests take the
 * outer route through pc::RunPlay, which reads the script from disk and returns an exit code.
 */
#include "platform/headless/headless_host.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/json_writer.h"
#include "platform/services.h"
#include "platform/sound_output.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;

// Times are in nanoseconds, while scripts and pc::Delay count in milliseconds.
constexpr int64_t kMs = 1'000'000;
constexpr int64_t kSecond = 1'000 * kMs;

// A parse error fails the test but does not end it; whatever was parsed up to then is still
// returned.
std::vector<pc::ScriptCommand> Script(const std::string& text) {
  std::vector<pc::ScriptCommand> commands;
  std::string error;
  EXPECT_TRUE(pc::ParseScript(text, commands, error)) << error;
  return commands;
}

// A file that cannot be opened gives an empty string, which ParseWav then reports as too short.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Serves each case type that has a `name` string. The names must be unique within a suite and use
// just letters, digits or underscores, as the test framework demands.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

// A fresh folder for the files a run writes, removed afterwards.
class ScratchDir {
 public:
  // Has to be constructed inside a running test, because the folder is named after it. Names of
  // parameterised tests contain slashes, so the path can be several levels deep and
  // create_directories is needed.
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            (std::string("tl2-headless-") + info->test_suite_name() + "-" + info->name());
    // Leftovers of an interrupted run would spoil the cases that count the files in the folder.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  // Returns a string, not a path, since it is handed to options and stream constructors as a file
  // name.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// A machine whose host carries out `script`.
class ScriptedMachine {
 public:
  explicit ScriptedMachine(const std::string& script, pc::HeadlessOptions headless = Quiet(),
                           pc::MachineOptions options = {})
      : pc_(options, headless) {
    // Installed before the program starts, as the expected times count the script's waits from the
    // start of the run.
    pc_.host().SetScript(Script(script));
  }
  static pc::HeadlessOptions Quiet() { return tl2::testing::QuietHeadlessOptions(); }

  // The exit code is taken first, then Finish closes the run. Cases look at files and at Errors()
  // after this, when input or shots the program did not live to see can be told.
  int Run(const pc::ProgramEntry& entry) {
    const int rc = pc::RunProgram(machine(), entry);
    host().Finish(machine());
    return rc;
  }
  pc::Machine& machine() { return pc_.machine(); }
  pc::HeadlessHost& host() { return pc_.host(); }

 private:
  tl2::testing::TestMachine pc_;
};

struct Arrival {
  pc::Keystroke key;
  int64_t at;
};

TEST(HeadlessScript, KeysArriveAtTheirTimes) {
  tl2::testing::TempWorkDir dir;
  ScriptedMachine run("wait 100\nkey a\ntype bc\nshot none.png\nkey Enter\n");
  std::vector<Arrival> arrivals;
  const int rc = run.Run([&] {
    for (;;) {
      const pc::Keystroke key = pc::BiosReadKey();
      arrivals.push_back({key, pc::CurrentMachine().Now()});
      // The low byte of a keystroke is the character and the high byte the scan code, as in 0x1E61
      // for 'a' (0x61). The Enter at the end of the script is what ends this program.
      if ((key & 0xFF) == '\r') return;
    }
  });
  EXPECT_EQ(rc, 0);
  ASSERT_EQ(arrivals.size(), 4u);
  // Each input takes 50 ms; a wait its own length; a shot no time.
  const std::vector<Arrival> expected = {
      {0x1E61, 100 * kMs}, {0x3062, 150 * kMs}, {0x2E63, 200 * kMs}, {0x1C0D, 250 * kMs}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(arrivals[i].key, expected[i].key) << i;
    EXPECT_EQ(arrivals[i].at, expected[i].at) << i;
  }
}

struct MouseEvent {
  uint16_t events, buttons, x, y;
  int64_t at;
};
// Global because the mouse handler is a plain function pointer and cannot capture. It outlives a
// test, so the test clears it first.
std::vector<MouseEvent> gMouseEvents;

void RecordMouseEvent(uint16_t events, uint16_t buttons, uint16_t x, uint16_t y) {
  gMouseEvents.push_back({events, buttons, x, y, pc::CurrentMachine().Now()});
}

// The move comes at 20 ms and, with 50 ms per input, the click at 70, the press at 120 and the
// release at 170. One click gives three events at the same moment: the move to its point, the
// press and the release.
TEST(HeadlessScript, MouseCommandsReachTheDriver) {
  gMouseEvents.clear();
  ScriptedMachine run("wait 20\nmove 100 50\nclick 200 300\npress\nrelease\n");
  run.Run([] {
    // This mode has 640 by 480 pixels, so the click at (200, 300) lies on the screen.
    pc::BiosSetVideoMode(0x12);
    pc::MouseRegs regs;
    // Function 14h of the mouse driver installs a handler; CX is the mask of the events it is
    // called for, here the five lowest bits.
    regs.ax = 0x14;
    regs.cx = 0x1F;
    regs.handler = RecordMouseEvent;
    pc::Intr33(regs);
    // Keeps the program alive well past the last event at 170 ms.
    pc::Delay(1000);
  });
  using pc::kMouseLeftPressed, pc::kMouseLeftReleased, pc::kMouseMoved;
  const std::vector<MouseEvent> expected = {
      {kMouseMoved, 0, 100, 50, 20 * kMs},         {kMouseMoved, 0, 200, 300, 70 * kMs},
      {kMouseLeftPressed, 1, 200, 300, 70 * kMs},  {kMouseLeftReleased, 0, 200, 300, 70 * kMs},
      {kMouseLeftPressed, 1, 200, 300, 120 * kMs}, {kMouseLeftReleased, 0, 200, 300, 170 * kMs}};
  ASSERT_EQ(gMouseEvents.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(gMouseEvents[i].events, expected[i].events) << i;
    EXPECT_EQ(gMouseEvents[i].buttons, expected[i].buttons) << i;
    EXPECT_EQ(gMouseEvents[i].x, expected[i].x) << i;
    EXPECT_EQ(gMouseEvents[i].y, expected[i].y) << i;
    EXPECT_EQ(gMouseEvents[i].at, expected[i].at) << i;
  }
}

// --- the stop once the script is used up ---

struct StopCase {
  std::string script;
  int64_t stoppedAt;  // virtual time of the stop
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << "script \"" << c.script << '"';
}

// The parameter is the script; the expected stop is ten seconds after the script's last command
// has taken its time.
class HeadlessStop : public ::testing::TestWithParam<StopCase> {};

// The program reads keys for ever, so only the host can end it. The stop must run the exit
// procedures, as a normal end does, but must not call the close handler, and it returns 124.
TEST_P(HeadlessStop, StopsTenSecondsAfterTheScriptThroughTheExitProceduresOnly) {
  ScriptedMachine run(GetParam().script);
  bool exitProcRan = false;
  bool closeHandlerRan = false;
  const int rc = run.Run([&] {
    pc::AddExitProc([&] { exitProcRan = true; });
    pc::SetCloseHandler([&] { closeHandlerRan = true; });
    for (;;) pc::BiosReadKey();
  });
  EXPECT_EQ(rc, 124);
  EXPECT_TRUE(exitProcRan);
  EXPECT_FALSE(closeHandlerRan);
  EXPECT_TRUE(run.host().ScriptDone());
  // The stop may be noticed slightly late, but by less than one virtual millisecond.
  EXPECT_GE(run.machine().Now(), GetParam().stoppedAt);
  EXPECT_LT(run.machine().Now(), GetParam().stoppedAt + kMs);
}

// For the second script, 7,000 ms of waiting, 50 ms for the key and 10,000 ms of idling make
// 17,050 ms. A lone wait of 15 s is stopped at 25 s, not at 10.
INSTANTIATE_TEST_SUITE_P(Scripts, HeadlessStop,
                         ::testing::Values(StopCase{"", 10 * kSecond},
                                           // keys keep it going; the count starts again after each
                                           StopCase{"wait 7000\nkey a\n", 17'050 * kMs},
                                           // a pending wait is part of the script
                                           StopCase{"wait 15000\n", 25 * kSecond}));

// This program asks for no key, so a separate limit ends it: 1 s of script plus 5 s gives 6 s. The
// delays end at multiples of 700 ms, such as 5.6 s and 6.3 s, so the exact 6 s shows that a delay
// is cut short.
TEST(HeadlessStop, StopsAProgramThatNeverWaitsForInput) {
  pc::HeadlessOptions options = ScriptedMachine::Quiet();
  options.runawayLimitNs = 5 * kSecond;
  ScriptedMachine run("wait 1000\n", options);
  const int rc = run.Run([] {
    for (;;) pc::Delay(700);
  });
  EXPECT_EQ(rc, 124);
  EXPECT_EQ(run.machine().Now(), 6 * kSecond);
}

// The program ends at once although the script still has 100 s to wait; its own code 7 must come
// through, not 124.
TEST(HeadlessStop, ProgramEndingFirstKeepsItsExitCode) {
  ScriptedMachine run("wait 100000\n");
  EXPECT_EQ(run.Run([] { pc::EndProgram(7); }), 7);
}

// --- shots ---

struct Png {
  // Width and height stay 0 unless a picture was fully decoded, so a failed read also fails the
  // size checks.
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // Pixels are stored row by row, three bytes each, and returned as 0xRRGGBB. There is no range
  // check: a caller has to know that the size is right.
  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
  }
};

Png ReadPng(const std::string& path) {
  Png png;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << "cannot read " << path << ": " << image.message;
    return png;
  }
  // The format must be set before the size is asked for, because PNG_IMAGE_SIZE computes it from
  // the format's bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  png.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
    return png;
  }
  png.width = static_cast<int>(image.width);
  png.height = static_cast<int>(image.height);
  return png;
}

// The shots fall at 50, 150 and 250 ms, and the program changes mode at 100 and 200 ms. Each shot
// is thus taken in the middle of one mode, well away from a switch.
TEST(HeadlessShot, TakesEachModeAtItsOwnResolution) {
  ScratchDir dir;
  pc::HeadlessOptions options = ScriptedMachine::Quiet();
  options.shotsDir = dir.path().string();
  ScriptedMachine run(
      "wait 50\nshot text.png\nwait 100\nshot planar.png\nwait 100\nshot packed.png", options);
  const int rc = run.Run([] {
    pc::Delay(100);
    pc::BiosSetVideoMode(0x12);
    pc::Delay(100);
    pc::BiosSetVideoMode(0x13);
    pc::BiosWritePixel(4, 10, 20);  // default palette: entry 4 is (42, 0, 0)
    pc::Delay(100);
  });
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(run.host().Errors().empty());
  struct Expected {
    std::string name;
    int width, height;
  };
  for (const Expected& e : {Expected{"text.png", 640, 400}, Expected{"planar.png", 640, 480},
                            Expected{"packed.png", 320, 200}}) {
    const Png png = ReadPng(dir / e.name);
    EXPECT_EQ(png.width, e.width) << e.name;
    EXPECT_EQ(png.height, e.height) << e.name;
  }
  const Png packed = ReadPng(dir / "packed.png");
  ASSERT_EQ(packed.width, 320);
  // A palette level of 42 on the card's scale of 0 to 63 becomes 170, or 0xAA, on the picture's
  // scale of 0 to 255. The neighbouring pixel shows that just one was set.
  EXPECT_EQ(packed.At(10, 20), 0xAA0000u);
  EXPECT_EQ(packed.At(11, 20), 0x000000u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3)
      << "a temporary file was left behind";
}

// Both kinds of saved file are tried against a folder that cannot exist. The program still ends
// with 0, and the errors are kept in script order.
TEST(HeadlessShot, UnwritableShotIsReportedNotFatal) {
  ScratchDir dir;
  std::ofstream(dir / "file") << "x";
  pc::HeadlessOptions options = ScriptedMachine::Quiet();
  options.shotsDir = dir / "file";  // a file where the folder should be
  ScriptedMachine run("shot a.png\nstate a.json\nwait 10\n", options);
  EXPECT_EQ(run.Run([] { pc::Delay(100); }), 0);
  ASSERT_EQ(run.host().Errors().size(), 2u);
  // A search from position 0 that must match there is a prefix test: each message starts with the
  // number of the script line it is about.
  EXPECT_EQ(run.host().Errors()[0].rfind("line 1: ", 0), 0u) << run.host().Errors()[0];
  EXPECT_EQ(run.host().Errors()[1].rfind("line 2: ", 0), 0u) << run.host().Errors()[1];
}

// The program ends after 100 ms and the shot is due at 500, so no picture is made; the loss must
// be reported by file name.
TEST(HeadlessShot, ShotTheProgramDidNotLiveToSeeIsReported) {
  ScratchDir dir;
  pc::HeadlessOptions options = ScriptedMachine::Quiet();
  options.shotsDir = dir.path().string();
  ScriptedMachine run("wait 500\nshot late.png\n", options);
  EXPECT_EQ(run.Run([] { pc::Delay(100); }), 0);
  ASSERT_EQ(run.host().Errors().size(), 1u);
  EXPECT_NE(run.host().Errors()[0].find("late.png"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "late.png"));
}

// --- state ---

TEST(HeadlessState, SnapshotHoldsTheCardAndTheProgramsRecords) {
  ScratchDir dir;
  pc::HeadlessOptions options = ScriptedMachine::Quiet();
  options.shotsDir = dir.path().string();
  ScriptedMachine run("wait 250\nstate s.json\n", options);
  // The reporter adds its own object to the document that the host is writing, so it has to close
  // what it opens.
  run.machine().SetStateReporter([](pc::JsonWriter& json) {
    json.Key("MouseState");
    json.BeginObject();
    json.Field("mouseX", 5);
    json.EndObject();
  });
  run.Run([] {
    pc::BiosSetVideoMode(0x13);
    const uint8_t rgb[3] = {1, 2, 3};
    // Entry 255 is the last of the palette, which is why its values are expected right before the
    // bracket that closes the "dac" list.
    pc::BiosWriteDacBlock(255, 1, rgb);
    pc::Delay(500);
  });
  const std::string json = ReadFile(dir / "s.json");
  EXPECT_EQ(json.front(), '{');
  // 19 is mode 13h in decimal. The clock shows 250 ms because the snapshot is taken halfway
  // through the program's delay.
  EXPECT_NE(json.find("\"videoMode\":19,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"clockMs\":250,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"dac\":[[0,0,0],"), std::string::npos) << json;
  EXPECT_NE(json.find(",[1,2,3]],\"attributePalette\":["), std::string::npos) << json;
  // The second closing brace ends the whole document: the program's records come last.
  EXPECT_NE(json.find("\"MouseState\":{\"mouseX\":5}}"), std::string::npos) << json;
}

// --- sound ---

// A source that plays one level on both channels until told otherwise.
class LevelSource : public pc::SoundSource {
 public:
  // Uses whatever level is set when it is called, so a change of level is heard from the next
  // rendered frame on. The count is in frames, each holding one sample per channel.
  void Render(int16_t* frames, int frameCount) override {
    std::fill_n(frames, frameCount * pc::SoundOutput::kChannels, level);
  }
  int16_t level = 0;
};

struct Wav {
  std::string riff, wave, data;
  uint32_t riffSize = 0, dataSize = 0, rate = 0;
  uint16_t channels = 0, bits = 0;
  std::vector<int16_t> samples;
};

// Reads fixed offsets of the plain 44-byte header and does not search for chunks, so a file with
// extra chunks before the data would be misread. A shorter input gives a failure and an empty
// result.
Wav ParseWav(const std::string& bytes, const std::string& path) {
  Wav wav;
  if (bytes.size() < 44) {
    ADD_FAILURE() << path << " is too short";
    return wav;
  }
  // The bytes are made unsigned before they are joined, lowest first; a plain char of 0x80 or more
  // could otherwise be sign-extended and spoil the upper bits.
  auto u16 = [&](size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 (static_cast<uint8_t>(bytes[at + 1]) << 8));
  };
  auto u32 = [&](size_t at) { return u16(at) | (static_cast<uint32_t>(u16(at + 2)) << 16); };
  wav.riff = bytes.substr(0, 4);
  wav.riffSize = u32(4);
  wav.wave = bytes.substr(8, 4);
  wav.channels = u16(22);
  wav.rate = u32(24);
  wav.bits = u16(34);
  wav.data = bytes.substr(36, 4);
  wav.dataSize = u32(40);
  // Takes whole samples; an odd byte at the end is ignored.
  for (size_t at = 44; at + 1 < bytes.size(); at += 2)
    wav.samples.push_back(static_cast<int16_t>(u16(at)));
  return wav;
}

Wav ReadWav(const std::string& path) {
  return ParseWav(ReadFile(path), path);
}

// Looks at the name itself through lstat, so a device replaced by a regular file or a link would
// be noticed. A missing name gives 0.
mode_t TypeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

struct SoundCase {
  std::string name;
  bool hasSound;
  bool withSource;
  int16_t firstLevel, secondLevel;  // what the first and the second second hold
};

class HeadlessSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(HeadlessSound, RecordingFollowsTheVirtualClock) {
  const SoundCase& c = GetParam();
  ScratchDir dir;
  pc::HeadlessOptions options = ScriptedMachine::Quiet();
  options.wavPath = dir / "run.wav";
  pc::MachineOptions machine;
  machine.hasSound = c.hasSound;
  ScriptedMachine run("", options, machine);
  LevelSource source;
  source.level = 100;
  EXPECT_EQ(run.machine().sound.Available(), c.hasSound);
  run.Run([&] {
    if (c.withSource) pc::Sound().SetSource(&source);
    // Not on a chunk boundary: without the sync the change would reach back into the first part.
    pc::Delay(1000);
    pc::Delay(10);
    pc::Sound().Sync();
    source.level = 200;
    pc::Delay(990);
    // `source` is declared after `run` and so is destroyed before it; taking it away here leaves
    // the machine with no pointer to a dead object.
    pc::Sound().SetSource(nullptr);
  });
  const Wav wav = ReadWav(dir / "run.wav");
  EXPECT_EQ(wav.riff, "RIFF");
  EXPECT_EQ(wav.wave, "WAVE");
  EXPECT_EQ(wav.data, "data");
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.bits, 16);
  EXPECT_EQ(wav.rate, 44100u);
  // The delays add up to 2 s, or 88,200 frames, and a frame takes 4 bytes: two channels of 16
  // bits. The RIFF size below adds the 36 header bytes that follow its own field.
  EXPECT_EQ(wav.dataSize, 88200u * 4);
  EXPECT_EQ(wav.riffSize, 88200u * 4 + 36);
  ASSERT_EQ(wav.samples.size(), 88200u * 2);
  constexpr size_t kChangeFrame = 44541;  // 1.01 s at 44,100 Hz, rounded down
  EXPECT_EQ(wav.samples[0], c.firstLevel);
  // Frame n occupies samples 2n and 2n + 1, so this is the last sample before the change and the
  // next check reads the first one after it.
  EXPECT_EQ(wav.samples[kChangeFrame * 2 - 1], c.firstLevel);
  EXPECT_EQ(wav.samples[kChangeFrame * 2], c.secondLevel);
  EXPECT_EQ(wav.samples.back(), c.secondLevel);
}

// A machine without a sound device still gets a recording of full length, but a silent one even
// though a source was set.
INSTANTIATE_TEST_SUITE_P(Machines, HeadlessSound,
                         ::testing::Values(SoundCase{"Silence", true, false, 0, 0},
                                           SoundCase{"Source", true, true, 100, 200},
                                           SoundCase{"NoDevice", false, true, 0, 0}),
                         CaseName<SoundCase>);

// The stop comes after 10 s of idling, and 10 times 44,100 frames must be in the file: time spent
// waiting for a key is recorded too.
TEST(HeadlessSound, RecordsAfterTheProgramWasStopped) {
  ScratchDir dir;
  pc::HeadlessOptions options = ScriptedMachine::Quiet();
  options.wavPath = dir / "idle.wav";
  ScriptedMachine run("", options);
  EXPECT_EQ(run.Run([] { pc::BiosReadKey(); }), 124);
  EXPECT_EQ(ReadWav(dir / "idle.wav").dataSize, 441000u * 4);
}

// A device is recorded into in place, never replaced by a file of the recording: first one of the
// null driver's numbers made here, then, only once that one stayed a device, the machine's own.
TEST(HeadlessSound, RecordsIntoADeviceWithoutReplacingIt) {
  ScratchDir dir;
  std::vector<std::string> targets;
  // Making a device node needs root; for other users the list holds the system's null device
  // alone.
  if (::geteuid() == 0) {
    ASSERT_EQ(::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    targets.push_back(dir / "null");
  }
  targets.push_back("/dev/null");
  for (const std::string& target : targets) {
    pc::HeadlessOptions options = ScriptedMachine::Quiet();
    options.wavPath = target;
    ScriptedMachine run("", options);
    run.Run([] { pc::Delay(100); });
    EXPECT_TRUE(run.host().Errors().empty()) << run.host().Errors().front();
    ASSERT_EQ(TypeOf(target), S_IFCHR) << target << " is no longer a device";
  }
  // The list has one entry more than the devices made here, so the folder must hold one item for
  // root and none otherwise. A temporary file left by the recording would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
            targets.size() - 1)
      << "nothing but the device made here";
}

// A FIFO gets the recording as a stream: the header, written before the end is known, gives the
// longest length, and the frames follow as they come.
TEST(HeadlessSound, RecordsIntoAFifoAsAStream) {
  ScratchDir dir;
  const std::string fifo = dir / "run.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  // Opened without blocking, since a FIFO's read end would otherwise wait for a writer. With a
  // reader present, the write end on the next line opens at once.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  const int keepOpen = ::open(fifo.c_str(), O_WRONLY);  // no end of stream before the run's own
  ASSERT_GE(reader, 0);
  ASSERT_GE(keepOpen, 0);
  // Reads must wait for data from here on; otherwise an empty FIFO would give an error and end the
  // loop below too early.
  ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0);
  std::string received;
  // One second of sound is 176,400 bytes, more than a FIFO holds by default on Linux, so something
  // has to read while the program runs or the recording would block.
  std::thread drain([&] {
    char chunk[65536];
    for (ssize_t n; (n = ::read(reader, chunk, sizeof chunk)) > 0;)
      received.append(chunk, size_t(n));
  });
  pc::HeadlessOptions options = ScriptedMachine::Quiet();
  options.wavPath = fifo;
  ScriptedMachine run("", options);
  run.Run([] { pc::Delay(1000); });
  ::close(keepOpen);
  // The thread ends when the last write end is closed, so the extra one is closed before joining.
  // After the join `received` can be read without a lock.
  drain.join();
  ::close(reader);
  EXPECT_TRUE(run.host().Errors().empty()) << run.host().Errors().front();
  EXPECT_EQ(TypeOf(fifo), S_IFIFO);
  const Wav wav = ParseWav(received, fifo);
  EXPECT_EQ(wav.riff, "RIFF");
  // The RIFF size is the data size plus 36 and must fit in 32 bits, which makes this the largest
  // length the header can state.
  EXPECT_EQ(wav.dataSize, 0xFFFFFFFFu - 36);
  EXPECT_EQ(wav.samples.size(), 44100u * 2);
}

// --- the console and the clock ---

TEST(HeadlessConsole, EchoesUtf8WithLineEndsForATerminal) {
  pc::HeadlessHost host;  // echo on
  ::testing::internal::CaptureStdout();
  host.ConsoleEcho("Viszl\xA0t!\r\n");
  host.ConsoleEcho("a\rb\r");  // the last CR waits for what follows
  host.ConsoleEcho("\nc");
  // The length is given because a string built from the literal alone would end at the zero and be
  // empty.
  host.ConsoleEcho(std::string("\0", 1));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Viszl\xC3\xA1t!\na\rb\nc ");
}

TEST(HeadlessConsole, QuietHostWritesNothing) {
  pc::HeadlessHost host(ScriptedMachine::Quiet());
  ::testing::internal::CaptureStdout();
  host.ConsoleEcho("hello\r\n");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// Starting at 23:59:59, two seconds lead to 00:00:01. The clock returns BCD, so the hour 23 reads
// as 0x23.
TEST(HeadlessClock, TimeOfDayStartsWhereToldAndWrapsAtMidnight) {
  ScriptedMachine run("");
  run.host().SetStartTimeOfDay((23 * 3600 + 59 * 60 + 59) * kSecond);
  pc::BcdTime before{}, after{};
  run.Run([&] {
    before = pc::BiosReadClock();
    pc::Delay(2000);
    after = pc::BiosReadClock();
  });
  EXPECT_EQ(before.hours, 0x23);
  EXPECT_EQ(before.minutes, 0x59);
  EXPECT_EQ(before.seconds, 0x59);
  EXPECT_EQ(after.hours, 0x00);
  EXPECT_EQ(after.minutes, 0x00);
  EXPECT_EQ(after.seconds, 0x01);
}

// --- the runner ---

struct PlayCase {
  std::string name;
  std::string script;  // empty: no script file at all
  int exitCode;
  bool entryRuns;
};

class HeadlessPlay : public ::testing::TestWithParam<PlayCase> {};

// Checks the code together with what ran: when the script is unusable, neither the entry nor the
// preparing callback may be called and nothing is echoed.
TEST_P(HeadlessPlay, ExitCodeTellsWhatHappened) {
  const PlayCase& c = GetParam();
  ScratchDir dir;
  pc::PlayOptions options;
  options.scriptPath = dir / "run.tl2";
  // The folder is not created here, yet the case that saves a shot expects success.
  options.shotsDir = dir / "shots";
  if (!c.script.empty()) std::ofstream(options.scriptPath) << c.script;
  bool ran = false;
  bool prepared = false;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int rc = pc::RunPlay(
      [&] {
        ran = true;
        pc::WriteLn("hello");
        pc::BiosReadKey();
      },
      options, [&](pc::Machine&) { prepared = true; });
  // Both captures are ended before the first check, so that the messages can be shown with a
  // failure.
  const std::string echo = ::testing::internal::GetCapturedStdout();
  const std::string messages = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, c.exitCode) << messages;
  EXPECT_EQ(echo, c.entryRuns ? "hello\n" : "");
  EXPECT_EQ(ran, c.entryRuns);
  EXPECT_EQ(prepared, c.entryRuns);
}

// Code 2 means the script could not be read or parsed, 3 that a shot was missed, and 124 that the
// idle stop ended the run. One bad line is enough to keep the program from starting, even after a
// good one; in the last case the key ends the program 100 ms before the shot is due.
INSTANTIATE_TEST_SUITE_P(Runs, HeadlessPlay,
                         ::testing::Values(PlayCase{"KeyEndsIt", "key Enter\n", 0, true},
                                           PlayCase{"StoppedWhenIdle", "# nothing\n", 124, true},
                                           PlayCase{"ShotSaved", "shot a.png\nkey x\n", 0, true},
                                           PlayCase{"BadScript", "key Enter\nfly away\n", 2, false},
                                           PlayCase{"NoScript", "", 2, false},
                                           PlayCase{"ShotMissed",
                                                    "key x\nwait 100\nshot late.png\n", 3, true}),
                         CaseName<PlayCase>);

TEST(HeadlessPlay, MachineFollowsTheFlags) {
  ScratchDir dir;
  pc::PlayOptions options;
  options.scriptPath = dir / "run.tl2";
  std::ofstream(options.scriptPath) << "key Enter\n";
  options.noDisplay = true;
  options.noMouse = true;
  options.noSound = true;
  pc::MachineOptions seen;
  // Starts as true so that the false expected below proves the callback ran and asked the machine.
  bool soundAvailable = true;
  // The callback sees the machine already built from the flags, which is the point where the
  // options and the sound device can be compared.
  const int rc = pc::RunPlay([] { pc::BiosReadKey(); }, options,
                             [&](pc::Machine& m) {
                               seen = m.Options();
                               soundAvailable = m.sound.Available();
                             });
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(seen.hasVga);
  EXPECT_FALSE(seen.hasMouse);
  EXPECT_FALSE(seen.hasSound);
  EXPECT_FALSE(soundAvailable);
}

}  // namespace
