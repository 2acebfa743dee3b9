// The demo's data files as the generators get them: every file of tools/demo and of the test
// folder byte for byte under its own name, and text with DOS line ends read as text with LF.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "demo_data.h"
#include "kit/embed_fixture.h"

namespace tl2::kit {
namespace {

namespace fs = std::filesystem;

struct DiskFile {
  std::string name;
  std::string bytes;
};

// The files under `root`, named as the embedding names them, sorted; `skip` left out.
std::vector<DiskFile> FilesUnder(const fs::path& root, std::string_view skip = {}) {
  std::vector<DiskFile> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().lexically_relative(root).generic_string();
    if (name == skip) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files.push_back({name, std::string(std::istreambuf_iterator<char>(in), {})});
  }
  std::sort(files.begin(), files.end(),
            [](const DiskFile& a, const DiskFile& b) { return a.name < b.name; });
  return files;
}

// Where two byte strings first differ, as a message; empty when they are the same.
std::string Difference(std::string_view got, std::string_view wanted) {
  const auto [at, ignored] = std::mismatch(got.begin(), got.end(), wanted.begin(), wanted.end());
  if (got == wanted) return {};
  return std::to_string(got.size()) + " bytes for " + std::to_string(wanted.size()) +
         ", the first difference at byte " + std::to_string(at - got.begin());
}

void ExpectSameFiles(const std::vector<DiskFile>& disk, std::span<const EmbeddedFile> embedded,
                     auto lookUp) {
  std::vector<std::string_view> diskNames, embeddedNames;
  for (const DiskFile& file : disk) diskNames.push_back(file.name);
  for (const EmbeddedFile& file : embedded) embeddedNames.push_back(file.name);
  ASSERT_EQ(embeddedNames, diskNames);
  for (size_t i = 0; i < disk.size(); ++i) {
    SCOPED_TRACE(disk[i].name);
    EXPECT_EQ(Difference(embedded[i].bytes, disk[i].bytes), "");
    const std::optional<std::string_view> found = lookUp(disk[i].name);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->data(), embedded[i].bytes.data()) << "the lookup finds the file itself";
  }
  EXPECT_FALSE(lookUp("no such file").has_value());
}

TEST(DemoData, EmbedsEveryByteOfEveryFile) {
  const std::vector<DiskFile> disk =
      FilesUnder(fs::path(TL2_SOURCE_DIR) / "tests/kit/embed_fixture");
  ASSERT_FALSE(disk.empty());
  ExpectSameFiles(disk, fixture::FixtureDataFiles(),
                  [](std::string_view name) { return fixture::FixtureData(name); });
}

TEST(DemoData, HoldsTheDataFolderButItsReadme) {
  const std::vector<DiskFile> disk =
      FilesUnder(fs::path(TL2_SOURCE_DIR) / "tools/demo", "README.md");
  ASSERT_FALSE(disk.empty());
  ExpectSameFiles(disk, DemoDataFiles(), [](std::string_view name) { return DemoData(name); });
}

TEST(DemoData, ReadsDosLineEndsAsLineFeeds) {
  struct Case {
    std::string_view text;
    std::string_view read;
  };
  constexpr std::array<Case, 6> kCases = {{
      {"", ""},
      {"one\ntwo\n", "one\ntwo\n"},
      {"one\r\ntwo\r\n", "one\ntwo\n"},
      {"\r\n\r\n", "\n\n"},
      {"a lone\rCR stays", "a lone\rCR stays"},
      {"ends in CR\r", "ends in CR\r"},
  }};
  for (const Case& c : kCases) EXPECT_EQ(WithLineFeeds(c.text), c.read) << c.text;
}

}  // namespace
}  // namespace tl2::kit
