// The folder the magazine runs in: DIR, the current folder holding a magazine, or the reader's
// magazine folder under the XDG data home filled from the installed demo; and the reports of a
// folder that holds none.
#include "host/magazine_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

namespace tl2 {
namespace {

namespace fs = std::filesystem;

class MagazineFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tl2-folder-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // An installed tree: bin/tolivardo beside share/tolivardo/demo.
    fs::create_directories(root_ / "usr/bin");
    fs::create_directories(root_ / "usr/share/tolivardo/demo");
    Write(root_ / "usr/share/tolivardo/demo/tl#2.exe", "content");
    Write(root_ / "usr/share/tolivardo/demo/tl#2_1.mod", "one");
    fs::create_directories(root_ / "here");
    fs::create_directories(root_ / "home");
    request_.current = root_ / "here";
    request_.home = (root_ / "home").string();
    request_.program = root_ / "usr/bin/tolivardo";
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path root_;
  FolderRequest request_;
};

TEST_F(MagazineFolderTest, TheCurrentFolderWithAMagazineWinsUnlessTheMenuAsksForTheOwnFolder) {
  Write(root_ / "here/tl#2.exe", "mine");
  FolderChoice choice = ChooseMagazineFolder(request_);
  EXPECT_EQ(choice.folder, root_ / "here");
  EXPECT_TRUE(choice.problem.empty() && choice.notice.empty());

  request_.readersFolder = true;
  choice = ChooseMagazineFolder(request_);
  EXPECT_EQ(choice.folder, root_ / "home/.local/share/tolivardo");
  EXPECT_TRUE(choice.problem.empty()) << choice.problem;
}

TEST_F(MagazineFolderTest, TheFirstStartCopiesTheDemoAndLaterStartsKeepTheReadersFiles) {
  // A relative XDG_DATA_HOME is no base directory: ~/.local/share is used.
  request_.xdgDataHome = "relative/data";
  const fs::path folder = root_ / "home/.local/share/tolivardo";
  FolderChoice choice = ChooseMagazineFolder(request_);
  EXPECT_EQ(choice.folder, folder);
  EXPECT_NE(choice.notice.find("now holds a copy of the demo magazine"), std::string::npos);
  EXPECT_EQ(Read(folder / "tl#2.exe"), "content");
  EXPECT_EQ(Read(folder / "tl#2_1.mod"), "one");

  Write(folder / "tl#2_1.mod", "the reader's own");
  choice = ChooseMagazineFolder(request_);
  EXPECT_TRUE(choice.notice.empty()) << "the demo is copied once";
  EXPECT_EQ(Read(folder / "tl#2_1.mod"), "the reader's own");

  request_.xdgDataHome = (root_ / "xdg").string();
  EXPECT_EQ(ChooseMagazineFolder(request_).folder, root_ / "xdg/tolivardo");
}

TEST_F(MagazineFolderTest, AFolderWithoutAMagazineIsReportedWithItsExitCode) {
  struct Case {
    const char* name;
    void (*prepare)(const fs::path& dir);
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {"empty", [](const fs::path&) {}, 2, "\"tl#2.exe\" is missing.\nTo get one"},
      {"folder", [](const fs::path& dir) { fs::create_directory(dir / "tl#2.exe"); }, 5,
       "\"tl#2.exe\" is not a file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = root_ / c.name;
    fs::create_directories(dir);
    c.prepare(dir);
    request_.dir = dir;
    const FolderChoice choice = ChooseMagazineFolder(request_);
    EXPECT_EQ(choice.exitCode, c.exitCode);
    EXPECT_NE(choice.problem.find("no magazine in " + dir.string()), std::string::npos)
        << choice.problem;
    EXPECT_NE(choice.problem.find(c.says), std::string::npos) << choice.problem;
  }
  request_.dir = root_ / "nowhere";
  EXPECT_EQ(ChooseMagazineFolder(request_).exitCode, 2);

  // Without a demo beside the program, a fresh magazine folder holds no magazine.
  request_.dir.reset();
  request_.program = root_ / "elsewhere/bin/tolivardo";
  const FolderChoice choice = ChooseMagazineFolder(request_);
  EXPECT_EQ(choice.exitCode, 2);
  EXPECT_NE(choice.problem.find("tl2kit demo " + (root_ / "home/.local/share/tolivardo").string()),
            std::string::npos)
      << choice.problem;
}

}  // namespace
}  // namespace tl2
