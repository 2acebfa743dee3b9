/*
 * Exercises pc::DosFiles, which offers DOS-style file services on top of host files, by comparing
 * its DOS codes, positions and counts with what the host file system then holds. The DosFilesTest
 * fixture gives each case its own working directory and its own DosFiles object, and cases seed or
 * inspect files through plain host streams, so a result is checked by a path that does not depend
 * on the class under test. Written files are read back after their handles are closed. A second,
 * parameterised suite puts something other than a regular file under a fixed name and calls the
 * services in a child process. The last test pins the translation from errno to DOS numbers.
 */
#include "platform/dos_files.h"
#include "support/bad_content.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Same reading as the fixture's ReadHostFile, but usable from DosNotAFile, which is not derived
// from DosFilesTest. A file that cannot be opened reads as an empty string, so a missing and an
// empty file look alike here.
std::string ReadHostFileText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each case runs in a fresh directory of its own, as the program runs in the current one.
class DosFilesTest : public ::testing::Test {
 protected:
  // The cases use relative names, so the directory has to be in place before a body starts. If the
  // path comes back empty, the fatal assertion makes the framework skip the body.
  void SetUp() override {
    work_.emplace("dos_files_test");
    dir_ = work_->path();
    ASSERT_FALSE(dir_.empty());
  }
  // Files still open are closed first, while the directory object that holds them is alive; a case
  // may therefore end with open handles.
  void TearDown() override {
    dos_.CloseAll();
    work_.reset();
  }

  // Goes round dos_, so neither traffic counts nor the change hook see it. The temporary stream is
  // destroyed at the end of the statement, which flushes and closes the file before the caller
  // goes on.
  static void WriteHostFile(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
  }
  static std::string ReadHostFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Returns the handle still open and positioned at the end of the content: a caller that wants to
  // read must seek back first. Failures are not fatal; h then stays 0 unless Create set it, and 0
  // is refused as a handle.
  pc::DosHandle CreateWith(const std::string& name, const std::string& content) {
    pc::DosHandle h = 0;
    EXPECT_EQ(dos_.Create(name, h), pc::kDosOk);
    EXPECT_EQ(dos_.WriteAll(h, content.data(), static_cast<uint32_t>(content.size())), pc::kDosOk);
    return h;
  }

  // Optional so that SetUp can build it and TearDown can destroy it at a chosen point, after the
  // files are closed.
  std::optional<tl2::testing::TempWorkDir> work_;
  std::string dir_;
  pc::DosFiles dos_;
};

// The host gives ENOENT both for a missing file and for a missing directory on the way to it, so
// errno alone cannot tell these two DOS codes apart. The pairs below pin the difference for
// opening and deleting.
TEST_F(DosFilesTest, MissingFileAndMissingDirectoryAreTold) {
  pc::DosHandle h = 0;
  EXPECT_EQ(dos_.Open("missing.dat", pc::DosAccess::kRead, h), pc::kDosFileNotFound);
  EXPECT_EQ(dos_.Open("nodir/missing.dat", pc::DosAccess::kRead, h), pc::kDosPathNotFound);
  EXPECT_EQ(dos_.Create("nodir/new.dat", h), pc::kDosPathNotFound);
  EXPECT_EQ(dos_.Delete("missing.dat"), pc::kDosFileNotFound);
  EXPECT_EQ(dos_.Delete("nodir/missing.dat"), pc::kDosPathNotFound);
  // Here the missing part is not absent but a plain file used as a directory; DOS callers get the
  // same code as for a missing directory.
  WriteHostFile("plain", "x");
  EXPECT_EQ(dos_.Open("plain/inside", pc::DosAccess::kRead, h), pc::kDosPathNotFound);
  EXPECT_EQ(dos_.OpenCount(), 0);
}

// Numbers 0 to 4 belong to the standard handles, so the first file gets 5. That one stays open,
// which is why the second open gets 6.
TEST_F(DosFilesTest, HandlesStartAfterTheStandardFive) {
  pc::DosHandle h = 0;
  EXPECT_EQ(CreateWith("a", ""), 5);
  ASSERT_EQ(dos_.Open("a", pc::DosAccess::kRead, h), pc::kDosOk);
  EXPECT_EQ(h, 6);
}

// The host lets root write despite the mode bits, and lets a file be deleted on the strength of
// its directory's permissions. The refusals must therefore come from the file's own mode, whoever
// runs the test.
TEST_F(DosFilesTest, ReadOnlyFileRefusesWriteAccessEvenToRoot) {
  WriteHostFile("ro.cfg", "keep");
  ASSERT_EQ(::chmod("ro.cfg", 0444), 0);
  pc::DosHandle h = 0;
  EXPECT_EQ(dos_.Open("ro.cfg", pc::DosAccess::kWrite, h), pc::kDosAccessDenied);
  EXPECT_EQ(dos_.Open("ro.cfg", pc::DosAccess::kReadWrite, h), pc::kDosAccessDenied);
  EXPECT_EQ(dos_.Create("ro.cfg", h), pc::kDosAccessDenied);
  EXPECT_EQ(dos_.Delete("ro.cfg"), pc::kDosAccessDenied);
  EXPECT_EQ(ReadHostFile("ro.cfg"), "keep");
  // Reading stays allowed, and the access the handle was opened with then decides about the write.
  ASSERT_EQ(dos_.Open("ro.cfg", pc::DosAccess::kRead, h), pc::kDosOk);
  char c = 0;
  uint32_t written = 0;
  EXPECT_EQ(dos_.Write(h, &c, 1, written), pc::kDosAccessDenied) << "a read handle cannot write";
}

// The host would open a directory for reading without an error, so relying on the result of the
// open would let the first call through.
TEST_F(DosFilesTest, DirectoryCannotBeOpenedAsAFile) {
  fs::create_directory("sub");
  pc::DosHandle h = 0;
  EXPECT_EQ(dos_.Open("sub", pc::DosAccess::kRead, h), pc::kDosAccessDenied);
  EXPECT_EQ(dos_.Create("sub", h), pc::kDosAccessDenied);
  EXPECT_EQ(dos_.Delete("sub"), pc::kDosAccessDenied);
}

// The old content has 25 characters and the new one 3: without truncation the tail of the old text
// would still follow "new".
TEST_F(DosFilesTest, CreateReplacesAnExistingFile) {
  WriteHostFile("out.txt", "a much longer old content");
  const pc::DosHandle h = CreateWith("out.txt", "new");
  EXPECT_EQ(dos_.Close(h), pc::kDosOk);
  EXPECT_EQ(ReadHostFile("out.txt"), "new");
}

// The position goes 3, then 3 + 2 = 5; reading four bytes moves it to 9; two before the end of ten
// bytes is 8.
TEST_F(DosFilesTest, SeekReadAndSize) {
  const pc::DosHandle h = CreateWith("data", "0123456789");
  uint32_t pos = 0;
  EXPECT_EQ(dos_.Seek(h, 3, pc::DosOrigin::kStart, pos), pc::kDosOk);
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(dos_.Seek(h, 2, pc::DosOrigin::kCurrent, pos), pc::kDosOk);
  EXPECT_EQ(pos, 5u);
  uint32_t size = 0;
  EXPECT_EQ(dos_.FileSize(h, size), pc::kDosOk);
  EXPECT_EQ(size, 10u);
  char buf[4] = {};
  EXPECT_EQ(dos_.ReadExact(h, buf, 4), pc::kDosOk) << "the size query kept the position";
  EXPECT_EQ(std::string(buf, 4), "5678");
  EXPECT_EQ(dos_.Seek(h, -2, pc::DosOrigin::kEnd, pos), pc::kDosOk);
  EXPECT_EQ(pos, 8u);
  // From 8, going back 20 would give -12. That is refused with DOS number 25 and not clamped to 0.
  EXPECT_EQ(dos_.Seek(h, -20, pc::DosOrigin::kCurrent, pos), 25) << "before the start";
}

// Read reports a short count and still succeeds: 3 of 8 bytes, then 0 of 8. ReadExact turns the
// same shortage, 3 bytes where 4 are wanted, into an error.
TEST_F(DosFilesTest, ShortReadIsAnErrorOnlyForReadExact) {
  const pc::DosHandle h = CreateWith("short", "abc");
  uint32_t pos = 0;
  // CreateWith left the position at 3, behind the last byte.
  dos_.Seek(h, 0, pc::DosOrigin::kStart, pos);
  std::array<char, 8> buf{};
  uint32_t got = 0;
  EXPECT_EQ(dos_.Read(h, buf.data(), 8, got), pc::kDosOk);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(dos_.Read(h, buf.data(), 8, got), pc::kDosOk);
  EXPECT_EQ(got, 0u) << "at the end";
  dos_.Seek(h, 0, pc::DosOrigin::kStart, pos);
  EXPECT_EQ(dos_.ReadExact(h, buf.data(), 4), pc::kDosReadError);
}

// DOS gives a write of zero bytes a meaning of its own: the file ends at the current position.
// With ten bytes and the position at 4, "0123" remains.
TEST_F(DosFilesTest, WriteOfNothingTruncatesAtThePosition) {
  const pc::DosHandle h = CreateWith("cut", "0123456789");
  uint32_t pos = 0;
  dos_.Seek(h, 4, pc::DosOrigin::kStart, pos);
  // Starts at 1 so that the 0 expected below proves the call stored a count.
  uint32_t written = 1;
  EXPECT_EQ(dos_.Write(h, nullptr, 0, written), pc::kDosOk);
  EXPECT_EQ(written, 0u);
  dos_.Close(h);
  EXPECT_EQ(ReadHostFile("cut"), "0123");
}

// With room for 10 bytes, WriteAll of 25 stores the first 10 and reports an error. A plain Write
// on the full disk succeeds with a count of 0, so a caller has to compare counts to notice.
TEST_F(DosFilesTest, FullEmulatedDiskKeepsWhatFit) {
  dos_.SetDiskFree(10);
  pc::DosHandle h = 0;
  ASSERT_EQ(dos_.Create("big", h), pc::kDosOk);
  const std::string data(25, 'z');
  EXPECT_EQ(dos_.WriteAll(h, data.data(), 25), pc::kDosWriteError);
  uint32_t written = 9;
  EXPECT_EQ(dos_.Write(h, data.data(), 5, written), pc::kDosOk);
  EXPECT_EQ(written, 0u);
  dos_.Close(h);
  EXPECT_EQ(ReadHostFile("big"), std::string(10, 'z'));
}

// The ten bytes of "f" use up the whole allowance. Rewriting bytes 0 to 9 needs nothing more,
// while an eleventh byte would make the file grow and is refused.
TEST_F(DosFilesTest, EmulatedSpaceIsTakenOnlyByGrowthAndFreedByDelete) {
  dos_.SetDiskFree(10);
  pc::DosHandle h = CreateWith("f", "0123456789");
  uint32_t pos = 0;
  dos_.Seek(h, 0, pc::DosOrigin::kStart, pos);
  EXPECT_EQ(dos_.WriteAll(h, "abcdefghij", 10), pc::kDosOk) << "overwriting takes no space";
  EXPECT_EQ(dos_.WriteAll(h, "k", 1), pc::kDosWriteError);
  dos_.Close(h);
  // Deleting returns the 10 bytes, without which the equally long "g" could not be written.
  EXPECT_EQ(dos_.Delete("f"), pc::kDosOk);
  h = CreateWith("g", std::string(10, 'g'));
  EXPECT_EQ(dos_.Close(h), pc::kDosOk);
  EXPECT_EQ(ReadHostFile("g"), std::string(10, 'g'));
  h = CreateWith("g", std::string(10, 'h'));  // replacing a file gives its space back first
  EXPECT_EQ(dos_.Close(h), pc::kDosOk);
  EXPECT_EQ(ReadHostFile("g"), std::string(10, 'h'));
}

// The counts come from this sequence: two successful opens, writes of 5 and 0 bytes, one close,
// and reads of 3 and 2 bytes. The refused write and the failed open leave no trace in them.
TEST_F(DosFilesTest, TrafficIsCountedUnderTheNameAFileWasOpenedBy) {
  pc::DosHandle h = CreateWith("a.bin", "hello");
  uint32_t n = 9;
  EXPECT_EQ(dos_.Write(h, nullptr, 0, n), pc::kDosOk);  // a write of nothing is a write
  EXPECT_TRUE(dos_.Traffic("a.bin").Open());
  ASSERT_EQ(dos_.Close(h), pc::kDosOk);
  ASSERT_EQ(dos_.Open("a.bin", pc::DosAccess::kRead, h), pc::kDosOk);
  char buf[8];
  EXPECT_EQ(dos_.ReadExact(h, buf, 3), pc::kDosOk);
  EXPECT_EQ(dos_.Read(h, buf, 8, n), pc::kDosOk);  // the 2 bytes left
  EXPECT_EQ(dos_.Write(h, buf, 1, n), pc::kDosAccessDenied);
  pc::DosHandle missing = 0;
  EXPECT_EQ(dos_.Open("none.bin", pc::DosAccess::kRead, missing), pc::kDosFileNotFound);

  // This reference is used just up to ClearTraffic; the checks after it ask for the record again.
  const pc::FileTraffic& a = dos_.Traffic("a.bin");
  EXPECT_EQ(a.opens, 2);
  EXPECT_EQ(a.closes, 1);
  EXPECT_TRUE(a.Open());
  EXPECT_EQ(a.writes, 2) << "the refused write does not count";
  EXPECT_EQ(a.bytesWritten, 5u);
  EXPECT_EQ(a.lastWrite, 0u);
  EXPECT_EQ(a.reads, 2);
  EXPECT_EQ(a.bytesRead, 5u);
  EXPECT_EQ(a.lastRead, 2u);
  EXPECT_EQ(dos_.Traffic("none.bin").opens, 0);

  // A cleared record starts again, and the file still open counts on under its name.
  dos_.ClearTraffic();
  EXPECT_EQ(dos_.Traffic("a.bin").reads, 0);
  // The five bytes were already read, so this read returns nothing, yet it counts as one read with
  // a last size of 0.
  EXPECT_EQ(dos_.Read(h, buf, 8, n), pc::kDosOk);
  dos_.CloseAll();
  EXPECT_EQ(dos_.Traffic("a.bin").reads, 1);
  EXPECT_EQ(dos_.Traffic("a.bin").lastRead, 0u);
  EXPECT_EQ(dos_.Traffic("a.bin").closes, 1);
  ASSERT_EQ(dos_.Rename("a.bin", "b.bin"), pc::kDosOk);
  EXPECT_EQ(dos_.Traffic("b.bin").opens, 0) << "a rename moves no counts";
}

TEST_F(DosFilesTest, TheHostIsToldOfEachFileWhoseContentChanged) {
  std::vector<std::string> told;
  // The hook gets a view, so each name is stored as a string of its own. It also refers to a local
  // that is gone before TearDown calls CloseAll; the CloseAll in this body leaves no file open
  // that could still be reported then.
  dos_.SetChangeHook([&told](std::string_view name) { told.emplace_back(name); });
  WriteHostFile("read.bin", "x");
  pc::DosHandle h = 0;
  ASSERT_EQ(dos_.Open("read.bin", pc::DosAccess::kRead, h), pc::kDosOk);
  ASSERT_EQ(dos_.Close(h), pc::kDosOk);
  EXPECT_TRUE(told.empty()) << "a file only read has not changed";

  h = CreateWith("a.tmp", "data");
  ASSERT_EQ(dos_.Commit(h), pc::kDosOk);
  ASSERT_EQ(dos_.Close(h), pc::kDosOk);
  ASSERT_EQ(dos_.Rename("a.tmp", "a.bin"), pc::kDosOk);
  ASSERT_EQ(dos_.Delete("read.bin"), pc::kDosOk);
  CreateWith("open.bin", "left open");
  dos_.CloseAll();
  // In order: the commit and the close of a.tmp, the rename under its old and its new name, the
  // delete, and the file that CloseAll closed.
  const std::vector<std::string> expected{"a.tmp", "a.tmp",    "a.tmp",
                                          "a.bin", "read.bin", "open.bin"};
  EXPECT_EQ(told, expected);
}

// The numbers include the standard range (0 and 4), the first one a file would get while none is
// open (5), and larger ones up to 0xFFFF. Each service has to check the handle for itself.
TEST_F(DosFilesTest, InvalidHandlesAreRefused) {
  char buf[1];
  uint32_t n = 0;
  uint32_t pos = 0;
  for (const pc::DosHandle h : {pc::DosHandle{0}, pc::DosHandle{4}, pc::DosHandle{5},
                                pc::DosHandle{19}, pc::DosHandle{20}, pc::DosHandle{0xFFFF}}) {
    EXPECT_EQ(dos_.Read(h, buf, 1, n), pc::kDosInvalidHandle) << h;
    EXPECT_EQ(dos_.Write(h, buf, 1, n), pc::kDosInvalidHandle) << h;
    EXPECT_EQ(dos_.Seek(h, 0, pc::DosOrigin::kStart, pos), pc::kDosInvalidHandle) << h;
    EXPECT_EQ(dos_.FileSize(h, pos), pc::kDosInvalidHandle) << h;
    EXPECT_EQ(dos_.Close(h), pc::kDosInvalidHandle) << h;
  }
  // A handle is valid until its first close; the number alone must not be enough afterwards.
  const pc::DosHandle h = CreateWith("once", "");
  EXPECT_EQ(dos_.Close(h), pc::kDosOk);
  EXPECT_EQ(dos_.Close(h), pc::kDosInvalidHandle) << "closed twice";
}

// Fills the table by opening one file again and again, since each open takes a handle of its own
// even for the same name. The loop ends at the first refusal.
TEST_F(DosFilesTest, TooManyOpenFiles) {
  CreateWith("shared", "x");
  std::vector<pc::DosHandle> handles;
  pc::DosHandle h = 0;
  while (dos_.Open("shared", pc::DosAccess::kRead, h) == pc::kDosOk) handles.push_back(h);
  EXPECT_EQ(dos_.Open("shared", pc::DosAccess::kRead, h), pc::kDosTooManyFiles);
  EXPECT_EQ(dos_.Create("another", h), pc::kDosTooManyFiles);
  // The one added is the handle CreateWith left open, which is not in the list.
  EXPECT_EQ(handles.size() + 1, static_cast<size_t>(pc::DosFiles::kMaxHandles));
  EXPECT_EQ(dos_.OpenCount(), pc::DosFiles::kMaxHandles);
  dos_.CloseAll();
  EXPECT_EQ(dos_.OpenCount(), 0);
  EXPECT_EQ(dos_.Open("shared", pc::DosAccess::kRead, h), pc::kDosOk);
}

// Uses lstat, so a link is reported as a link and not as what it points to. A name that does not
// exist gives 0, which matches none of the types in the table.
mode_t TypeOf(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// What is not a file where a file is expected, made under the name "odd".
struct NotAFile {
  const char* name;
  // A plain function pointer: the lambdas in the table cannot capture, so the names they use are
  // fixed.
  void (*make)();
  mode_t type;  // what "odd" must still be afterwards
  bool needsRoot = false;
};

// Found by the test framework through the argument's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const NotAFile& c, std::ostream* out) {
  *out << c.name;
}

// Major 1, minor 3 is the null device on Linux. The assertion leaves just this function when it
// fails, so the test has to ask for fatal failures itself.
void MakeNullDevice(const char* name) {
  ASSERT_EQ(::mknod(name, S_IFCHR | 0666, makedev(1, 3)), 0);
}

// Links appear next to the things they point to because a service that follows the name ends at
// the FIFO or device, while the link itself is what must survive.
const NotAFile kNotFiles[] = {
    {"Fifo", [] { ASSERT_EQ(::mkfifo("odd", 0666), 0); }, S_IFIFO},
    {"Folder", [] { fs::create_directory("odd"); }, S_IFDIR},
    {"Device", [] { MakeNullDevice("odd"); }, S_IFCHR, true},
    {"LinkToAFifo",
     [] {
       ASSERT_EQ(::mkfifo("fifo", 0666), 0);
       fs::create_symlink("fifo", "odd");
     },
     S_IFLNK},
    {"LinkToADevice",
     [] {
       MakeNullDevice("null");
       fs::create_symlink("null", "odd");
     },
     S_IFLNK, true},
};

class DosNotAFile : public ::testing::TestWithParam<NotAFile> {
 protected:
  tl2::testing::TempWorkDir work_{"dos_not_a_file"};
};

// Every service that takes a name refuses at once: in a child, so that a service that waits for
// the FIFO's other end shows as a hang of that case.
TEST_P(DosNotAFile, EveryServiceRefusesItAtOnceAndLeavesIt) {
  const NotAFile& c = GetParam();
  if (c.needsRoot && !tl2::testing::RunningAsRoot()) GTEST_SKIP() << "mknod needs root";
  ASSERT_FALSE(work_.path().empty());
  c.make();
  std::ofstream("file") << "keep";
  ASSERT_TRUE(tl2::testing::HandFolderToChild());
  // A failed assertion inside make() returned from that function alone; this keeps the test from
  // going on without "odd".
  if (HasFatalFailure()) return;
  // The child only collects codes and returns them as text; the expectations are checked in the
  // parent, where a failure is recorded for this test.
  const tl2::testing::ChildResult child = tl2::testing::RunIsolated(std::nullopt, [] {
    pc::DosFiles dos;
    pc::DosHandle h = 0;
    std::string codes;
    // Each code is followed by a space, so seven refusals and the closing open count give "5 5 5 5
    // 5 5 5 0". The final 0 shows that no refused open kept a handle.
    const auto note = [&codes](uint16_t code) { codes += std::to_string(code) + " "; };
    note(dos.Open("odd", pc::DosAccess::kRead, h));
    note(dos.Open("odd", pc::DosAccess::kWrite, h));
    note(dos.Open("odd", pc::DosAccess::kReadWrite, h));
    note(dos.Create("odd", h));
    note(dos.Delete("odd"));
    note(dos.Rename("file", "odd"));
    note(dos.Rename("odd", "moved"));
    return codes + std::to_string(dos.OpenCount());
  });
  ASSERT_TRUE(child.finished) << child.status << "\n" << child.output;
  EXPECT_EQ(child.report, "5 5 5 5 5 5 5 0") << "open, open, open, create, delete, rename";
  EXPECT_EQ(TypeOf("odd"), c.type);
  EXPECT_EQ(ReadHostFileText("file"), "keep");
  // Checked without following links, since a moved link whose target is missing would otherwise
  // pass as absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status("moved")));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DosNotAFile, ::testing::ValuesIn(kNotFiles),
                         [](const ::testing::TestParamInfo<NotAFile>& param) {
                           return std::string(param.param.name);
                         });

// A rename onto a link replaces the file the link names: the link stays a link.
TEST_F(DosFilesTest, RenameOntoALinkReplacesWhatItNames) {
  struct Case {
    const char* link;   // what "tl2.cfg" points to
    const char* named;  // the file that gets the new content, from here
  };
  fs::create_directory("kept");
  // Kept in a variable because the table stores pointers into it, which must stay valid through
  // the loop.
  const std::string absolute = (fs::current_path() / "kept/abs.cfg").string();
  const Case cases[] = {
      {"real.cfg", "real.cfg"},
      {"kept/sub.cfg", "kept/sub.cfg"},
      {absolute.c_str(), absolute.c_str()},
      {"not-yet.cfg", "not-yet.cfg"},
      {"hop.cfg", "kept/sub.cfg"},  // a link to a link
  };
  // Gives the last case two steps to follow: tl2.cfg leads to hop.cfg, which leads to
  // kept/sub.cfg.
  fs::create_symlink("kept/sub.cfg", "hop.cfg");
  for (const Case& c : cases) {
    WriteHostFile(c.named, "old");
    // Leaves the link dangling for this case: the rename then has to create the file that the link
    // names.
    if (std::string(c.link) == "not-yet.cfg") fs::remove(c.named);
    // Removes the link from the previous round and not the file it points to; creating the next
    // link would fail while the name exists.
    fs::remove("tl2.cfg");
    fs::create_symlink(c.link, "tl2.cfg");
    WriteHostFile("tl2.$$$", "new");
    EXPECT_EQ(dos_.Rename("tl2.$$$", "tl2.cfg"), pc::kDosOk) << c.link;
    EXPECT_EQ(TypeOf("tl2.cfg"), S_IFLNK) << c.link;
    EXPECT_EQ(ReadHostFile(c.named), "new") << c.link;
    EXPECT_FALSE(fs::exists("tl2.$$$")) << c.link;
  }
  fs::remove("tl2.cfg");
  // Following this link comes back to itself without end, so the rename must give up with an error
  // and leave the link alone.
  fs::create_symlink("tl2.cfg", "tl2.cfg");  // a link to itself names no file
  WriteHostFile("tl2.$$$", "new");
  EXPECT_EQ(dos_.Rename("tl2.$$$", "tl2.cfg"), pc::kDosAccessDenied);
  EXPECT_EQ(TypeOf("tl2.cfg"), S_IFLNK);
}

// Several host errors share a number: a full disk, an exhausted quota and a file grown too large
// all become 101. The plain numbers are written out so that a changed constant would be noticed.
TEST(DosErrors, HostErrorsMapToDosNumbers) {
  const std::pair<int, uint16_t> kTable[] = {
      {ENOENT, 2},   {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5},
      {EPERM, 5},    {EROFS, 5},   {EISDIR, 5}, {EBADF, 6},  {ENOSPC, 101},
      {EDQUOT, 101}, {EFBIG, 101}, {EINVAL, 5}, {EXDEV, 17},
  };
  for (const auto& [error, dos] : kTable) EXPECT_EQ(pc::DosErrorFromErrno(error), dos) << error;
}

}  // namespace
