// The utility archives as a DOS reader gets them: names a DOS disk can hold, and text members
// in code page 437 with CR LF line ends, dated 1995, so that TYPE and an editor of the time show
// them whole.
#include <gtest/gtest.h>
#include <zip.h>

#include <ctime>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "demo_data.h"
#include "demo_generators.h"
#include "support/temp_dir.h"

namespace tl2::kit {
namespace {

bool IsShortDosName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  auto fits = [](std::string_view part, size_t most) {
    if (part.size() > most) return false;
    for (char c : part) {
      const bool allowed =
          (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '-';
      if (!allowed) return false;
    }
    return true;
  };
  return !base.empty() && fits(base, 8) && fits(extension, 3) &&
         extension.find('.') == std::string_view::npos;
}

// Every LF has its CR before it, and nothing below a space but TAB, CR, LF and the note sign.
bool IsDosText(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != 0x0E) return false;
  }
  return text.size() >= 2 && text.substr(text.size() - 2) == "\r\n";
}

std::string ReadMember(zip_t* archive, zip_uint64_t index, zip_uint64_t size) {
  std::string bytes(size, '\0');
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (file == nullptr) return {};
  const zip_int64_t got = zip_fread(file, bytes.data(), size);
  zip_fclose(file);
  return got == static_cast<zip_int64_t>(size) ? bytes : std::string{};
}

TEST(DemoUtilities, MembersAreDosNamedTextDatedIn1995) {
  testing::TempWorkDir dir("tl2_demo_utilities");
  ASSERT_FALSE(dir.path().empty());
  for (int item = 145; item <= 148; ++item) {
    SCOPED_TRACE(item);
    const std::filesystem::path path = dir.path() / (std::to_string(item) + ".zip");
    std::string error;
    ASSERT_TRUE(WriteDemoUtility(item, path, error)) << error;
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    ASSERT_NE(archive, nullptr) << code;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      zip_stat_t stat;
      ASSERT_EQ(zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat), 0);
      SCOPED_TRACE(stat.name);
      EXPECT_TRUE(IsShortDosName(stat.name));
      std::tm when{};
      localtime_r(&stat.mtime, &when);
      EXPECT_EQ(when.tm_year + 1900, 1995);
      EXPECT_TRUE(IsDosText(ReadMember(archive, static_cast<zip_uint64_t>(i), stat.size)));
    }
    zip_discard(archive);
  }
}

// A file a writer adds to utilities/NNN/ of the demo's data but not to the archive's member list
// would be left out without a word.
TEST(DemoUtilities, EveryDataFileIsAMemberOfItsArchive) {
  testing::TempWorkDir dir("tl2_demo_utilities");
  ASSERT_FALSE(dir.path().empty());
  std::map<std::string, std::set<std::string>> membersByItem;
  for (int item = 145; item <= 148; ++item) {
    const std::filesystem::path path = dir.path() / (std::to_string(item) + ".zip");
    std::string error;
    ASSERT_TRUE(WriteDemoUtility(item, path, error)) << error;
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    ASSERT_NE(archive, nullptr) << code;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
      membersByItem[std::to_string(item)].insert(
          zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
    zip_discard(archive);
  }
  constexpr std::string_view kFolder = "utilities/";
  int files = 0;
  for (const EmbeddedFile& file : DemoDataFiles()) {
    if (!file.name.starts_with(kFolder)) continue;
    ++files;
    const std::string_view rest = file.name.substr(kFolder.size());
    const size_t slash = rest.find('/');
    ASSERT_NE(slash, std::string_view::npos) << file.name;
    EXPECT_TRUE(membersByItem[std::string(rest.substr(0, slash))].contains(
        std::string(rest.substr(slash + 1))))
        << file.name << " is in no archive";
  }
  EXPECT_GT(files, 0);
}

TEST(DemoUtilities, UnknownItemIsRefused) {
  testing::TempWorkDir dir("tl2_demo_utilities");
  std::string error;
  EXPECT_FALSE(WriteDemoUtility(144, dir.path() / "none.zip", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tl2::kit
