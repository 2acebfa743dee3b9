/*
 * Checks the fixed catalogue of 157 items against lists and rows kept by hand beside the cases:
 * kinds, page counts, picture and archive slices, contents lines. Two sets and three constants
 * give the expected kind of a number, and later cases reuse them to gather slices, sort them by
 * offset and lay them end to end. No case opens a content file or changes shared state, so they
 * run in any order. A row changed in the table has to be changed here too, often in more than one
 * case.
 */
#include "archive/catalogue_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "records/archive_layout.h"

namespace tl2 {
namespace {

// The sets and the music number must not overlap, since ExpectedKind takes the first match.
// kPictures also supplies the slices for the tiling case, so a number left out of it shows up
// there as a gap.
const std::set<int> kHeaders = {1, 12, 56, 66, 79, 89, 96, 127, 135, 144, 149, 156};
const std::set<int> kPictures = {13, 49, 50, 51, 52, 53, 54, 55, 81, 128, 129, 130, 131, 151};
constexpr int kMusicItem = 139;
constexpr int kFirstUtility = 145;
constexpr int kLastUtility = 148;

// A number that is not listed counts as an article, the four utilities among them: 145 is in
// neither set and is not 139. Numbers outside the catalogue would land there too, while KindOf
// calls them headers, so pass only 1 to kItemCount.
ItemKind ExpectedKind(int n) {
  if (kHeaders.contains(n)) return ItemKind::kHeader;
  if (kPictures.contains(n)) return ItemKind::kPicture;
  if (n == kMusicItem) return ItemKind::kMusic;
  return ItemKind::kArticle;
}

bool IsUtility(int n) {
  return n >= kFirstUtility && n <= kLastUtility;
}

// The two pointers follow different rules. A picture slice goes with the kind and is null for the
// others; an archive goes with the number, because a utility is an article that has a zip besides
// its pages.
TEST(CatalogueTable, EveryItemHasItsKindAndOnlyItsOwnSlices) {
  int articles = 0;
  for (int n = 1; n <= kItemCount; ++n) {
    const CatalogueItem& item = CatalogueEntry(n);
    SCOPED_TRACE(n);
    EXPECT_EQ(item.kind, ExpectedKind(n));
    EXPECT_EQ(KindOf(n), item.kind);
    EXPECT_EQ(item.picture != nullptr, item.kind == ItemKind::kPicture);
    EXPECT_EQ(item.archive != nullptr, IsUtility(n));
    if (item.kind == ItemKind::kArticle) {
      ++articles;
      EXPECT_GE(item.pageCount, 1);
      EXPECT_LE(item.pageCount, 99);
    } else {
      EXPECT_EQ(item.pageCount, 0);
    }
  }
  // 157 items less 12 headers, 14 pictures and the music item.
  EXPECT_EQ(articles, 130);
}

TEST(CatalogueTable, ArticlesTakeThePagesInOrderWithTheTellingRowsExact) {
  struct Row {
    int item;
    int32_t firstPage;
    int32_t pages;
  };
  const Row kTellingRows[] = {{2, 0, 2},      {3, 2, 2},     {27, 54, 40},
                              {136, 431, 99}, {145, 547, 3}, {157, 565, 1}};
  // Slot 0 is unused, as items count from 1. Items without pages keep -1, which is also what
  // ArticleFirstPageIndex must give for them.
  std::vector<int32_t> firstPage(kItemCount + 1, -1);
  int32_t k = 0;
  for (int n = 1; n <= kItemCount; ++n) {
    if (KindOf(n) != ItemKind::kArticle) continue;
    // An article starts where the earlier ones end: item 2 takes pages 0 and 1, so item 3 starts
    // at 2. Other kinds are skipped and do not move k.
    firstPage[n] = k;
    k += CatalogueEntry(n).pageCount;
  }
  EXPECT_EQ(k, kPageCount);
  for (const Row& row : kTellingRows) {
    SCOPED_TRACE(row.item);
    EXPECT_EQ(firstPage[row.item], row.firstPage);
    EXPECT_EQ(CatalogueEntry(row.item).pageCount, row.pages);
  }
  for (int n = 1; n <= kItemCount; ++n) EXPECT_EQ(ArticleFirstPageIndex(n), firstPage[n]) << n;
}

TEST(CatalogueTable, PictureSlicesAreTheLayoutsOwn) {
  struct Row {
    int item;
    PictureSlice slice;
  };
  // Offsets count from the start of the picture area, not of the file. The values run offset,
  // length, width, height, mode, x: item 128 is 300 by 475 in mode 640 with x 160.
  const Row kRows[] = {
      {13, {514'104, 20'394, 640, 480, 640, 0}},    {49, {548'850, 15'269, 320, 200, 320, 0}},
      {50, {564'119, 13'854, 320, 200, 320, 0}},    {51, {577'973, 16'970, 320, 200, 320, 0}},
      {52, {594'943, 10'912, 320, 200, 320, 0}},    {53, {469'334, 30'860, 640, 480, 640, 0}},
      {54, {500'194, 13'910, 320, 200, 320, 0}},    {55, {534'498, 14'352, 640, 480, 640, 0}},
      {81, {605'855, 22'855, 288, 224, 320, 0}},    {128, {235'509, 191'725, 300, 475, 640, 160}},
      {129, {81'052, 154'457, 292, 473, 640, 150}}, {130, {460'661, 8'673, 320, 200, 320, 0}},
      {131, {427'234, 33'427, 640, 480, 640, 0}},   {151, {628'710, 4'075, 320, 200, 320, 0}},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.item);
    const PictureSlice* slice = CatalogueEntry(row.item).picture;
    ASSERT_NE(slice, nullptr);
    EXPECT_EQ(slice->offset, row.slice.offset);
    EXPECT_EQ(slice->length, row.slice.length);
    EXPECT_EQ(slice->width, row.slice.width);
    EXPECT_EQ(slice->height, row.slice.height);
    EXPECT_EQ(slice->mode, row.slice.mode);
    EXPECT_EQ(slice->x, row.slice.x);
  }
}

// The interface pictures and the 14 items fill the picture area without a gap, and the last one
// ends the file.
TEST(CatalogueTable, PicturesTileThePictureArea) {
  std::vector<PictureSlice> slices = {kSpriteSheetSlice, kCardSlice, kTitleBarSlice};
  for (int n : kPictures) slices.push_back(*CatalogueEntry(n).picture);
  // Item numbers do not follow the order in the file: 129 lies at 81,052 and 128 after it, at
  // 235,509.
  std::sort(slices.begin(), slices.end(),
            [](const PictureSlice& a, const PictureSlice& b) { return a.offset < b.offset; });
  // Where the following slice has to begin. After item 129 it is 81,052 + 154,457 = 235,509, the
  // start of 128; a gap or an overlap breaks the equality.
  int32_t next = 0;
  for (const PictureSlice& slice : slices) {
    EXPECT_EQ(slice.offset, next);
    next = slice.offset + slice.length;
  }
  EXPECT_EQ(next, kPictureAreaSize);
}

TEST(CatalogueTable, ArchiveSlicesWithTheirTwoNames) {
  struct Row {
    int item;
    int32_t offset;
    int32_t length;
    std::string_view saveName;
    std::string_view unpackName;
    int members;
  };
  // These offsets count from the start of the file, unlike those of the pictures. The two names
  // differ for 147 and 148 only; SaveItem uses the first.
  const Row kRows[] = {
      {145, 1'140'339, 1'425, "xorcoder.zip", "xorcoder.zip", 1},
      {146, 1'092'728, 1'410, "keydef.zip", "keydef.zip", 1},
      {147, 1'071'760, 20'968, "alarmc10.zip", "aclock.zip", 13},
      {148, 1'094'138, 46'201, "tel_13.zip", "tel.zip", 5},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.item);
    const ArchiveSlice* zip = CatalogueEntry(row.item).archive;
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(zip->offset, row.offset);
    EXPECT_EQ(zip->length, row.length);
    EXPECT_EQ(zip->saveName, row.saveName);
    EXPECT_EQ(zip->unpackName, row.unpackName);
    EXPECT_EQ(zip->members, row.members);
  }
}

TEST(CatalogueTable, ArchivesFillTheGapBetweenPageTableAndPictures) {
  std::vector<const ArchiveSlice*> zips;
  for (int n = kFirstUtility; n <= kLastUtility; ++n) zips.push_back(CatalogueEntry(n).archive);
  std::sort(zips.begin(), zips.end(), [](auto* a, auto* b) { return a->offset < b->offset; });
  // In file order the archives are 147, 146, 148, 145. Item 147 runs from 1,071,760 to 1,092,728,
  // where 146 begins, and 145 ends at 1,141,764, which must be the start of the pictures.
  int32_t next = kPageTableOffset + kPageTableSize;
  for (const ArchiveSlice* zip : zips) {
    EXPECT_EQ(zip->offset, next);
    next = zip->offset + zip->length;
  }
  EXPECT_EQ(next, kPictureAreaOffset);
}

// The lines quoted as the magazine prints them, byte for byte in code page 437.
TEST(CatalogueTable, QuotedLinesAreByteExact) {
  struct Row {
    int item;
    std::string_view cp437;
  };
  // The literal of item 89 is in two parts because a hex escape takes in every hex digit after it:
  // joined, the D would become part of \x93.
  const Row kRows[] = {
      {1, "======== TOLIVARDO KETT\x93 =========="},
      {12, "============ HUMOR ================"},
      {56, "======== LAMEROK \x90S A PC =========="},
      {66, "====== REFLEKTORF\x90NYBEN: A PC ====="},
      {79, "====== J\x8FT\x90K HAT\x8FROK N\x90KL\x81L ======="},
      {89,
       "======= ASSEMBLY M\x96VEL\x93"
       "D\x90S ========"},
      {96, "=== \x90RDEKESS\x90GEK A NAGYVIL\x8FGB\xA2L ==="},
      {127, "============ Z\x81LL\x90S =============="},
      {135, "===== A ZENE, A ZENE, A ZENE ====="},
      {144, "=========== H\xA2MSERVER ============"},
      {149, "====== NA AKKOR HIRDESS\x81NK! ======"},
      {156, "============= KONYEC ============="},
      {4, "\xA3JDON\x8FGOK                /TL"},
      {73, "ASSEMBLY 95 RESULTS      /TL"},
      {81, "EGY K\x90P A J\x8FT\x90KB\xA2L       /!!!"},
  };
  for (const Row& row : kRows) EXPECT_EQ(ContentsLineCp437(row.item), row.cp437) << row.item;
}

void ExpectEntryColumns(int n, const std::string& line) {
  EXPECT_GE(line.size(), 27u);
  EXPECT_LE(line.size(), 33u);
  // Guards line[25] and substr(26), which throws on a shorter line. It leaves only this helper;
  // the calling loop goes on with the next item.
  ASSERT_GT(line.size(), 25u);
  EXPECT_EQ(line[25], '/');
  EXPECT_NE(line[0], ' ');
  // The tag: no blank inside, at most one after it.
  const std::string tag = line.substr(26);
  const size_t blank = tag.find(' ');
  // A tag without a blank passes as well, since npos is greater than 0.
  EXPECT_GT(blank, 0u);
  if (blank != std::string::npos) {
    EXPECT_EQ(blank, tag.size() - 1);
  }
  const std::string title = line.substr(0, 25);
  EXPECT_EQ(title.find("[PRG]") == 18, IsUtility(n));
  // The one title with slashes of its own, so code that looks for the tag must go by column 25 and
  // not by the first slash.
  if (n == 136) {
    EXPECT_EQ(title.find('/'), 14u);
    EXPECT_EQ(title.rfind('/'), 24u);
  } else {
    EXPECT_EQ(title.find('/'), std::string::npos);
  }
}

TEST(CatalogueTable, EveryLineHasItsFormAndOnlyCodePageCharacters) {
  for (int n = 1; n <= kItemCount; ++n) {
    SCOPED_TRACE(n);
    const std::string line = ContentsLineCp437(n);
    // The conversion writes '?' for such a character, so a title cannot hold a real question mark
    // either.
    EXPECT_EQ(line.find('?'), std::string::npos) << "a character code page 437 lacks";
    // The source spells each line as it is drawn: no letter relies on a stand-in.
    EXPECT_EQ(pc::Utf8FromCp437(line), CatalogueEntry(n).title);
    EXPECT_LE(line.size(), 35u);
    if (KindOf(n) == ItemKind::kHeader) {
      EXPECT_GE(line.size(), 34u);
      EXPECT_EQ(line.front(), '=');
      EXPECT_EQ(line.back(), '=');
    } else {
      ExpectEntryColumns(n, line);
    }
  }
}

TEST(CatalogueTable, ConversionMarksWhatTheCodePageLacks) {
  EXPECT_EQ(Cp437FromTableText("AZ ÉG"), "AZ \x90G");
  EXPECT_EQ(Cp437FromTableText("ÅÉôûüóú"), "\x8F\x90\x93\x96\x81\xA2\xA3");
  // One mark for each character, not for each byte: these two take three and two bytes in UTF-8.
  EXPECT_EQ(Cp437FromTableText("€Ł"), "??");
  // Typed Hungarian letters become the ones the magazine writes for them.
  EXPECT_EQ(Cp437FromTableText("őűÁ"), "\x93\x96\x8F");
  EXPECT_EQ(Cp437FromTableText("A\xC3"), "A?");  // cut off inside a character
  // The bad byte costs one mark and reading resumes at the next one. The literal is split so that
  // B is not taken into the escape.
  EXPECT_EQ(Cp437FromTableText("\xFF"
                               "B"),
            "?B");  // no character starts so
  EXPECT_EQ(Cp437FromTableText(""), "");
}

// Such a number gets harmless answers instead of a read outside the table, so kHeader alone does
// not prove that an item exists.
TEST(CatalogueTable, NumbersOutsideTheCatalogueAreInertHeaders) {
  for (int n : {0, -1, kItemCount + 1, 100'000}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(KindOf(n), ItemKind::kHeader);
    EXPECT_EQ(CatalogueEntry(n).picture, nullptr);
    EXPECT_EQ(CatalogueEntry(n).archive, nullptr);
    EXPECT_EQ(ContentsLineCp437(n), "");
    EXPECT_EQ(ArticleFirstPageIndex(n), -1);
  }
}

}  // namespace
}  // namespace tl2
