// Content files of the standard layout, made in memory for the archive's tests: recognisable bytes
// in every region, article pages of the published lengths at the telling rows, a page table that
// agrees with them. Each case runs in a fresh directory on a machine that records the console.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/catalogue_table.h"
#include "archive/content_archive.h"
#include "archive/text_encoding.h"
#include "platform/headless/headless_host.h"
#include "platform/machine.h"
#include "records/archive_layout.h"
#include "records/records.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace tl2::testing {

// The page lengths (page break included) of the test content, 566 of them.
std::vector<int32_t> TestPageLengths();
// Plain text of page j without its page break: letters, line ends, tabs and high code page bytes.
std::string TestPagePlain(int page, int32_t length);
// A whole content file of kArchiveFileSize bytes.
std::vector<uint8_t> BuildTestContent();
// The absolute offset of page j in BuildTestContent().
int32_t TestPageOffset(int page);

// A headless host that also keeps what the program wrote to the console.
class RecordingHost : public pc::HeadlessHost {
 public:
  RecordingHost();
  void ConsoleEcho(std::string_view cp437) override { console_ += cp437; }
  const std::string& Console() const { return console_; }
  // The console's text split at its line ends (CR LF).
  std::vector<std::string> Lines() const;

 private:
  std::string console_;
};

class ArchiveTest : public ::testing::Test {
 protected:
  ArchiveTest();
  void SetUp() override;
  void TearDown() override;

  static void WriteHostFile(const std::string& name, const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> ReadHostFile(const std::string& name);
  static bool HostFileExists(const std::string& name);
  // Writes the standard test content as "tl#2.exe".
  void InstallContent();
  // Runs `body`; the exit code it ends the program with, or -1 when it returns.
  template <typename Body>
  int ExitCodeOf(Body body) {
    try {
      body();
    } catch (const pc::ProgramEnd& end) {
      return end.exitCode;
    }
    return -1;
  }
  void PressChars(std::string_view chars);
  // Files in the working directory.
  std::vector<std::string> DirectoryListing() const;
  // Files in the working directory, the content file aside, that are not the whole output of a
  // save or an unpack: one cut short, or one under a name that neither writes. Needs the catalogue.
  std::vector<std::string> FilesNotWhole() const;

  static const std::vector<uint8_t>& Content();

  RecordingHost host_;
  pc::Machine machine_;
  pc::ScopedMachine scope_;
  std::optional<tl2::testing::TempWorkDir> work_;
  std::string dir_;
};

// --- the test content ---
namespace detail {

// Text-area offsets (from its start) that the published layout fixes at these page indices: the
// first pages of items 2, 3, 27, 136, 145 and 157, the pages after them, and the end.
constexpr std::array<std::pair<int, int32_t>, 11> kAnchors{{
    {0, 0},
    {2, 1'780},
    {4, 1'780 + 2'036},
    {54, 683'948 - kTextAreaBase},
    {94, 683'948 - kTextAreaBase + 13'607},
    {431, 988'486 - kTextAreaBase},
    {530, 988'486 - kTextAreaBase + 46'622},
    {547, 1'054'356 - kTextAreaBase},
    {550, 1'054'356 - kTextAreaBase + 2'133},
    {565, 1'069'121 - kTextAreaBase},
    {566, kTextAreaSize},
}};

constexpr std::array<uint8_t, 16> kPlainAlphabet{'a',  'z',  'E',  ' ',  '\t', '\r', '\n', 0x82,
                                                 0xA0, 0xE0, 0xFF, 0x00, '.',  'k',  0x94, 0xEF};

inline uint8_t FillerByte(size_t i) {
  return static_cast<uint8_t>(i ^ (i >> 8) ^ (i >> 16));
}

inline void Put(std::vector<uint8_t>& file, size_t at, std::initializer_list<uint8_t> bytes) {
  for (const uint8_t b : bytes) file[at++] = b;
}

inline void PutText(std::vector<uint8_t>& file) {
  const std::vector<int32_t> lengths = TestPageLengths();
  size_t at = kTextAreaBase;
  for (int page = 0; page < kPageCount; ++page) {
    const int32_t length = lengths[static_cast<size_t>(page)];
    for (const char c : TestPagePlain(page, length)) file[at++] = EncodePlainByte(uint8_t(c));
    file[at++] = EncodePlainByte(kPageBreak);
  }
}

inline void PutPageTable(std::vector<uint8_t>& file) {
  size_t at = kPageTableOffset;
  for (int page = 1; page <= kPageCount; ++page) {
    const uint32_t value = static_cast<uint32_t>(TestPageOffset(page) - kTextAreaBase);
    Put(file, at,
        {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
    at += 4;
  }
}

inline void PutSignatures(std::vector<uint8_t>& file) {
  Put(file, 0, {'M', 'Z'});
  Put(file, kFillerOffset, {13, 10});
  for (int n = 1; n <= kItemCount; ++n) {
    const CatalogueItem& item = CatalogueEntry(n);
    if (item.archive != nullptr) Put(file, size_t(item.archive->offset), {'P', 'K', 3, 4});
    if (item.picture != nullptr)
      Put(file, size_t(kPictureAreaOffset + item.picture->offset), {10, 5, 1, 8});
  }
  for (const int32_t picture : {kSpriteSheetPicture, kCardPicture, kTitleBarPicture}) {
    Put(file, size_t(kPictureAreaOffset + picture), {10, 5, 1, 8});
  }
}

}  // namespace detail

inline std::vector<int32_t> TestPageLengths() {
  std::vector<int32_t> lengths;
  for (size_t a = 0; a + 1 < detail::kAnchors.size(); ++a) {
    const int pages = detail::kAnchors[a + 1].first - detail::kAnchors[a].first;
    const int32_t total = detail::kAnchors[a + 1].second - detail::kAnchors[a].second;
    for (int p = 0; p < pages; ++p) lengths.push_back(total / pages + (p < total % pages ? 1 : 0));
  }
  return lengths;
}

inline int32_t TestPageOffset(int page) {
  static const std::vector<int32_t> lengths = TestPageLengths();
  return kTextAreaBase + std::accumulate(lengths.begin(), lengths.begin() + page, int32_t{0});
}

inline std::string TestPagePlain(int page, int32_t length) {
  std::string text = "P" + std::to_string(page) + "\r\n";
  for (size_t i = 0; text.size() + 1 < size_t(length); ++i) {
    text.push_back(
        char(detail::kPlainAlphabet[(i * 7 + size_t(page)) % detail::kPlainAlphabet.size()]));
  }
  text.resize(size_t(length - 1));
  return text;
}

inline std::vector<uint8_t> BuildTestContent() {
  std::vector<uint8_t> file(kArchiveFileSize);
  for (size_t i = 0; i < file.size(); ++i) file[i] = detail::FillerByte(i);
  detail::PutText(file);
  detail::PutPageTable(file);
  detail::PutSignatures(file);
  return file;
}

inline RecordingHost::RecordingHost() : pc::HeadlessHost(QuietHeadlessOptions()) {}

inline std::vector<std::string> RecordingHost::Lines() const {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = console_.find("\r\n"); end != std::string::npos;
       end = console_.find("\r\n", start)) {
    lines.push_back(console_.substr(start, end - start));
    start = end + 2;
  }
  if (start < console_.size()) lines.push_back(console_.substr(start));
  return lines;
}

inline ArchiveTest::ArchiveTest() : machine_(host_, pc::MachineOptions{}), scope_(machine_) {
  host_.Attach(machine_);
  ResetRecords();
}

inline void ArchiveTest::SetUp() {
  work_.emplace("archive_test");
  dir_ = work_->path();
  ASSERT_FALSE(dir_.empty());
}

inline void ArchiveTest::TearDown() {
  machine_.dos.CloseAll();
  EXPECT_EQ(machine_.dos.OpenCount(), 0);
  work_.reset();
}

inline void ArchiveTest::WriteHostFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> ArchiveTest::ReadHostFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool ArchiveTest::HostFileExists(const std::string& name) {
  return std::filesystem::exists(name);
}

inline const std::vector<uint8_t>& ArchiveTest::Content() {
  static const std::vector<uint8_t> content = BuildTestContent();
  return content;
}

inline void ArchiveTest::InstallContent() {
  WriteHostFile(std::string(kArchiveFileName), Content());
}

inline void ArchiveTest::PressChars(std::string_view chars) {
  for (const char c : chars) machine_.keyboard.Push(pc::KeystrokeForChar(uint8_t(c)));
}

inline std::vector<std::string> ArchiveTest::DirectoryListing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

inline std::vector<std::string> ArchiveTest::FilesNotWhole() const {
  std::map<std::string, size_t> whole;
  const ItemCatalogue& catalogue = Records().catalogue;
  for (int n = 1; n <= kItemCount; ++n) {
    const CatalogueItem& item = CatalogueEntry(n);
    if (item.picture != nullptr)
      whole["tl_2_" + std::to_string(n) + ".pcx"] = size_t(item.picture->length);
    if (item.archive != nullptr) {
      whole[std::string(item.archive->saveName)] = size_t(item.archive->length);
      whole[std::string(item.archive->unpackName)] = size_t(item.archive->length);
    }
    if (item.kind != ItemKind::kArticle) continue;
    const int32_t first = catalogue.itemFirstPage[size_t(n)];
    const int j = FindPageIndex(first);
    const int32_t end = catalogue.pageStart[size_t(j + catalogue.itemPageCount[size_t(n)])];
    whole["tl_2_" + std::to_string(n) + ".txt"] = size_t(end - first);
  }
  std::vector<std::string> notWhole;
  for (const std::string& name : DirectoryListing()) {
    if (name == kArchiveFileName) continue;
    const auto found = whole.find(name);
    if (found == whole.end() || !std::filesystem::is_regular_file(name) ||
        std::filesystem::file_size(name) != found->second) {
      notWhole.push_back(name);
    }
  }
  return notWhole;
}

}  // namespace tl2::testing
