/*
 * Runs one table of cases against pc::WriteWholeFile, which must either put the whole content at a
 * name or report a reason. Each row sets up a temporary working folder, the write happens in a
 * child process, and the parent then compares the reported text, the folder's entries and the
 * target's state. The names are mostly relative, so the cases rely on the working directory being
 * the case's own folder. The order matters: files are made first, then rights are narrowed, and
 * they are widened again before anything is inspected.
 */
#include "platform/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "support/bad_content.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tl2::testing::ChildResult;
using tl2::testing::RunIsolated;
using tl2::testing::RunningAsRoot;

// Has to stay longer than kNew: 36 bytes against 9, so a write over the old file that forgot to
// cut it would leave 27 old bytes behind and fail the comparison.
const std::string kOld = "the old content, longer than the new";
const std::string kNew = "new bytes";

// A file that can't be opened reads as an empty string, so a missing target shows up as a mismatch
// with kNew and not as an exception.
std::string Read(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// Uses lstat so that a symbolic link is reported as a link and not as what it points to. A missing
// name gives 0, which equals none of the S_IF types the checks expect.
mode_t TypeOf(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Lists one level only and includes folders and links; a file left inside a subfolder needs a call
// of its own.
std::set<std::string> Entries(const std::string& folder = ".") {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A character device of the null driver's numbers, made here and not the machine's own.
void MakeNullDevice(const std::string& name) {
  // A failed assertion leaves only this helper, so the caller carries on; the test body looks for
  // fatal failures afterwards.
  ASSERT_EQ(::mknod(name.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
}

// The reading end of the FIFO of the case that has one, opened before the write.
int gReader = -1;

// The defaults describe a plain write to out.bin that succeeds, so a row names only what differs.
// Designated initializers must follow the order of the fields here. Both hooks are plain function
// pointers, so their lambdas can't capture, and state shared between them has to be global, as
// gReader is.
struct WriteCase {
  const char* name;
  void (*prepare)();
  std::set<std::string> after;  // the folder's entries after the write: no temporary file left
  std::string target = "out.bin";
  bool needsRoot = false;
  std::optional<rlim_t> fileSizeLimit{};  // a full disk for the writer
  bool readOnlyFolder = false;
  std::string failure{};  // empty: the write succeeds; else the reason the message gives
  void (*check)() = nullptr;
};

// GoogleTest finds this by its name and prints the case's name in place of the struct's raw bytes.
void PrintTo(const WriteCase& c, std::ostream* out) {
  *out << c.name;
}

const WriteCase kCases[] = {
    {.name = "NewName",
     .prepare = [] {},
     .after = {"out.bin"},
     .check = [] { EXPECT_EQ(Read("out.bin"), kNew); }},
    {.name = "RegularFileKeepsItsPermissions",
     .prepare =
         [] {
           Put("out.bin", kOld);
           ::chmod("out.bin", 0640);
         },
     .after = {"out.bin"},
     .check =
         [] {
           EXPECT_EQ(Read("out.bin"), kNew);
           // The content alone wouldn't show a new file put in place with default permissions;
           // 0640 differs from the 0644 that a common umask of 022 gives.
           EXPECT_EQ(fs::status("out.bin").permissions(),
                     fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         }},
    {.name = "LinkStaysALink",
     .prepare =
         [] {
           fs::create_directory("kept");
           Put("kept/real.bin", kOld);
           fs::create_symlink("kept/real.bin", "out.bin");
         },
     .after = {"kept", "out.bin"},
     .check =
         [] {
           EXPECT_EQ(TypeOf("out.bin"), S_IFLNK);
           EXPECT_EQ(Read("kept/real.bin"), kNew);
           // The top folder's listing doesn't reach into kept, so a temporary file made beside the
           // real one would be seen only here.
           EXPECT_EQ(Entries("kept"), std::set<std::string>{"real.bin"});
         }},
    {.name = "LinkToANameNotYetWritten",
     .prepare = [] { fs::create_symlink("later.bin", "out.bin"); },
     .after = {"later.bin", "out.bin"},
     .check =
         [] {
           // The link dangles at first; the write must create the name it points to and leave the
           // link itself in place.
           EXPECT_EQ(TypeOf("out.bin"), S_IFLNK);
           EXPECT_EQ(Read("later.bin"), kNew);
         }},
    {.name = "LinksInALoop",
     .prepare =
         [] {
           // Each link names the other, so resolving either one never ends and the system answers
           // ELOOP.
           fs::create_symlink("other.bin", "out.bin");
           fs::create_symlink("out.bin", "other.bin");
         },
     .after = {"other.bin", "out.bin"},
     .failure = std::strerror(ELOOP),
     .check = [] { EXPECT_EQ(TypeOf("out.bin"), S_IFLNK); }},
    {.name = "Folder",
     .prepare = [] { fs::create_directory("out.bin"); },
     .after = {"out.bin"},
     .failure = std::strerror(EISDIR),
     .check = [] { EXPECT_TRUE(fs::is_directory("out.bin")); }},
    {.name = "MissingFolder",
     .prepare = [] {},
     .after = {},
     .target = "nowhere/out.bin",
     .failure = std::strerror(ENOENT)},
    {.name = "FifoWithoutAReader",
     .prepare = [] { ASSERT_EQ(::mkfifo("out.bin", 0666), 0); },
     .after = {"out.bin"},
     .failure = "no process is reading from it",
     .check = [] { EXPECT_EQ(TypeOf("out.bin"), S_IFIFO); }},
    {.name = "FifoWithAReader",
     .prepare =
         [] {
           ASSERT_EQ(::mkfifo("out.bin", 0666), 0);
           // Without O_NONBLOCK this open would wait for a writer, and none comes until prepare
           // has returned. The descriptor stays open in the parent, so the bytes are still in the
           // pipe after the child has ended.
           gReader = ::open("out.bin", O_RDONLY | O_NONBLOCK);
           ASSERT_GE(gReader, 0);
         },
     .after = {"out.bin"},
     .check =
         [] {
           EXPECT_EQ(TypeOf("out.bin"), S_IFIFO);
           char got[64] = {};
           const ssize_t n = ::read(gReader, got, sizeof got);
           // A read that fails returns -1, which as a size_t would be an enormous length; anything
           // not above 0 becomes an empty string and fails the comparison.
           EXPECT_EQ(std::string(got, n > 0 ? size_t(n) : 0), kNew);
           ::close(gReader);
           gReader = -1;
         }},
    {.name = "DeviceMadeHere",
     .prepare = [] { MakeNullDevice("out.bin"); },
     .after = {"out.bin"},
     .needsRoot = true,
     .check = [] { EXPECT_EQ(TypeOf("out.bin"), S_IFCHR); }},
    {.name = "LinkToADeviceMadeHere",
     .prepare =
         [] {
           MakeNullDevice("null");
           fs::create_symlink("null", "out.bin");
         },
     .after = {"null", "out.bin"},
     .needsRoot = true,
     .check =
         [] {
           EXPECT_EQ(TypeOf("out.bin"), S_IFLNK);
           EXPECT_EQ(TypeOf("null"), S_IFCHR);
         }},
    {.name = "TheMachinesNullDevice",
     .prepare = [] {},
     .after = {},
     .target = "/dev/null",
     .check = [] { EXPECT_EQ(TypeOf("/dev/null"), S_IFCHR) << "/dev/null is no longer a device"; }},
    {.name = "FullDisk",
     .prepare = [] { Put("out.bin", kOld); },
     .after = {"out.bin"},
     .fileSizeLimit = 4,
     .failure = std::strerror(EFBIG),
     .check = [] { EXPECT_EQ(Read("out.bin"), kOld); }},
    {.name = "ReadOnlyFolder",
     .prepare = [] { Put("out.bin", kOld); },
     .after = {"out.bin"},
     .readOnlyFolder = true,
     .failure = std::strerror(EACCES),
     .check = [] { EXPECT_EQ(Read("out.bin"), kOld); }},
};

class WholeFileWrite : public ::testing::TestWithParam<WriteCase> {
 protected:
  // The folder as a plain user has it: as root the write is nobody's, whom permissions bind.
  static void HandOver(const WriteCase& c) {
    ASSERT_TRUE(tl2::testing::HandFolderToChild());
    if (c.readOnlyFolder) {
      // Comes after prepare, which still has to create files here. Mode 0555 allows listing and
      // entering but no new or renamed entries.
      ASSERT_EQ(::chmod(".", 0555), 0);
    }
  }

  tl2::testing::TempWorkDir work_{"tl2_whole_file"};
};

// Each write runs in a child of its own, under a file size limit or a plain user's rights where
// the case asks for them.
TEST_P(WholeFileWrite, WritesWholeOrSaysWhyAndNeverReplacesWhatIsNotAFile) {
  const WriteCase& c = GetParam();
  if (c.needsRoot && !RunningAsRoot()) GTEST_SKIP() << "a device node needs root to be made";
  ASSERT_FALSE(work_.path().empty());
  c.prepare();
  HandOver(c);
  // Covers both prepare and HandOver, since a fatal assertion in either returns only from that
  // function.
  if (HasFatalFailure()) return;
  // The child's outcome travels back as one string: the word written, or the error text.
  const ChildResult child = RunIsolated(c.fileSizeLimit, [&c] {
    std::string error;
    return pc::WriteWholeFile(c.target, kNew, &error) ? std::string("written") : error;
  });
  ::chmod(".", 0755);
  // The folder's rights are restored before this assertion because it can end the test, which
  // would otherwise leave the folder at 0555.
  ASSERT_TRUE(child.finished) << child.status << "\n" << child.output;
  if (c.failure.empty()) {
    EXPECT_EQ(child.report, "written");
  } else {
    // For FifoWithoutAReader the full text is "cannot write out.bin: no process is reading from
    // it".
    EXPECT_EQ(child.report, "cannot write " + c.target + ": " + c.failure);
  }
  EXPECT_EQ(Entries(), c.after) << "a temporary file was left behind, or a name went away";
  // MissingFolder has no check; its empty set of entries already shows that nowhere was not
  // created.
  if (c.check != nullptr) c.check();
}

INSTANTIATE_TEST_SUITE_P(Targets, WholeFileWrite, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WriteCase>& param) {
                           // Becomes the last part of the test's name, so each row's name must be
                           // unique and hold only letters, digits or underscores.
                           return std::string(param.param.name);
                         });

}  // namespace
