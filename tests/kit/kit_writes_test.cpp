// The kit's outputs are written whole or not at all: a command whose write fails on a full disk
// leaves the old file as it was, leaves no temporary file and says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content_pack.h"
#include "demo_magazine.h"
#include "kit/kit_run.h"
#include "records/archive_layout.h"
#include "support/bad_content.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tl2::testing::ChildResult;
using tl2::testing::RunIsolated;

const std::string kOld = "the old file";

using kit_fixture::RunKit;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FullDiskCase {
  const char* name;
  void (*prepare)();  // what the command reads, made before the limit applies
  std::vector<std::string> args;
  std::string kept;  // the old file that must stay as it was
  rlim_t fileSizeLimit;
};

void PrintTo(const FullDiskCase& c, std::ostream* out) {
  *out << c.name;
}

void MakeSource() {
  std::string error;
  ASSERT_TRUE(tl2::kit::WriteDemoSource("src", error)) << error;
}

void MakeContent() {
  std::string error;
  ASSERT_TRUE(tl2::kit::MakeDemoMagazine("made", error)) << error;
}

std::string FirstPicture() {
  return "pictures/" + tl2::kit::PictureSlots().front().stem + ".png";
}

// The limits fall below the file each command writes last (the content file is 1.7 MB, a
// picture some kilobytes) and above what it must write before. Built when the tests are
// registered, after the picture table.
const std::vector<FullDiskCase>& Cases() {
  static const std::vector<FullDiskCase> cases = {
      {"Pack", MakeSource, {"pack", "src", "out/out.exe"}, "out/out.exe", 1'000'000},
      {"Demo", [] {}, {"demo", "out"}, "out/tl#2.exe", 1'000'000},
      {"Render",
       MakeContent,
       {"render", "made/tl#2.exe", "out/pictures"},
       "out/" + FirstPicture(),
       1'000},
  };
  return cases;
}

class KitFullDisk : public ::testing::TestWithParam<FullDiskCase> {
 protected:
  tl2::testing::TempWorkDir work_{"tl2_kit_writes"};
};

TEST_P(KitFullDisk, LeavesTheOldFileAndSaysSo) {
  const FullDiskCase& c = GetParam();
  ASSERT_FALSE(work_.path().empty());
  c.prepare();
  if (HasFatalFailure()) return;
  const fs::path kept(c.kept);
  fs::create_directories(kept.parent_path());
  std::ofstream(kept, std::ios::binary) << kOld;
  ASSERT_TRUE(tl2::testing::HandFolderToChild());
  const ChildResult child =
      RunIsolated(c.fileSizeLimit, [&c] { return std::to_string(RunKit(c.args)); });
  ASSERT_TRUE(child.finished) << child.status << "\n" << child.output;
  EXPECT_EQ(child.report, "1") << child.output;
  EXPECT_NE(child.output.find("cannot write " + c.kept + ": " + std::strerror(EFBIG)),
            std::string::npos)
      << child.output;
  EXPECT_TRUE(Read(kept) == kOld) << c.kept << " is not the old file any more";
  for (const auto& entry : fs::directory_iterator(kept.parent_path())) {
    EXPECT_NE(entry.path().filename().string().front(), '.')
        << entry.path() << ": a temporary file was left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, KitFullDisk, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FullDiskCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
