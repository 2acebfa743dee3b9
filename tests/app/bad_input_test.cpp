// Bad input, one table: every case runs the whole magazine on a damaged folder with a short script
// and states the clear outcome it must have. Each run happens in a child process, so that a crash
// or a hang shows as that case's failure; the limits of a full disk and the rights of a plain user
// apply to the child alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/intro_exit.h"
#include "archive/catalogue_table.h"
#include "contents/contents_pages.h"
#include "music/module_player.h"
#include "pictures/fli_player.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "platform/vga.h"
#include "records/archive_layout.h"
#include "records/records.h"
#include "support/bad_content.h"
#include "support/magazine_run.h"
#include "toolkit/button_bar.h"

namespace tl2::testing {
namespace {

// --- scripts ---

// The click on item n's contents line: the page turns that reach it, then the click.
std::string ClickOn(int item) {
  for (int page = 1; page <= kContentsPages; ++page) {
    for (const bool right : {false, true}) {
      for (int row = 1; row <= kContentsRows; ++row) {
        if (ContentsItemAt(page, right, row) != item) continue;
        std::string keys;
        for (int p = 1; p < page; ++p) keys += "key PgDn\n";
        if (page > 1) keys += "wait 1000\n";
        const int x = (right ? kRightColumnX : kLeftColumnX) + 20;
        return keys + "click " + std::to_string(x) + " " + std::to_string(ContentsRowY(row) + 5) +
               "\n";
      }
    }
  }
  return "";
}

const std::string kEscOnContents = "wait 6000\nkey Esc\n";
// No sound, the message's key, card c.
const std::string kFirstStartSilent =
    "wait 500\ntype p\nwait 300\ntype x\nwait 3000\ntype c\nwait 3000\nkey Esc\n";
// Sound Blaster, 10010 Hz, the intro, card c.
const std::string kFirstStartWithCard =
    "wait 500\ntype h\nwait 300\ntype b\nwait 25000\ntype c\nwait 3000\nkey Esc\n";
// The picture shown, a key, the contents again.
std::string ViewPicture(int item) {
  return ClickOn(item) + "wait 8000\nkey Space\nwait 8000\n";
}
// Article 2 opened and left.
std::string ReadArticle() {
  return ClickOn(2) + "wait 2000\nkey Esc\nwait 2000\n";
}
// Save mode on, item 13 saved, save mode off, article 2 read, Esc.
std::string SaveThenRead() {
  return "wait 6000\nkey F3\nwait 1000\n" + ClickOn(13) + "wait 1000\nkey F3\nwait 1000\n" +
         ReadArticle() + "key Esc\n";
}
// The no-VGA offer answered y; a key after the unpack.
const std::string kUnpack = "wait 500\ntype y\nwait 5000\ntype x\n";

// --- configurations ---

enum class Start { kLater, kLaterLongConfig, kLaterWithSound, kNoConfig };

constexpr Config kSoundLaterStart{7, 10'010, 3, 195, 20};
// What the two first-start scripts leave: card c, the interface picture's own text level.
constexpr Config kFirstSilentConfig{255, 0, 2, 0, 20};
constexpr Config kFirstCardConfig{7, 10'010, 2, 195, 20};

void PutConfigBytes(const std::vector<uint8_t>& bytes) {
  PutFileBytes(std::string(kConfigFileName), bytes);
}

std::vector<uint8_t> BytesOf(const Config& c) {
  const ConfigBytes bytes = EncodeConfig(c);
  return {bytes.begin(), bytes.end()};
}

void PrepareStart(Start start) {
  std::vector<uint8_t> bytes;
  switch (start) {
    case Start::kLater:
      PutConfigFile(kSilentLaterStart);
      break;
    case Start::kLaterLongConfig:
      // Two bytes more than a written file has: one that was rewritten is told at once.
      bytes = BytesOf(kSilentLaterStart);
      bytes.insert(bytes.end(), {0xAA, 0xBB});
      PutConfigBytes(bytes);
      break;
    case Start::kLaterWithSound:
      PutConfigFile(kSoundLaterStart);
      break;
    case Start::kNoConfig:
      break;
  }
}

// --- damage ---

void CutContentAt(size_t size) {
  ChangeContent([size](std::vector<uint8_t>& file) { file.resize(size); });
}
template <int32_t kRegionStart, int32_t kRegionLength>
void CutInside() {
  CutContentAt(size_t(kRegionStart) + size_t(kRegionLength) / 2);
}

void RemoveContent() {
  std::filesystem::remove(std::string(kArchiveFileName));
}

// What is not a file, in the place of `name`: a FIFO without a writer or reader, or a character
// device of the null driver's numbers made here (only root may).
template <const std::string_view& kName>
void PutFifo() {
  const std::string name(kName);
  std::filesystem::remove(name);
  ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0);
}
template <const std::string_view& kName>
void PutDevice() {
  const std::string name(kName);
  std::filesystem::remove(name);
  ASSERT_EQ(::mknod(name.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
}
template <const std::string_view& kName, mode_t kType>
bool StillOfType() {
  struct stat st {};
  return ::lstat(std::string(kName).c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kType;
}

constexpr std::string_view kModule1Name = kBackgroundModule1;
constexpr std::string_view kIntroModule = "tl2.mod";
constexpr std::string_view kKeptConfig = "kept.cfg";

// "tl2.cfg" as a link to a file of twelve bytes, which the exit must replace with ten.
void LinkConfig() {
  std::vector<uint8_t> bytes = BytesOf(kSilentLaterStart);
  bytes.insert(bytes.end(), {0xAA, 0xBB});
  PutFileBytes(std::string(kKeptConfig), bytes);
  std::filesystem::create_symlink(kKeptConfig, kConfigFileName);
}

void PutPictureSize(int item, uint16_t xmax, uint16_t ymax) {
  ChangeContent([=](std::vector<uint8_t>& file) {
    PutLe16(file, PictureStart(item) + 8, xmax);
    PutLe16(file, PictureStart(item) + 10, ymax);
  });
}

// Frame 2 of the intro redrawn, in its own length, with runs that leave the screen: rows of 381
// pixels (three runs of 127), fills that cross the right edge on the last rows and below them, and
// a band of 65535 rows that reads on to the end of the frame's data.
constexpr uint8_t kFirstRun = 0x21, kSecondRun = 0x22, kThirdRun = 0x23, kEdgeFill = 0x44;
constexpr int kEdgeFirstRow = 195, kEdgeColumn = 250;

void AppendChunkHeader(std::vector<uint8_t>& data, uint16_t type) {
  data.insert(data.end(), {0, 0, 0, 0, uint8_t(type), uint8_t(type >> 8)});
}

std::vector<uint8_t> RunsOffScreenChunks() {
  std::vector<uint8_t> data;
  AppendChunkHeader(data, 15);  // BRUN
  for (int row = 0; row < 200; ++row) {
    data.insert(data.end(), {3, 127, kFirstRun, 127, kSecondRun, 127, kThirdRun});
  }
  AppendChunkHeader(data, 12);  // LC: rows 195..204, a fill of 100 from column 250
  data.insert(data.end(), {uint8_t(kEdgeFirstRow), 0, 10, 0});
  for (int row = 0; row < 10; ++row) {
    data.insert(data.end(), {1, uint8_t(kEdgeColumn), uint8_t(-100), kEdgeFill});
  }
  AppendChunkHeader(data, 12);  // LC from row 0 over 65535 rows
  data.insert(data.end(), {0, 0, 0xFF, 0xFF});
  return data;
}

void RedrawFrameTwoOffScreen() {
  ChangeContent([](std::vector<uint8_t>& file) {
    const size_t frame = IntroFrameStart(file, 2);
    const uint32_t dataSize = Le32At(file, frame) - 16;
    std::vector<uint8_t> data = RunsOffScreenChunks();
    data.resize(dataSize, 0);
    PutLe16(file, frame + 6, 3);
    std::copy(data.begin(), data.end(), file.begin() + std::ptrdiff_t(frame + 16));
  });
}

// What frame 2 must leave: each run cut at its row's end, nothing past the 64,000 pixels.
bool FrameTwoClipped(const pc::Vga& vga) {
  const auto pixel = [&vga](int row, int column) {
    return vga.Memory()[size_t(row * 320 + column)];
  };
  for (int row = 0; row < 200; ++row) {
    const bool edge = row >= kEdgeFirstRow;
    if (pixel(row, 0) != kFirstRun || pixel(row, 127) != kSecondRun ||
        pixel(row, kEdgeColumn - 1) != kSecondRun ||
        pixel(row, kEdgeColumn) != (edge ? kEdgeFill : kSecondRun) ||
        pixel(row, 254) != (edge ? kEdgeFill : kThirdRun) ||
        pixel(row, 319) != (edge ? kEdgeFill : kThirdRun)) {
      return false;
    }
  }
  for (uint32_t offset = 64'000; offset < 65'536; ++offset) {
    if (vga.Memory()[offset] != 0) return false;
  }
  return true;
}

// --- the table ---

struct Created {
  std::string name;
  std::optional<size_t> size{};
};

struct BadCase {
  const char* name;
  Start start = Start::kLater;
  void (*damage)() = nullptr;
  std::string script = kEscOnContents;
  bool vga = true;
  std::optional<rlim_t> fileSizeLimit{};
  bool readOnlyFolder = false;
  bool (*frameTwoCheck)(const pc::Vga&) = nullptr;
  bool needsRoot = false;  // the damage makes a device node
  // The outcome.
  int exitCode = 0;
  std::string report{};           // the run-time error report; empty: none
  std::string modes{};            // the video modes the run went through; empty: not looked at
  int frames = -1;                // intro frames shown; -1: not looked at
  std::optional<bool> music{};    // the background music heard on the contents screen
  std::optional<bool> article{};  // an article was opened
  bool saveFailedSign = false;    // the save button glowed red
  std::vector<Created> created{};
  std::optional<Config> configWritten{};  // unset: "tl2.cfg" stays as it was (or absent)
  bool (*kept)() = nullptr;               // what must still hold of the folder afterwards
};

void PrintTo(const BadCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<Created> UnpackedBeforeItem13() {
  std::vector<Created> files;
  for (int n = 2; n <= 11; ++n) files.push_back({"tl_2_" + std::to_string(n) + ".txt", {}});
  return files;
}

// The table is built when the tests are registered, after every other file's constants.
const std::vector<BadCase>& Cases() {
  static const std::vector<BadCase> cases = {
      // The content file.
      {.name = "ContentMissing",
       .damage = RemoveContent,
       .exitCode = 2,
       .report = "Runtime error 2 at LoadPageTable.",
       .modes = "03 12"},
      {.name = "ContentEmpty",
       .damage = [] { CutContentAt(0); },
       .exitCode = 100,
       .report = "Runtime error 100 at LoadPageTable.",
       .modes = "03 12"},
      {.name = "ContentIsAFolder",
       .damage =
           [] {
             RemoveContent();
             std::filesystem::create_directory(std::string(kArchiveFileName));
           },
       .exitCode = 5,
       .report = "Runtime error 5 at LoadPageTable.",
       .modes = "03 12"},
      {.name = "ContentIsAFifo",
       .damage = PutFifo<kArchiveFileName>,
       .exitCode = 5,
       .report = "Runtime error 5 at LoadPageTable.",
       .modes = "03 12",
       .kept = StillOfType<kArchiveFileName, S_IFIFO>},
      {.name = "ContentIsADevice",
       .damage = PutDevice<kArchiveFileName>,
       .needsRoot = true,
       .exitCode = 5,
       .report = "Runtime error 5 at LoadPageTable.",
       .modes = "03 12",
       .kept = StillOfType<kArchiveFileName, S_IFCHR>},
      {.name = "ContentUnreadable",
       .damage = [] { ::chmod(std::string(kArchiveFileName).c_str(), 0); },
       .exitCode = 5,
       .report = "Runtime error 5 at LoadPageTable.",
       .modes = "03 12"},
      {.name = "CutInTheProgramImage",
       .damage = CutInside<0, kProgramImageSize>,
       .exitCode = 100,
       .report = "Runtime error 100 at LoadPageTable."},
      {.name = "CutInTheIntro",
       .damage = CutInside<kIntroAnimationOffset, kIntroAnimationLength>,
       .exitCode = 100,
       .report = "Runtime error 100 at LoadPageTable."},
      {.name = "CutInTheFirstModule",
       .damage = CutInside<kFirstModuleOffset, kFirstModuleLength>,
       .exitCode = 100,
       .report = "Runtime error 100 at LoadPageTable."},
      {.name = "CutInTheSampleModule",
       .damage = CutInside<kSampleModuleOffset, kSampleModuleLength>,
       .exitCode = 100,
       .report = "Runtime error 100 at LoadPageTable."},
      {.name = "CutInTheTextArea",
       .damage = CutInside<kTextAreaBase, kTextAreaSize>,
       .exitCode = 100,
       .report = "Runtime error 100 at LoadPageTable."},
      {.name = "CutInThePageTable",
       .damage = CutInside<kPageTableOffset, kPageTableSize>,
       .exitCode = 100,
       .report = "Runtime error 100 at LoadPageTable."},
      {.name = "CutInTheUtilities",
       .damage = CutInside<kUtilityAreaOffset, kPictureAreaOffset - kUtilityAreaOffset>,
       .exitCode = 100,
       .report = "Runtime error 100 at LoadPageTable."},
      {.name = "CutInThePictures",
       .damage = CutInside<kPictureAreaOffset, kPictureAreaSize>,
       .exitCode = 100,
       .report = "Runtime error 100 at LoadPageTable."},
      {.name = "CutByOneByte",
       .damage = [] { CutContentAt(kArchiveFileSize - 1); },
       .exitCode = 100,
       .report = "Runtime error 100 at LoadPageTable."},
      // A first start with a sound card copies the intro's module before anything else: a copy
      // that breaks off leaves no "tl2.mod" behind.
      {.name = "CutInTheFirstModuleOnAFirstStart",
       .start = Start::kNoConfig,
       .damage = CutInside<kFirstModuleOffset, kFirstModuleLength>,
       .script = kFirstStartWithCard,
       .exitCode = 100,
       .report = "Runtime error 100 at CopySlice.",
       .modes = "03"},
      // Appended bytes move the picture area: every picture, the interface's too, is read from
      // the wrong place, and the magazine still runs and ends as usual.
      {.name = "BytesAppended",
       .damage =
           [] {
             ChangeContent(
                 [](std::vector<uint8_t>& file) { file.resize(file.size() + 4'096, 0xC7); });
           },
       .script = "wait 6000\n" + ViewPicture(13) + ReadArticle() + "key Esc\n",
       .modes = "03 12 62 12 03",
       .article = true,
       .configWritten = kSilentLaterStart},
      {.name = "PageTableFalls",
       .damage =
           [] {
             ChangeContent([](std::vector<uint8_t>& file) {
               PutLe32(file, size_t(kPageTableOffset) + 9 * 4, Le32At(file, kPageTableOffset));
             });
           },
       .exitCode = 100,
       .report = "Runtime error 100 at LoadPageTable.",
       .modes = "03 12"},
      // Pictures, each opened in the viewer, then the contents again and Esc. A size of 65536 by
      // 65536 pixels from x 160 on the card's screen: the decoder reads on to the file's end.
      {.name = "PictureOfAbsurdSize",
       .damage = [] { PutPictureSize(128, 0xFFFF, 0xFFFF); },
       .script = "wait 6000\n" + ViewPicture(128) + "key Esc\n",
       .modes = "03 12 62 12 03",
       .configWritten = kSilentLaterStart},
      // Its first 8,000 data bytes are runs of count 0, which put nothing.
      {.name = "PictureOfRunCountsZero",
       .damage =
           [] {
             ChangeContent([](std::vector<uint8_t>& file) {
               const size_t start = PictureStart(49) + 128;
               std::fill_n(file.begin() + std::ptrdiff_t(start), 8'000, 0xC0);
             });
           },
       .script = "wait 6000\n" + ViewPicture(49) + "key Esc\n",
       .modes = "03 12 13 12 03",
       .configWritten = kSilentLaterStart},
      // The last picture claims twice its rows: its data and the file end halfway down.
      {.name = "PictureCutShort",
       .damage = [] { PutPictureSize(151, 319, 399); },
       .script = "wait 6000\n" + ViewPicture(151) + "key Esc\n",
       .modes = "03 12 13 12 03",
       .configWritten = kSilentLaterStart},
      // The intro of a first start with a sound card: an animation that cannot be played leaves the
      // intro's music and fade, and the start goes on to the card screen.
      {.name = "IntroWrongMagic",
       .start = Start::kNoConfig,
       .damage =
           [] {
             ChangeContent([](std::vector<uint8_t>& file) {
               PutLe16(file, size_t(kIntroAnimationOffset) + 4, 0x1234);
             });
           },
       .script = kFirstStartWithCard,
       .modes = "03 13 12 03",
       .frames = 0,
       .configWritten = kFirstCardConfig},
      {.name = "IntroFrameTooLargeForItsBuffer",
       .start = Start::kNoConfig,
       .damage =
           [] {
             ChangeContent([](std::vector<uint8_t>& file) {
               PutLe32(file, IntroFrameStart(file, 2), kFrameBufferSize + 16 + 1);
             });
           },
       .script = kFirstStartWithCard,
       .frames = 1,
       .configWritten = kFirstCardConfig},
      {.name = "IntroRunsOutsideTheScreen",
       .start = Start::kNoConfig,
       .damage = RedrawFrameTwoOffScreen,
       .script = kFirstStartWithCard,
       .frameTwoCheck = FrameTwoClipped,
       .frames = 231,
       .configWritten = kFirstCardConfig},
      // The background module: the music stays silent, its switch still works, nothing is shown.
      {.name = "BackgroundModuleMissing",
       .start = Start::kLaterWithSound,
       .damage = [] { std::filesystem::remove(kBackgroundModule1); },
       .script = "wait 6000\nkey F2\nwait 1000\nkey F2\nwait 3000\nkey Esc\n",
       .music = false,
       .configWritten = kSoundLaterStart},
      {.name = "BackgroundModuleIsAFifo",
       .start = Start::kLaterWithSound,
       .damage = PutFifo<kModule1Name>,
       .script = "wait 6000\nkey F2\nwait 1000\nkey F2\nwait 3000\nkey Esc\n",
       .music = false,
       .configWritten = kSoundLaterStart,
       .kept = StillOfType<kModule1Name, S_IFIFO>},
      {.name = "BackgroundModuleIsADevice",
       .start = Start::kLaterWithSound,
       .damage = PutDevice<kModule1Name>,
       .script = "wait 6000\nkey F2\nwait 1000\nkey F2\nwait 3000\nkey Esc\n",
       .needsRoot = true,
       .music = false,
       .configWritten = kSoundLaterStart,
       .kept = StillOfType<kModule1Name, S_IFCHR>},
      {.name = "BackgroundModuleIsAFolder",
       .start = Start::kLaterWithSound,
       .damage =
           [] {
             std::filesystem::remove(kBackgroundModule1);
             std::filesystem::create_directory(kBackgroundModule1);
           },
       .script = "wait 6000\nkey F2\nwait 1000\nkey F2\nwait 3000\nkey Esc\n",
       .music = false,
       .configWritten = kSoundLaterStart},
      // The intro's module cannot be written where something else has its name.
      {.name = "IntroModuleIsAFifo",
       .start = Start::kNoConfig,
       .damage = PutFifo<kIntroModule>,
       .script = kFirstStartWithCard,
       .exitCode = 5,
       .report = "Runtime error 5 at CopySlice.",
       .modes = "03",
       .kept = StillOfType<kIntroModule, S_IFIFO>},
      {.name = "BackgroundModuleCutInItsHeader",
       .start = Start::kLaterWithSound,
       .damage =
           [] {
             std::vector<uint8_t> module = FileBytes(kBackgroundModule1);
             module.resize(600);
             PutFileBytes(kBackgroundModule1, module);
           },
       .script = "wait 6000\nkey F2\nwait 1000\nkey F2\nwait 3000\nkey Esc\n",
       .music = false,
       .configWritten = kSoundLaterStart},
      {.name = "BackgroundModuleOfNoise",
       .start = Start::kLaterWithSound,
       .damage = [] { PutFileBytes(kBackgroundModule1, std::vector<uint8_t>(56'180, 0x5A)); },
       .script = "wait 6000\nkey F2\nwait 1000\nkey F2\nwait 3000\nkey Esc\n",
       .music = false,
       .configWritten = kSoundLaterStart},
      // "tl2.cfg": one that cannot be read whole is a first start; values out of range are mended
      // and written back so.
      {.name = "ConfigEmpty",
       .start = Start::kNoConfig,
       .damage = [] { PutConfigBytes({}); },
       .script = kFirstStartSilent,
       .configWritten = kFirstSilentConfig},
      {.name = "ConfigShort",
       .start = Start::kNoConfig,
       .damage =
           [] {
             std::vector<uint8_t> bytes = BytesOf(kSilentLaterStart);
             bytes.pop_back();
             PutConfigBytes(bytes);
           },
       .script = kFirstStartSilent,
       .configWritten = kFirstSilentConfig},
      {.name = "ConfigLong", .start = Start::kLaterLongConfig, .configWritten = kSilentLaterStart},
      {.name = "ConfigEveryFieldOutOfRange",
       .start = Start::kNoConfig,
       .damage =
           [] {
             PutConfigFile({-7, -1, 99, 999, 99});
           },
       .configWritten = Config{255, 0, 0, 195, 48}},
      {.name = "ConfigEveryFieldOutOfRangeWithASoundCard",
       .start = Start::kNoConfig,
       .damage =
           [] {
             PutConfigFile({7, 32'000, -3, -5, -1});
           },
       .configWritten = Config{7, 30'030, 0, 0, 0}},
      {.name = "ConfigIsAFolder",
       .start = Start::kNoConfig,
       .damage = [] { std::filesystem::create_directory(std::string(kConfigFileName)); },
       .script = kFirstStartSilent},
      // What is not a file in its place is no configuration: a first start, and the exit leaves it.
      {.name = "ConfigIsAFifo",
       .start = Start::kNoConfig,
       .damage = PutFifo<kConfigFileName>,
       .script = kFirstStartSilent,
       .kept = StillOfType<kConfigFileName, S_IFIFO>},
      {.name = "ConfigIsADevice",
       .start = Start::kNoConfig,
       .damage = PutDevice<kConfigFileName>,
       .script = kFirstStartSilent,
       .needsRoot = true,
       .kept = StillOfType<kConfigFileName, S_IFCHR>},
      // A link is read through, and written through at the exit: it stays a link.
      {.name = "ConfigIsALink",
       .start = Start::kNoConfig,
       .damage = LinkConfig,
       .created = {{std::string(kKeptConfig), BytesOf(kSilentLaterStart).size()}},
       .configWritten = kSilentLaterStart,
       .kept = StillOfType<kConfigFileName, S_IFLNK>},
      // A full disk (a file may not grow past the limit) and a folder without write permission. A
      // failed save leaves no file cut short and an old one as it was, shows its sign, and the
      // magazine stays usable; the unpack-all stops with the run-time error; "tl2.cfg" is either
      // written whole or left as it was.
      {.name = "SaveModeOnAFullDisk",
       .script = SaveThenRead(),
       .fileSizeLimit = 15'000,
       .article = true,
       .saveFailedSign = true,
       .configWritten = kSilentLaterStart},
      {.name = "SaveModeOnAFullDiskOverAnOldFile",
       .damage = [] { PutFileBytes("tl_2_13.pcx", std::vector<uint8_t>(30'000, 0x6B)); },
       .script = SaveThenRead(),
       .fileSizeLimit = 15'000,
       .article = true,
       .saveFailedSign = true,
       .configWritten = kSilentLaterStart},
      {.name = "SaveModeInAReadOnlyFolder",
       .start = Start::kLaterLongConfig,
       .script = SaveThenRead(),
       .readOnlyFolder = true,
       .article = true,
       .saveFailedSign = true},
      // The limit falls on the end of item 13's first block: the next block's write is refused
      // whole, as on a disk that is exactly full, and the picture's file is not left cut short.
      {.name = "UnpackAllOnAFullDisk",
       .script = kUnpack,
       .vga = false,
       .fileSizeLimit = 10'000,
       .exitCode = 101,
       .report = "Runtime error 101 at CopyPictureSlice.",
       .modes = "03",
       .created = UnpackedBeforeItem13()},
      {.name = "UnpackAllInAReadOnlyFolder",
       .script = kUnpack,
       .vga = false,
       .readOnlyFolder = true,
       .exitCode = 5,
       .report = "Runtime error 5 at ExtractArticleText.",
       .modes = "03"},
      {.name = "ConfigAtTheExitOnAFullDisk",
       .start = Start::kLaterLongConfig,
       .fileSizeLimit = 5,
       .modes = "03 12 03"},
      {.name = "ConfigAtTheExitOfAFirstStartOnAFullDisk",
       .start = Start::kNoConfig,
       .script = kFirstStartSilent,
       .fileSizeLimit = 5},
      {.name = "ConfigAtTheExitInAReadOnlyFolder",
       .start = Start::kLaterLongConfig,
       .readOnlyFolder = true,
       .modes = "03 12 03"},
  };
  return cases;
}

// --- what a run reports ---

struct Outcome {
  int exitCode = -1;
  std::string modes;
  int frames = 0;
  bool music = false;
  bool article = false;
  bool saveFailedSign = false;
  bool frameTwoHeld = true;
  bool expectationsHeld = true;

  // The modes in the order the run went through them, each once in a row: "03 12 13 12 03".
  void NoteMode(uint8_t mode) {
    static const char kDigits[] = "0123456789abcdef";
    const std::string name{kDigits[mode >> 4], kDigits[mode & 15]};
    if (modes.size() >= 2 && modes.compare(modes.size() - 2, 2, name) == 0) return;
    modes += (modes.empty() ? "" : " ") + name;
  }

  std::string Line() const {
    std::ostringstream out;
    out << exitCode << ' ' << frames << ' ' << music << ' ' << article << ' ' << saveFailedSign
        << ' ' << frameTwoHeld << ' ' << expectationsHeld << ' ' << modes;
    return out.str();
  }
  static Outcome FromLine(const std::string& line) {
    Outcome o;
    std::istringstream in(line);
    in >> o.exitCode >> o.frames >> o.music >> o.article >> o.saveFailedSign >> o.frameTwoHeld >>
        o.expectationsHeld;
    std::getline(in >> std::ws, o.modes);
    return o;
  }
};

class BadInputTest : public MagazineRunTest, public ::testing::WithParamInterface<BadCase> {
 protected:
  // In the child: the run, watched.
  Outcome RunWatched(const BadCase& c) {
    Outcome o;
    // An intro frame is shown when the player, its file open, waits for the retrace after drawing.
    uint64_t presented = 0;
    onService = [&o, &c, &presented](pc::Machine& m) {
      const uint64_t now = m.vga.FramesPresented();
      if (now != presented && m.dos.Traffic(kIntroAnimationName).Open()) {
        o.frames += int(now - presented);
        if (o.frames == 2 && c.frameTwoCheck != nullptr) o.frameTwoHeld = c.frameTwoCheck(m.vga);
      }
      presented = now;
      o.NoteMode(m.vga.BiosMode());
      if (m.vga.BiosMode() == 0x12 && ModulePlaying()) o.music = true;
      if (Records().reader.fileOpen) o.article = true;
      if (m.vga.Dac()[kSaveButton.entry] == kSaveFailedRed) o.saveFailedSign = true;
    };
    pc::MachineOptions options;
    options.hasVga = c.vga;
    o.exitCode = Run(c.script, {}, options);
    o.NoteMode(machine_->vga.BiosMode());
    o.expectationsHeld = !HasFailure();
    return o;
  }

  // The folder as a plain user has it: theirs, with the case's damage; as root the run is
  // nobody's, so the folder and its files are handed to nobody.
  static void PrepareFolder(const BadCase& c) {
    namespace fs = std::filesystem;
    PrepareStart(c.start);
    if (c.damage != nullptr) c.damage();
    if (RunningAsRoot()) {
      ASSERT_EQ(::chown(".", kNobody, kNobody), 0);
      for (const auto& entry : fs::directory_iterator(".")) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
      }
    }
    if (c.readOnlyFolder) {
      fs::permissions(".",
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    }
  }

  // The folder after the run against the folder before it and the case's expectations.
  static void CheckFolder(const BadCase& c, const FolderSnapshot& before) {
    const FolderSnapshot after = SnapshotFolder();
    const std::string config(kConfigFileName);
    for (const Created& file : c.created) {
      const auto found = after.find(file.name);
      if (found == after.end() || !found->second) {
        ADD_FAILURE() << file.name << " was not written";
      } else if (file.size) {
        EXPECT_EQ(found->second->size(), *file.size) << file.name;
      }
    }
    for (const auto& entry : after) {
      const std::string& name = entry.first;
      const std::optional<std::vector<uint8_t>>& bytes = entry.second;
      const bool created = std::any_of(c.created.begin(), c.created.end(),
                                       [&name](const Created& f) { return f.name == name; });
      if (created) continue;
      if (name == config && c.configWritten) {
        EXPECT_EQ(bytes, std::optional(BytesOf(*c.configWritten))) << name;
        continue;
      }
      const auto old = before.find(name);
      if (old == before.end()) {
        ADD_FAILURE() << name << " was left behind";
      } else {
        EXPECT_TRUE(bytes == old->second) << name << " changed";
      }
    }
    for (const auto& entry : before) {
      EXPECT_EQ(after.count(entry.first), 1u) << entry.first << " went away";
    }
    if (c.configWritten) {
      EXPECT_EQ(after.count(config), 1u) << "tl2.cfg was not written";
    }
  }
};

TEST_P(BadInputTest, EndsAsStatedAndLeavesTheFolderAsStated) {
  const BadCase& c = GetParam();
  if (c.needsRoot && !RunningAsRoot()) GTEST_SKIP() << "a device node needs root to be made";
  PrepareFolder(c);
  if (HasFatalFailure()) return;
  const FolderSnapshot before = SnapshotFolder();
  const ChildResult child = RunIsolated(c.fileSizeLimit, [&] { return RunWatched(c).Line(); });
  std::filesystem::permissions(".", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);
  ASSERT_TRUE(child.finished) << child.status << "\n" << child.output;
  const Outcome o = Outcome::FromLine(child.report);
  EXPECT_TRUE(o.expectationsHeld) << child.output;
  EXPECT_EQ(o.exitCode, c.exitCode) << child.output;
  if (c.report.empty()) {
    EXPECT_EQ(child.output.find("Runtime error"), std::string::npos) << child.output;
  } else {
    EXPECT_NE(child.output.find(c.report + "\n"), std::string::npos) << child.output;
  }
  if (!c.modes.empty()) {
    EXPECT_EQ(o.modes, c.modes);
  }
  if (c.frames >= 0) {
    EXPECT_EQ(o.frames, c.frames);
  }
  EXPECT_TRUE(o.frameTwoHeld) << child.output;
  if (c.music) {
    EXPECT_EQ(o.music, *c.music);
  }
  if (c.article) {
    EXPECT_EQ(o.article, *c.article);
  }
  EXPECT_EQ(o.saveFailedSign, c.saveFailedSign);
  CheckFolder(c, before);
  if (c.kept != nullptr) {
    EXPECT_TRUE(c.kept()) << "the folder does not hold what it must";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace tl2::testing
