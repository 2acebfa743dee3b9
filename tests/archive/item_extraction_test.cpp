/*
 * Saves items of each kind from the made-up content file and compares the files on disk with what
 * the fixture says they hold. SaveItem chooses by kind: decoded text for an article, a plain copy
 * for a picture, a zip as well for a utility, nothing for headers and music. It reports failure by
 * returning false, while ExtractArticleText follows its failure policy. The failure cases limit
 * the disk or block a name, then look at the result, the console, the open handles and the files
 * left behind.
 */
#include "archive/item_extraction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_fixture.h"
#include "archive/catalogue_table.h"
#include "archive/content_archive.h"
#include "platform/dos_files.h"
#include "records/archive_layout.h"
#include "records/records.h"

namespace tl2::testing {
namespace {

// Starts each case with the content file in place and the catalogue built, since SaveItem looks up
// pages there.
class ItemExtractionTest : public ArchiveTest {
 protected:
  // The base comes first because the content file is written under a bare name into the work
  // directory that it sets up.
  void SetUp() override {
    ArchiveTest::SetUp();
    InstallContent();
    LoadPageTable();
    BuildCatalogue();
  }
  // What extraction writes for pages [first, first + count): each page, then a space for its break.
  static std::vector<uint8_t> ExpectedText(int first, int count) {
    const std::vector<int32_t> lengths = TestPageLengths();
    std::string text;
    for (int page = first; page < first + count; ++page) {
      // The plain page is one byte shorter than its stored length and the space makes up for it,
      // so the text is as long as the pages in the file: 890 + 890 = 1,780 for item 2.
      text += TestPagePlain(page, lengths[size_t(page)]) + ' ';
    }
    return {text.begin(), text.end()};
  }
  static std::vector<uint8_t> ContentSlice(int32_t offset, int32_t length) {
    return {Content().begin() + offset, Content().begin() + offset + length};
  }
};

TEST_F(ItemExtractionTest, ArticleBecomesItsDecodedPagesJoinedBySpaces) {
  EXPECT_TRUE(SaveItem(2));
  const std::vector<uint8_t> text = ReadHostFile("tl_2_2.txt");
  EXPECT_EQ(text.size(), 1'780u);
  EXPECT_EQ(text, ExpectedText(0, 2));
  // Index 889, the place of the first page's break.
  EXPECT_EQ(text[size_t(TestPageLengths()[0] - 1)], ' ');

  // The last article stops at the end of the text area, before the page table.
  EXPECT_TRUE(SaveItem(157));
  EXPECT_EQ(ReadHostFile("tl_2_157.txt"), ExpectedText(565, 1));
  // Reading a file that does not exist gives no bytes, so this shows that item 136 has not been
  // written yet.
  EXPECT_EQ(ReadHostFile("tl_2_136.txt").size(), 0u);
  ASSERT_EQ(ExtractArticleText(136), pc::kDosOk);
  EXPECT_EQ(ReadHostFile("tl_2_136.txt"), ExpectedText(431, 99));
}

TEST_F(ItemExtractionTest, PictureIsCopiedAsStored) {
  // Loading the page table in SetUp has already read the content file; those reads must not count.
  machine_.dos.ClearTraffic();
  EXPECT_TRUE(SaveItem(151));
  const PictureSlice& picture = *CatalogueEntry(151).picture;
  const std::vector<uint8_t> pcx = ReadHostFile("tl_2_151.pcx");
  EXPECT_EQ(pcx, ContentSlice(kPictureAreaOffset + picture.offset, picture.length));
  ASSERT_GE(pcx.size(), 4u);
  // The fixture puts these four bytes at the start of each picture, over the filler, so a slice
  // that begins a byte off is seen at once.
  EXPECT_EQ(std::vector<uint8_t>(pcx.begin(), pcx.begin() + 4),
            (std::vector<uint8_t>{10, 5, 1, 8}));
  // In one step: the picture fits the copy buffer.
  EXPECT_EQ(machine_.dos.Traffic(kArchiveFileName).reads, 1);
  EXPECT_EQ(machine_.dos.Traffic(TemporaryName("tl_2_151.pcx")).writes, 1);
}

TEST_F(ItemExtractionTest, HeadersAndTheMusicItemWriteNothing) {
  // Having nothing to write counts as success.
  for (const int n : {1, 12, 156, 139}) EXPECT_TRUE(SaveItem(n)) << n;
  EXPECT_EQ(DirectoryListing(), std::vector<std::string>{std::string(kArchiveFileName)});
}

TEST_F(ItemExtractionTest, UtilityArticleWritesItsArchiveThenItsText) {
  EXPECT_TRUE(SaveItem(147));
  EXPECT_EQ(
      DirectoryListing(),
      (std::vector<std::string>{"alarmc10.zip", std::string(kArchiveFileName), "tl_2_147.txt"}));
  // The zip goes under its save name; aclock.zip, the name for unpacking, must not appear. The
  // utility area starts with this archive, hence the bare base offset.
  EXPECT_EQ(ReadHostFile("alarmc10.zip"), ContentSlice(kUtilityAreaOffset, 20'968));
}

// Save mode's failures: nothing shown, the program goes on, and the next save works.
TEST_F(ItemExtractionTest, FailedSaveLeavesTheProgramUsable) {
  struct Case {
    const char* what;
    void (*cause)(pc::DosFiles& dos);
    void (*mend)(pc::DosFiles& dos);
    int item;
  };
  // The limits lie below the outputs: 1,780 bytes of text, a zip of 20,968, a picture of 154,457.
  // POSIX lets a rename replace a read-only file, so writing under a temporary name does not by
  // itself bring about the refusal expected for item 3.
  const Case cases[] = {
      {"full disk", [](pc::DosFiles& dos) { dos.SetDiskFree(1'000); },
       [](pc::DosFiles& dos) { dos.SetDiskFree(std::nullopt); }, 2},
      {"full disk, archive", [](pc::DosFiles& dos) { dos.SetDiskFree(5'000); },
       [](pc::DosFiles& dos) { dos.SetDiskFree(std::nullopt); }, 147},
      {"full disk, picture", [](pc::DosFiles& dos) { dos.SetDiskFree(5'000); },
       [](pc::DosFiles& dos) { dos.SetDiskFree(std::nullopt); }, 129},
      {"read-only output",
       [](pc::DosFiles&) {
         WriteHostFile("tl_2_3.txt", {});
         ::chmod("tl_2_3.txt", 0444);
       },
       [](pc::DosFiles&) { ::chmod("tl_2_3.txt", 0644); }, 3},
      {"content file gone", [](pc::DosFiles&) { ::rename("tl#2.exe", "moved.exe"); },
       [](pc::DosFiles&) { ::rename("moved.exe", "tl#2.exe"); }, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.cause(machine_.dos);
    // -1 means that SaveItem came back and did not end the program.
    EXPECT_EQ(ExitCodeOf([&] { EXPECT_FALSE(SaveItem(c.item)); }), -1);
    EXPECT_TRUE(host_.Console().empty());
    // Checked here because TearDown closes everything before it counts, and would not notice a
    // handle left open by a failed save.
    EXPECT_EQ(machine_.dos.OpenCount(), 0);
    c.mend(machine_.dos);
    EXPECT_TRUE(SaveItem(c.item));
  }
}

// A save that cannot be finished leaves nothing cut short under the item's name, and an old file
// of that name as it was.
TEST_F(ItemExtractionTest, FailedSaveLeavesNoFileCutShortAndAnOldOneAsItWas) {
  struct Case {
    const char* what;
    int item;
    const char* name;
    uint64_t diskFree;
    bool oldFile;
  };
  const std::vector<uint8_t> old{'a', 'n', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 's'};
  // Each output is larger than the free space: 46,622, 191,725 and 46,201 bytes. They also exceed
  // one copy block, so a failure can come after part of the file is written.
  const Case cases[] = {
      {"article of 46 KB, 20 KB free", 136, "tl_2_136.txt", 20'000, false},
      {"article over an old file", 136, "tl_2_136.txt", 20'000, true},
      {"picture over an old file", 128, "tl_2_128.pcx", 50'000, true},
      {"archive of 46 KB, 20 KB free", 148, "tel_13.zip", 20'000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The listing is a copy, so removing files does not disturb the loop. The content file has to
    // stay for the next save.
    for (const std::string& name : DirectoryListing()) {
      if (name != kArchiveFileName) std::filesystem::remove(name);
    }
    if (c.oldFile) WriteHostFile(c.name, old);
    machine_.dos.SetDiskFree(c.diskFree);
    EXPECT_FALSE(SaveItem(c.item));
    machine_.dos.SetDiskFree(std::nullopt);
    EXPECT_EQ(ReadHostFile(c.name), c.oldFile ? old : std::vector<uint8_t>{});
    // Needed besides the comparison above, which cannot tell an empty file from none.
    EXPECT_EQ(HostFileExists(c.name), c.oldFile);
    // The old file has 12 bytes and so is listed as not whole. Nothing else may be: a temporary
    // file left behind would appear here, while a complete text of item 148 would not.
    EXPECT_EQ(FilesNotWhole(),
              c.oldFile ? std::vector<std::string>{c.name} : std::vector<std::string>{});
    EXPECT_EQ(machine_.dos.OpenCount(), 0);
  }
}

// The text of a utility article is of use without its archive: it is written all the same, and
// the save still tells of the failure.
TEST_F(ItemExtractionTest, UtilityTextIsWrittenWhenItsArchiveCannotBe) {
  struct Case {
    const char* what;
    void (*block)();
  };
  const Case cases[] = {
      {"a read-only archive of that name",
       [] {
         WriteHostFile("alarmc10.zip", {1, 2, 3});
         ::chmod("alarmc10.zip", 0444);
       }},
      {"a folder of that name", [] { std::filesystem::create_directory("alarmc10.zip"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the text of the case before, so that what is read below comes from this save.
    std::filesystem::remove("tl_2_147.txt");
    c.block();
    EXPECT_FALSE(SaveItem(147));
    const ItemCatalogue& catalogue = Records().catalogue;
    EXPECT_EQ(
        ReadHostFile("tl_2_147.txt"),
        ExpectedText(FindPageIndex(catalogue.itemFirstPage[147]), catalogue.itemPageCount[147]));
    // The blocker is listed because it has 3 bytes instead of 20,968, or is a folder. That it
    // stands alone shows that the text is complete and no temporary file remains.
    EXPECT_EQ(FilesNotWhole(), std::vector<std::string>{"alarmc10.zip"});
    ::chmod("alarmc10.zip", 0755);
    // Removes a file as well as a folder.
    std::filesystem::remove_all("alarmc10.zip");
  }
}

TEST_F(ItemExtractionTest, ArticleOffItsPagesIsNotRead) {
  // One byte into the first page, where no page starts, so the article cannot be matched to its
  // pages.
  Records().catalogue.itemFirstPage[2] = kTextAreaBase + 1;
  EXPECT_EQ(ExtractArticleText(2, FailurePolicy::kReturn), pc::kDosReadError);
  EXPECT_FALSE(SaveItem(2));
  // KindOf calls 0 and 158 headers, yet SaveItem must answer false for them and true for a real
  // header such as 1.
  EXPECT_FALSE(SaveItem(0));
  EXPECT_FALSE(SaveItem(158));
  EXPECT_EQ(DirectoryListing(), std::vector<std::string>{std::string(kArchiveFileName)});
  EXPECT_EQ(ExitCodeOf([] { ExtractArticleText(2); }), 100);
  EXPECT_NE(host_.Console().find("Runtime error 100 at ExtractArticleText."), std::string::npos);
}

}  // namespace
}  // namespace tl2::testing
