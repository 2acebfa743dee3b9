/*
 * Checks how stored page bytes become a screen: line and tab layout, where a page stops, the
 * header, the page pictures, and reading that stays within a damaged article. Tests write the
 * bytes with SetArticle or WritePlain, draw them with RenderFirstPage and compare the result, the
 * pen, the file position and the pixels. RenderPage reads on from where the file stands, so a
 * second call shows what follows the first. HeaderShown and CrLineEnds outlive a page, so loops
 * set those they depend on before each case and close the file after it.
 */
#include "reader/page_renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "reader_screen.h"
#include "toolkit/button_bar.h"
#include "toolkit/colour_roles.h"

namespace tl2 {
namespace {

using testing::Blocks;
using testing::Repeat;

constexpr int kLongArticle = 27;  // 40 pages: room for pages of any test
constexpr int kOnePageArticle = 9;
constexpr int kAll = -1;  // the whole page and its break were read

using Cell = std::pair<int, int>;

class PageRendererTest : public testing::ReaderScreenTest {
 protected:
  // What the reader does before it draws an article's first page.
  PageResult RenderFirstPage(int item) {
    ReaderState& reader = Reader();
    reader.item = item;
    reader.pageIndex = 0;
    reader.firstPageSlot = Slot(item);
    // A missing file leaves fileOpen false and the page is rendered all the same; the damage test
    // relies on that.
    reader.fileOpen = pc::DosOpen(kArchiveFileName, pc::DosAccess::kRead, reader.file) == 0;
    uint32_t ignored = 0;
    if (reader.fileOpen) {
      // RenderPage reads from the current position, so the file has to stand at the article's
      // first byte before the call.
      pc::DosSeek(reader.file, PageStart(reader.firstPageSlot), pc::DosOrigin::kStart, ignored);
    }
    ClearTextArea();
    // The filled cells are looked up in this colour, so it has to be chosen before the text is
    // drawn.
    SetColor(kEntryColour);
    return RenderPage(reader);
  }
  int16_t PenX() const { return Records().buttonBar.penX; }
  int16_t PenY() const { return Records().buttonBar.penY; }
};

struct LayoutCase {
  const char* name;
  bool crBefore;  // an article read earlier in the run met a CR
  std::string text;
  PageResult result;
  // The pen when RenderPage returns. Of 80 blocks, 79 fill x 0 to 631 and end the line, and the
  // 80th at (0, 142) leaves the pen at 8.
  int penX;
  int penY;
  bool crAfter;
  int consumed;  // bytes read from the page's start, or kAll
  // Top left corners of 8 by 8 cells whose pixels must all have the text colour; in the empty ones
  // all must be 0.
  std::vector<Cell> filled;
  std::vector<Cell> empty;
};

TEST_F(PageRendererTest, EveryCodeLaysOutThePage) {
  using enum PageResult;
  // The character count and the pen are separate. 78 blocks and a TAB put the pen at 624 + 64 =
  // 688 with a count of 78, so the next block ends the line and the last one is drawn at (0, 142).
  // After a CR the 79th character no longer moves the pen back, and 80 blocks run on to 640. At
  // the foot, 22 LFs reach y 394, 79 blocks fill that line, the 80th goes to (0, 406), and the
  // next LF ends the page with the pen still at 8, after 22 + 80 + 1 = 103 bytes.
  const std::vector<LayoutCase> cases{
      {"the 79th character ends the line",
       false,
       Blocks(80),
       PageEnded,
       8,
       142,
       false,
       kAll,
       {{0, 130}, {624, 130}, {0, 142}},
       {{632, 130}, {8, 142}}},
      {"after a CR the 79th character only restarts the count",
       false,
       "\r" + Blocks(80),
       PageEnded,
       640,
       142,
       true,
       kAll,
       {{0, 142}, {624, 142}, {632, 142}},
       {{0, 130}, {0, 154}}},
      {"a CR met in an earlier article leaves LF without effect",
       true,
       Blocks(2) + "\n" + Blocks(2),
       PageEnded,
       32,
       130,
       true,
       kAll,
       {{16, 130}, {24, 130}},
       {{0, 142}}},
      {"LF starts a line before any CR",
       false,
       Blocks(2) + "\n" + Blocks(2),
       PageEnded,
       16,
       142,
       false,
       kAll,
       {{0, 142}, {8, 142}},
       {{16, 130}}},
      {"CR LF is one line end",
       false,
       Blocks(2) + "\r\n" + Blocks(2),
       PageEnded,
       16,
       142,
       true,
       kAll,
       {{0, 130}, {0, 142}, {8, 142}},
       {{16, 130}, {0, 154}}},
      {"TAB moves the pen by 64 pixels",
       false,
       "\t" + Blocks(1) + "\t\t" + Blocks(1),
       PageEnded,
       208,
       130,
       false,
       kAll,
       {{64, 130}, {200, 130}},
       {{0, 130}, {72, 130}, {136, 130}}},
      {"TAB does not count towards the 79 characters",
       false,
       Blocks(78) + "\t" + Blocks(2),
       PageEnded,
       8,
       142,
       false,
       kAll,
       {{616, 130}, {0, 142}},
       {{624, 130}, {8, 142}}},
      {"codes 0 and 255 are characters",
       false,
       std::string(40, '\0') + std::string(39, '\xFF') + Blocks(1),
       PageEnded,
       8,
       142,
       false,
       kAll,
       {{0, 142}},
       {{0, 130}}},
      {"before any CR the line at 394 is drawn and so is one more",
       false,
       Repeat("\n", 22) + Blocks(80) + "\n" + Blocks(1),
       PageFull,
       8,
       406,
       false,
       22 + 80 + 1,
       {{0, 394}, {624, 394}, {0, 406}},
       {{8, 406}}},
      {"a CR from the line at 394 ends the page",
       false,
       Repeat("\r", 22) + Blocks(1) + "\r" + Blocks(1),
       PageFull,
       0,
       406,
       true,
       22 + 1 + 1,
       {{0, 394}},
       {{8, 394}, {0, 406}}},
      {"the 79th character of the line below 394 ends the page",
       false,
       Repeat("\n", 23) + Blocks(80),
       PageFull,
       632,
       406,
       false,
       23 + 79,
       {{0, 406}, {624, 406}},
       {{632, 406}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A flag left set by the case before would hide a header that was not drawn.
    Records().buttonBar.HeaderShown = false;
    // Set for each case, since a CR met in one would switch off LF in the next.
    Reader().CrLineEnds = c.crBefore;
    SetArticle(kLongArticle, {c.text});
    EXPECT_EQ(RenderFirstPage(kLongArticle), c.result);
    EXPECT_EQ(PenX(), c.penX);
    EXPECT_EQ(PenY(), c.penY);
    EXPECT_EQ(Reader().CrLineEnds, c.crAfter);
    // The header comes with the page break, which a full page has not read.
    EXPECT_EQ(Records().buttonBar.HeaderShown, c.result == PageEnded);
    // SetArticle adds one page break byte to the text, so 80 blocks make 81 bytes read.
    const int consumed = c.consumed == kAll ? static_cast<int>(c.text.size()) + 1 : c.consumed;
    // The file has to stand right behind the last byte used, because the next page is read from
    // there.
    EXPECT_EQ(FilePosition(), PageStart(Slot(kLongArticle)) + consumed);
    for (const auto& [x, y] : c.filled) EXPECT_TRUE(CellIs(x, y, kEntryColour)) << x << "," << y;
    for (const auto& [x, y] : c.empty) EXPECT_TRUE(CellIs(x, y, 0)) << x << "," << y;
    CloseArticleFile();
  }
}

// The count's digits, the "/" and the page number in the header row.
struct HeaderCase {
  int pages;
  int countFrom;  // first column the count may use
};

TEST_F(PageRendererTest, HeaderIsDrawnWhenThePageBreakIsReadWithTheCountEndingBeforeTheSlash) {
  // The count ends at the slash in column 516: 9 takes the cell at 508, while 10 takes those at
  // 500 and 508. The page number starts at 524 in both cases.
  for (const HeaderCase& c : {HeaderCase{9, 508}, HeaderCase{10, 500}}) {
    SCOPED_TRACE(c.pages);
    Records().buttonBar.HeaderShown = false;
    SetArticle(kLongArticle, std::vector<std::string>(static_cast<size_t>(c.pages), Blocks(1)));
    ASSERT_EQ(RenderFirstPage(kLongArticle), PageResult::PageEnded);
    EXPECT_TRUE(Records().buttonBar.HeaderShown);
    // The header is drawn in two colours, and the text colour has to be the current one again
    // afterwards.
    EXPECT_EQ(Records().graphics.colour, kEntryColour);
    EXPECT_TRUE(AnyOf(0, 120, 7, 127, kHeaderColour)) << "title";
    EXPECT_FALSE(AnyOf(480, 120, c.countFrom - 1, 127, kEntryColour));
    EXPECT_TRUE(AnyOf(c.countFrom, 120, c.countFrom + 7, 127, kEntryColour));
    EXPECT_TRUE(AnyOf(508, 120, 515, 127, kEntryColour));
    // The digits have the entry colour and the slash the header colour, so the colour tells which
    // part drew in a cell.
    EXPECT_FALSE(AnyOf(480, 120, 515, 127, kHeaderColour));
    EXPECT_TRUE(AnyOf(516, 120, 523, 127, kHeaderColour)) << "slash";
    EXPECT_FALSE(AnyOf(516, 120, 523, 127, kEntryColour));
    EXPECT_TRUE(AnyOf(524, 120, 531, 127, kEntryColour)) << "page number";
    // Page number 1 has a single digit, so nothing may follow from column 532 on.
    EXPECT_FALSE(AnyOf(532, 120, 560, 127, kEntryColour));
    CloseArticleFile();
  }
}

TEST_F(PageRendererTest, CounterBarClearsOnlyFromColumn508) {
  ReaderState& reader = Reader();
  reader.item = kLongArticle;
  // Only the table is changed, as the header is drawn directly and no article is opened.
  Catalogue().itemPageCount[kLongArticle] = 10;
  reader.pageIndex = 9;
  ClearTextArea();
  DrawPageHeader(reader);  // "10/10"
  reader.pageIndex = 0;
  Catalogue().itemPageCount[kLongArticle] = 9;
  // Drawn without clearing the text area first. The bar starts at 508, so the 1 of the old count
  // at 500 stays, while the 0 of the old page number at 532 is wiped.
  DrawPageHeader(reader);  // "9/1" over it
  EXPECT_TRUE(AnyOf(500, 120, 507, 127, kEntryColour)) << "the old count's 1 stays";
  EXPECT_FALSE(AnyOf(532, 120, 540, 132, kEntryColour)) << "the old page number's 0 goes";
}

TEST_F(PageRendererTest, FullFirstPageLeavesTheHeaderBandEmpty) {
  // 22 CRs reach y 394 and the 23rd ends the page at 406, so the block and the page break behind
  // it stay unread.
  SetArticle(kLongArticle, {Repeat("\r", 23) + Blocks(1), Blocks(1)});
  ASSERT_EQ(RenderFirstPage(kLongArticle), PageResult::PageFull);
  EXPECT_FALSE(Records().buttonBar.HeaderShown);
  // The title and the slash use one colour and the digits the other, so both have to be absent.
  for (const int colour : {kEntryColour, kHeaderColour}) {
    EXPECT_FALSE(AnyOf(0, 120, 280, 127, colour));
    EXPECT_FALSE(AnyOf(500, 120, 540, 127, colour));
  }
}

struct PictureCase {
  int item;
  // Counted from 0, so item 2 with index 1 is its page 2.
  int pageIndex;
  bool shown;
};

TEST_F(PageRendererTest, PagePicturesBelongToItem2Page2AndItem5Page1) {
  struct Place {
    Sprite sprite;
    int item;
    int x, y;
  };
  const std::vector<Place> places{{Sprite::PagePictureA, 2, 350, 240},
                                  {Sprite::PagePictureB, 5, 210, 190}};
  // The page of each picture, then the other page of the same item, so that neither the item nor
  // the page index alone is enough to show it.
  const std::vector<PictureCase> cases{{2, 1, true}, {5, 0, true}, {2, 0, false}, {5, 1, false}};
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "item " << c.item << " page " << c.pageIndex + 1);
    Records().buttonBar.HeaderShown = false;
    // With empty pages no text can colour the pixels where a picture is looked for.
    SetArticle(c.item, {"", ""});
    RenderFirstPage(c.item);
    // The first page's break has been read by now, so the file already stands at the second page;
    // only the index and the screen need changing.
    if (c.pageIndex == 1) {
      Reader().pageIndex = 1;
      ClearTextArea();
      ASSERT_EQ(RenderPage(Reader()), PageResult::PageEnded);
    }
    for (const Place& place : places) {
      const Image& image = SpriteImage(place.sprite);
      // A sprite of zeros alone would pass as both shown and blank, and the comparison below would
      // prove nothing.
      ASSERT_TRUE(
          std::any_of(image.pixels.begin(), image.pixels.end(), [](uint8_t p) { return p != 0; }));
      // Both places are examined in every case, so a picture drawn at the other item's place is
      // noticed too.
      const bool want = c.shown && place.item == c.item;
      bool same = true;
      bool blank = true;
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
          const int p = Pixel(place.x + x, place.y + y);
          same = same && p == image.pixels[static_cast<size_t>(y * image.width + x)];
          blank = blank && p == 0;
        }
      }
      EXPECT_TRUE(want ? same : blank) << "picture of item " << place.item;
    }
    CloseArticleFile();
  }
}

// The pen moves 8 pixels for every byte drawn: with CR line ends it tells how many were read.
struct DamageCase {
  const char* name;
  int32_t cutAfter;  // the content file ends this many bytes into the article; -1: not cut
  bool removeFile;
  int drawn;  // bytes drawn, -1: every byte of the article's pages
};

TEST_F(PageRendererTest, DamagedArticleEndsThePageWithinTheArticle) {
  const int slot = Slot(kOnePageArticle);
  const int32_t begin = PageStart(slot);
  // The article has one page, so the distance to the next page's start is all the room it has.
  const int32_t room = PageStart(slot + 1) - begin;
  const std::vector<DamageCase> cases{
      {"no page break before the article's end", -1, false, -1},
      {"content file cut inside the article", 100, false, 100},
      {"content file missing", -1, true, 0},
  };
  namespace fs = std::filesystem;
  const fs::path content(kArchiveFileName);
  const fs::path original("original.exe");
  // Every case spoils the content file, so it is restored from this copy each time.
  fs::copy_file(content, original);
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::copy_file(original, content, fs::copy_options::overwrite_existing);
    // Overwrites the whole room, page break included, so that only the end of the article or of
    // the file can stop the reading. It has to come before the cut and the removal, as WritePlain
    // needs the file.
    WritePlain(begin, std::string(static_cast<size_t>(room), 'a'));
    // The next article's first byte would end its line: read, it would show in the pen.
    WritePlain(begin + room, "\r");
    if (c.cutAfter >= 0) fs::resize_file(content, static_cast<uintmax_t>(begin + c.cutAfter));
    if (c.removeFile) fs::remove(content);
    // Without CR line ends the pen would return to 0 at the 79th byte; with them 100 bytes leave
    // it at 8 * 100 = 800.
    Reader().CrLineEnds = true;
    Records().buttonBar.HeaderShown = false;
    // No page break is met, so the page counts as full, even when the file could not be opened.
    EXPECT_EQ(RenderFirstPage(kOnePageArticle), PageResult::PageFull);
    const int drawn = c.drawn < 0 ? room : c.drawn;
    EXPECT_EQ(PenX(), 8 * drawn);
    EXPECT_EQ(PenY(), 130);
    EXPECT_FALSE(Records().buttonBar.HeaderShown);
    // A further page of the same article finds nothing more to read.
    ClearTextArea();
    EXPECT_EQ(RenderPage(Reader()), PageResult::PageFull);
    // The pen at column 0 shows that the second call drew nothing, neither old bytes again nor the
    // next article's.
    EXPECT_EQ(PenX(), 0);
    CloseArticleFile();
  }
}

}  // namespace
}  // namespace tl2
