/*
 * Runs the content archive against a made-up content file in a fresh directory: loading the page
 * table, building the catalogue from it, and copying slices out. The order is fixed: the file must
 * be in place before LoadPageTable reads it, and BuildCatalogue works from the page starts that
 * this leaves in Records(). CopySlice needs neither, only the file and absolute offsets. Results
 * are compared with bytes of the in-memory content, with the traffic counts of the DOS layer and,
 * for failures, with the exit code and the console text.
 */
#include "archive/content_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <numeric>

#include "archive/archive_fixture.h"
#include "archive/catalogue_table.h"
#include "archive/item_extraction.h"
#include "archive/text_encoding.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/records.h"

namespace tl2::testing {
namespace {

using ContentArchiveTest = ArchiveTest;

// Copies the bytes from offset up to offset + length. The range is not checked, so it has to lie
// inside the file.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& file, int32_t offset, int32_t length) {
  return {file.begin() + offset, file.begin() + offset + length};
}

// The other cases rest on these lengths. The fixture spreads the bytes between two anchors evenly
// and gives the remainder to the first pages: item 27 has 13,607 bytes on 40 pages, so 7 pages of
// 341 and 33 of 340.
TEST(ArchiveFixture, PagesHaveThePublishedLengths) {
  const std::vector<int32_t> lengths = TestPageLengths();
  ASSERT_EQ(lengths.size(), size_t(kPageCount));
  EXPECT_EQ(std::accumulate(lengths.begin(), lengths.end(), 0), kTextAreaSize);
  EXPECT_GE(*std::min_element(lengths.begin(), lengths.end()), kShortestPage);
  EXPECT_LE(*std::max_element(lengths.begin(), lengths.end()), kLongestPage);
}

TEST_F(ContentArchiveTest, TellingRowsOfTheCatalogue) {
  InstallContent();
  LoadPageTable();
  BuildCatalogue();
  struct Row {
    int item, firstPage, pages;
    int32_t offset, length;
  };
  const Row rows[] = {{2, 0, 2, 640'688, 1'780},       {3, 2, 2, 642'468, 2'036},
                      {27, 54, 40, 683'948, 13'607},   {136, 431, 99, 988'486, 46'622},
                      {145, 547, 3, 1'054'356, 2'133}, {157, 565, 1, 1'069'121, 375}};
  const ItemCatalogue& catalogue = Records().catalogue;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item);
    // Despite its name this is a byte offset in the file, not a page index; FindPageIndex turns it
    // into one.
    const int32_t first = catalogue.itemFirstPage[size_t(row.item)];
    EXPECT_EQ(first, row.offset);
    EXPECT_EQ(catalogue.itemPageCount[size_t(row.item)], row.pages);
    const int j = FindPageIndex(first);
    EXPECT_EQ(j, row.firstPage);
    // An article ends where the page after it starts. This holds for the last one too, because
    // pageStart has an entry past the last page: for item 157, 1,069,496 - 1,069,121 = 375.
    EXPECT_EQ(catalogue.pageStart[size_t(j + row.pages)] - first, row.length);
  }
  EXPECT_EQ(catalogue.pageStart[0], kTextAreaBase);
  EXPECT_EQ(catalogue.pageStart[size_t(kPageCount)], kPageTableOffset);
}

TEST_F(ContentArchiveTest, EveryKindGetsItsMarkAndArticlesTakeConsecutivePages) {
  InstallContent();
  LoadPageTable();
  BuildCatalogue();
  const ItemCatalogue& catalogue = Records().catalogue;
  int page = 0;
  for (int n = 1; n <= kItemCount; ++n) {
    SCOPED_TRACE(n);
    const int32_t first = catalogue.itemFirstPage[size_t(n)];
    switch (KindOf(n)) {
      case ItemKind::kHeader:
        // The marks -1 and 0 cannot be taken for a page, as the first page starts at 640,688.
        EXPECT_EQ(first, -1);
        break;
      case ItemKind::kPicture:
      case ItemKind::kMusic:
        EXPECT_EQ(first, 0);
        break;
      case ItemKind::kArticle:
        EXPECT_EQ(FindPageIndex(first), page);
        page += catalogue.itemPageCount[size_t(n)];
        break;
    }
  }
  EXPECT_EQ(page, kPageCount);
  // Only the exact start of a page is found; an offset inside one gives -1 and is not rounded
  // down.
  EXPECT_EQ(FindPageIndex(kTextAreaBase + 1), -1);
}

TEST_F(ContentArchiveTest, AppendedBytesMoveThePicturesOnly) {
  std::vector<uint8_t> shifted = Content();
  // The extra bytes go in just before the pictures, so the text, the page table and the archives
  // keep their offsets. The file grows by 1,000 and the picture base must move by as much.
  shifted.insert(shifted.begin() + kPictureAreaOffset, 1'000, 0xEE);
  WriteHostFile(std::string(kArchiveFileName), shifted);
  ScopedHandle archive;
  ASSERT_EQ(OpenArchive(archive), pc::kDosOk);
  EXPECT_EQ(PictureAreaBase(archive.Get()), kPictureAreaOffset + 1'000);
  ASSERT_EQ(archive.Close(), pc::kDosOk);

  LoadPageTable();
  BuildCatalogue();
  ASSERT_EQ(CopyPictureSlice(151), pc::kDosOk);
  const PictureSlice& picture = *CatalogueEntry(151).picture;
  // The expected bytes come from the content without the insertion, so they match only if the copy
  // used the moved base.
  EXPECT_EQ(ReadHostFile("tl_2_151.pcx"),
            Slice(Content(), kPictureAreaOffset + picture.offset, picture.length));
  const ArchiveSlice& zip = *CatalogueEntry(146).archive;
  ASSERT_EQ(CopySlice("keydef.zip", zip.offset, zip.length), pc::kDosOk);
  EXPECT_EQ(ReadHostFile("keydef.zip"), Slice(Content(), zip.offset, zip.length));
}

TEST_F(ContentArchiveTest, SlicesMoveInFullBlocksAndOneRest) {
  InstallContent();
  struct Case {
    int32_t offset, length;
    int steps;
    int32_t lastStep;
  };
  // The number of steps is length / 10,000 + 1, because the rest is moved even when it is empty:
  // 20,000 bytes take two full blocks and a step of 0 bytes. The module takes 22 blocks and 5,512
  // bytes; 1,410 bytes are a rest alone.
  const Case cases[] = {{kUtilityAreaOffset + 20'968, 1'410, 1, 1'410},
                        {kIntroAnimationOffset, 20'000, 3, 0},
                        {kFirstModuleOffset, kFirstModuleLength, 23, 5'512}};
  // Each step is one read of the content file and one write of the output, which is written
  // under its temporary name.
  const std::string written = TemporaryName("slice.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Starts the counts afresh, so that they cover this one copy.
    machine_.dos.ClearTraffic();
    ASSERT_EQ(CopySlice("slice.bin", c.offset, c.length), pc::kDosOk);
    const pc::FileTraffic& in = machine_.dos.Traffic(kArchiveFileName);
    const pc::FileTraffic& out = machine_.dos.Traffic(written);
    EXPECT_EQ(in.reads, c.steps);
    EXPECT_EQ(in.lastRead, uint32_t(c.lastStep));
    EXPECT_EQ(out.writes, c.steps);
    EXPECT_EQ(out.lastWrite, uint32_t(c.lastStep));
    EXPECT_EQ(out.bytesWritten, uint64_t(c.length));
    EXPECT_EQ(ReadHostFile("slice.bin"), Slice(Content(), c.offset, c.length));
  }
  EXPECT_EQ(Records().copyBuffer.size(), size_t(kCopyBlockSize));
}

TEST_F(ContentArchiveTest, ExistingOutputIsReplacedAndTheBufferKept) {
  InstallContent();
  AllocateCopyBuffer();
  const uint8_t* buffer = Records().copyBuffer.data();
  // Much longer than the 1,410 bytes copied over it, so any tail of the old file would show in the
  // comparison.
  WriteHostFile("keydef.zip", std::vector<uint8_t>(50'000, 'x'));
  ASSERT_EQ(CopySlice("keydef.zip", 1'092'728, 1'410), pc::kDosOk);
  EXPECT_EQ(ReadHostFile("keydef.zip"), Slice(Content(), 1'092'728, 1'410));
  // The same address means that the copy used the buffer already there and did not allocate
  // another.
  EXPECT_EQ(Records().copyBuffer.data(), buffer);
}

TEST_F(ContentArchiveTest, ReadOnlyContentFileServes) {
  InstallContent();
  // The content file may only be opened for reading; asking for write access would fail here on
  // every path below.
  ASSERT_EQ(::chmod(kArchiveFileName.data(), 0444), 0);
  LoadPageTable();
  BuildCatalogue();
  EXPECT_EQ(Records().catalogue.itemFirstPage[157], 1'069'121);
  EXPECT_EQ(CopySlice("tl2.mod", kFirstModuleOffset, kFirstModuleLength), pc::kDosOk);
  EXPECT_TRUE(SaveItem(2));
}

// Damage done to the standard content, and the run-time error that stops the start.
struct Damage {
  const char* what;
  // Edits a private copy of the content. It is a plain function pointer, so the lambdas in the
  // table cannot capture.
  void (*apply)(std::vector<uint8_t>& file);
  int exitCode;
};

// Entry j is the start of page j counted from the text area, four bytes with the lowest first.
// Page 0 has no entry, so entry 10 lies 36 bytes into the table and entry 566 is the end of the
// text.
void StoreTableEntry(std::vector<uint8_t>& file, int j, uint32_t value) {
  for (int b = 0; b < 4; ++b)
    file[size_t(kPageTableOffset + (j - 1) * 4 + b)] = uint8_t(value >> (8 * b));
}

// A cleared file stands for one that does not exist. Page starts must rise strictly, so an entry
// equal to the one before is refused like a smaller one. 0xFFFFFF00 is -256 as a signed number.
// The byte before page 3 is the break of page 2, and a break 5 bytes into page 3 would split it.
const Damage kDamages[] = {
    {"missing", [](std::vector<uint8_t>& file) { file.clear(); }, 2},
    {"truncated", [](std::vector<uint8_t>& file) { file.resize(kArchiveFileSize - 1); }, 100},
    {"table falls",
     [](std::vector<uint8_t>& file) {
       StoreTableEntry(file, 10, uint32_t(TestPageOffset(8) - kTextAreaBase));
     },
     100},
    {"table repeats",
     [](std::vector<uint8_t>& file) {
       StoreTableEntry(file, 10, uint32_t(TestPageOffset(9) - kTextAreaBase));
     },
     100},
    {"table runs past the text",
     [](std::vector<uint8_t>& file) { StoreTableEntry(file, 566, 500'000); }, 100},
    {"negative entry", [](std::vector<uint8_t>& file) { StoreTableEntry(file, 1, 0xFFFFFF00u); },
     100},
    {"page without its break",
     [](std::vector<uint8_t>& file) { file[size_t(TestPageOffset(3) - 1)] = EncodePlainByte('x'); },
     100},
    {"break inside a page",
     [](std::vector<uint8_t>& file) { file[size_t(TestPageOffset(3) + 5)] = kStoredPageBreak; },
     100},
};

TEST_F(ContentArchiveTest, DamagedContentStopsTheStartWithTheRunTimeError) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    std::vector<uint8_t> file = Content();
    damage.apply(file);
    // Takes away the file of the case before, so that an empty vector really means no file.
    std::remove(kArchiveFileName.data());
    if (!file.empty()) WriteHostFile(std::string(kArchiveFileName), file);
    Records().catalogue = {};
    EXPECT_EQ(ExitCodeOf([] { LoadPageTable(); }), damage.exitCode);
    EXPECT_NE(host_.Console().find("Runtime error " + std::to_string(damage.exitCode) +
                                   " at LoadPageTable."),
              std::string::npos);
    // A refused table leaves nothing in the catalogue; a good one would put 641,578 here, 890
    // bytes past the base.
    EXPECT_EQ(Records().catalogue.pageStart[1], 0);
  }
}

TEST_F(ContentArchiveTest, FailedSliceStopsOrReturnsByPolicy) {
  // No content is installed yet, so the open fails. With kReturn the code comes back and the
  // console stays empty; the default policy ends the program with the same number.
  EXPECT_EQ(CopySlice("tl2.mod", kFirstModuleOffset, kFirstModuleLength, FailurePolicy::kReturn),
            pc::kDosFileNotFound);
  EXPECT_TRUE(host_.Console().empty());
  EXPECT_EQ(ExitCodeOf([] { CopySlice("tl2.mod", kFirstModuleOffset, kFirstModuleLength); }), 2);
  EXPECT_NE(host_.Console().find("Runtime error 2 at CopySlice."), std::string::npos);

  InstallContent();
  // Room for the first block of 10,000 bytes but not for all 20,968, so the copy fails while
  // writing.
  machine_.dos.SetDiskFree(15'000);
  EXPECT_EQ(CopySlice("aclock.zip", kUtilityAreaOffset, 20'968, FailurePolicy::kReturn),
            pc::kDosWriteError);
  EXPECT_EQ(ExitCodeOf([] { CopySlice("aclock.zip", kUtilityAreaOffset, 20'968); }), 101);
  // A slice reaching past the end of the file is a failed read.
  EXPECT_EQ(CopySlice("x.bin", kArchiveFileSize - 10, 20, FailurePolicy::kReturn),
            pc::kDosReadError);
}

}  // namespace
}  // namespace tl2::testing
