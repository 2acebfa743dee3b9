// The demo magazine: its generated regions are valid files of their formats within their slots,
// its pages hit the layout's telling rows, and `MakeDemoMagazine` gives the same verified content
// file on every run.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <xmp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "archive/catalogue_table.h"
#include "archive/text_encoding.h"
#include "content_verify.h"
#include "demo_generators.h"
#include "demo_magazine.h"
#include "kit_file_io.h"
#include "pcx_format.h"
#include "records/archive_layout.h"
#include "toolkit/colour_roles.h"
#include "zip_format.h"

namespace tl2::kit {
namespace {

namespace fs = std::filesystem;

fs::path FreshFolder() {
  std::string pattern = (fs::temp_directory_path() / "tl2-demo-test-XXXXXX").string();
  EXPECT_NE(mkdtemp(pattern.data()), nullptr);
  return pattern;
}

Bytes ReadBytes(const fs::path& path) {
  Bytes bytes;
  std::string error;
  EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << error;
  return bytes;
}

// The output of a shell command; `ok` tells whether it succeeded.
std::string RunShell(const std::string& command, bool& ok) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ok = false;
    return output;
  }
  char buffer[512];
  while (size_t got = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  ok = pclose(pipe) == 0;
  return output;
}

bool HaveTool(const std::string& name) {
  bool ok = false;
  RunShell("command -v " + name + " >/dev/null 2>&1", ok);
  return ok;
}

// --- the articles ---

int FirstPageOf(int item) {
  int page = 0;
  for (int n = 1; n < item; ++n) {
    if (KindOf(n) == ItemKind::kArticle) page += CatalogueEntry(n).pageCount;
  }
  return page;
}

TEST(DemoArticles, PagesFillTheTextAreaAndHitTheTellingRows) {
  const std::vector<int32_t> sizes = DemoPageSizes();
  ASSERT_EQ(sizes.size(), static_cast<size_t>(kPageCount));
  EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), int32_t{0}), kTextAreaSize);
  for (int32_t size : sizes) {
    EXPECT_GE(size, kShortestPage);
    EXPECT_LE(size, kLongestPage);
  }
  struct Row {
    int item, firstPage, pages;
    int32_t offset, length;
  };
  constexpr std::array<Row, 6> kRows = {{{2, 0, 2, 640'688, 1'780},
                                         {3, 2, 2, 642'468, 2'036},
                                         {27, 54, 40, 683'948, 13'607},
                                         {136, 431, 99, 988'486, 46'622},
                                         {145, 547, 3, 1'054'356, 2'133},
                                         {157, 565, 1, 1'069'121, 375}}};
  for (const Row& row : kRows) {
    SCOPED_TRACE("item " + std::to_string(row.item));
    ASSERT_EQ(FirstPageOf(row.item), row.firstPage);
    const auto first = sizes.begin() + row.firstPage;
    EXPECT_EQ(kTextAreaBase + std::accumulate(sizes.begin(), first, int32_t{0}), row.offset);
    EXPECT_EQ(std::accumulate(first, first + row.pages, int32_t{0}), row.length);
  }
}

// What the reader does with one page, by its layout rules: where it draws each character that
// shows, whether it wraps a line at 79 characters and whether the page fills before its break.
struct PageLayout {
  struct Cell {
    int x, y;
  };
  std::vector<Cell> drawn;  // top-left corners of the characters that are not spaces
  bool full = false;
  bool wrapped = false;
  int lineEnds = 0;
  int carriageReturns = 0;
  int tabs = 0;
  int widest = 0;   // right edge of the rightmost character drawn, in pixels
  size_t read = 0;  // bytes the reader took before it stopped
};

PageLayout LayOut(const std::string& page, bool& crLineEnds) {
  PageLayout layout;
  int penX = 0, penY = 130, lineCount = 1;
  auto lineEnd = [&] {
    ++layout.lineEnds;
    if (penY >= 404) return false;
    if (!crLineEnds) {
      penX = 0;
      penY += 12;
    }
    lineCount = 1;
    return true;
  };
  for (const char c : page) {
    const auto byte = static_cast<uint8_t>(c);
    ++layout.read;
    bool ended = false;
    if (byte == 9) {
      penX += 64;
      ++layout.tabs;
      continue;
    }
    if (byte == 10) {
      ended = true;
    } else if (byte == 13) {
      penX = 0;
      penY += 12;
      crLineEnds = true;
      ++layout.carriageReturns;
      ended = true;
    } else {
      if (byte != ' ') layout.drawn.push_back({penX, penY});
      penX += 8;
      layout.widest = std::max(layout.widest, byte == ' ' ? 0 : penX);
      if (lineCount == 79) {
        ended = true;
        layout.wrapped = true;
      } else {
        ++lineCount;
      }
    }
    if (ended && !lineEnd()) {
      layout.full = true;
      break;
    }
  }
  return layout;
}

bool DrawsInside(const PageLayout& layout, int left, int top, int right, int bottom) {
  return std::any_of(layout.drawn.begin(), layout.drawn.end(), [&](const PageLayout::Cell& cell) {
    return cell.x <= right && cell.x + 7 >= left && cell.y <= bottom && cell.y + 7 >= top;
  });
}

// Every page is within the page lengths, holds no byte the reader would take for its end or that
// the code page could not write, ends where its text ends (no line padded with spaces), and fits
// the screen whether the article is the first one read in a run (LF and the 79th character still
// end lines) or a later one (only CR does). The two exceptions are made on purpose: the greeting
// of item 2 is one long line, and the last page of item 17 is one line too long for the screen.
TEST(DemoArticles, EveryPageFitsTheReader) {
  constexpr int kLongLineItem = 2, kFullPageItem = 17, kFullPage = 1;
  int carriageReturnOnlyPages = 0, pagesWithTabs = 0;
  for (int item = 1; item <= kItemCount; ++item) {
    if (KindOf(item) != ItemKind::kArticle) {
      EXPECT_TRUE(DemoArticlePages(item).empty());
      continue;
    }
    const std::vector<std::string> pages = DemoArticlePages(item);
    ASSERT_EQ(pages.size(), static_cast<size_t>(CatalogueEntry(item).pageCount)) << item;
    bool freshRun = false;  // as the first article of a run, no CR has been met yet
    for (size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE("item " + std::to_string(item) + " page " + std::to_string(p));
      const std::string& page = pages[p];
      EXPECT_GE(static_cast<int32_t>(page.size()) + 1, kShortestPage);
      EXPECT_LE(static_cast<int32_t>(page.size()) + 1, kLongestPage);
      EXPECT_EQ(page.find("  \r"), std::string::npos) << "a line padded with spaces";
      if (p > 0) {
        EXPECT_EQ(page.substr(0, 1), "\r") << "the title's line stays free on a later page";
      }
      EXPECT_TRUE(std::none_of(page.begin(), page.end(), [](char c) {
        const auto byte = static_cast<uint8_t>(c);
        return byte == kPageBreak || (byte < 32 && byte != 9 && byte != 10 && byte != 13);
      })) << "a page break inside the page, or a character the code page lacks";
      bool laterRun = true;
      const PageLayout fresh = LayOut(page, freshRun);
      const PageLayout later = LayOut(page, laterRun);
      const bool fullOnPurpose = item == kFullPageItem && static_cast<int>(p) == kFullPage;
      EXPECT_EQ(fresh.full, fullOnPurpose);
      EXPECT_EQ(later.full, fullOnPurpose);
      const bool longOnPurpose = item == kLongLineItem && p == 0;
      EXPECT_EQ(fresh.wrapped, longOnPurpose);
      EXPECT_LE(fresh.widest, 640);
      if (!longOnPurpose) {
        EXPECT_LE(later.widest, 640);
      }
      if (later.carriageReturns > 0 && later.carriageReturns == later.lineEnds) {
        ++carriageReturnOnlyPages;
      }
      if (later.tabs > 0) ++pagesWithTabs;
    }
    std::string title = Cp437FromTableText(CatalogueEntry(item).title).substr(0, 25);
    title.erase(title.find_last_not_of(' ') + 1);
    EXPECT_EQ(pages[0].compare(0, title.size(), title), 0) << "the title opens the article";
  }
  EXPECT_GT(carriageReturnOnlyPages, 0) << "some author ends lines with CR alone";
  EXPECT_GT(pagesWithTabs, 0);
}

// The pages that carry a picture leave its place free, however the run's line ends stand.
TEST(DemoArticles, PicturePagesLeaveRoomForTheirPictures) {
  struct Room {
    int item;
    size_t page;
    int left, top, width, height;
  };
  constexpr std::array<Room, 2> kRooms = {{{2, 1, 350, 240, 80, 28}, {5, 0, 210, 190, 194, 16}}};
  for (const Room& room : kRooms) {
    SCOPED_TRACE("item " + std::to_string(room.item));
    const std::vector<std::string> pages = DemoArticlePages(room.item);
    ASSERT_GT(pages.size(), room.page);
    for (const bool crSeen : {false, true}) {
      bool crLineEnds = crSeen;
      const PageLayout layout = LayOut(pages[room.page], crLineEnds);
      EXPECT_FALSE(DrawsInside(layout, room.left, room.top, room.left + room.width - 1,
                               room.top + room.height - 1));
      EXPECT_GT(layout.drawn.size(), 100u) << "the page still has its text";
    }
  }
}

// The writers' check and the content lint: every article has its file, fits its pages at its
// planned length, and no sentence longer than 30 characters stands twice in the magazine.
TEST(DemoArticles, EveryArticleIsReadyAndPassesTheLint) {
  const std::vector<DemoArticleCheck> checks = CheckDemoArticles();
  EXPECT_EQ(checks.size(), 130u);
  for (const DemoArticleCheck& check : checks) {
    for (const std::string& problem : check.problems) ADD_FAILURE() << problem;
    EXPECT_EQ(check.bytes, DemoArticlePlan(check.item)) << "item " << check.item;
  }
  const DemoSentenceCount sentences = CountDemoSentences();
  EXPECT_EQ(sentences.distinct, sentences.all);
}

// The plan the writers write to: the telling rows exact, every article's share within the page
// lengths, the whole text area used.
TEST(DemoArticles, ThePlanFillsTheTextArea) {
  int32_t total = 0;
  for (int item = 1; item <= kItemCount; ++item) {
    const int32_t plan = DemoArticlePlan(item);
    if (KindOf(item) != ItemKind::kArticle) {
      EXPECT_EQ(plan, 0);
      continue;
    }
    const int pages = CatalogueEntry(item).pageCount;
    EXPECT_GE(plan, pages * kShortestPage) << item;
    EXPECT_LE(plan, pages * kLongestPage) << item;
    total += plan;
  }
  EXPECT_EQ(total, kTextAreaSize);
  EXPECT_EQ(DemoArticlePlan(27), 13'607);
  EXPECT_EQ(DemoArticlePlan(136), 46'622);
}

// An article's file named after a picture or a header would be left out without a word.
TEST(DemoArticles, EveryArticleDataFileIsUsed) {
  for (const std::string& problem : DemoArticleDataProblems()) ADD_FAILURE() << problem;
}

// The first article greets a fresh reader with a line the reader wraps, and the Murphy page
// ends full with its law about pages one line too long still unread.
TEST(DemoArticles, DeliberateLayoutQuirksShowAsIntended) {
  bool fresh = false;
  const PageLayout greeting = LayOut(DemoArticlePages(2).at(0), fresh);
  EXPECT_TRUE(greeting.wrapped);
  EXPECT_LE(greeting.widest, 640);
  const std::string murphy = DemoArticlePages(17).at(1);
  bool later = true;
  const PageLayout full = LayOut(murphy, later);
  ASSERT_TRUE(full.full);
  EXPECT_EQ(full.carriageReturns, 23) << "the page fills at the end of its 23rd line";
  EXPECT_NE(murphy.find("22.", 0), std::string::npos);
  EXPECT_LT(murphy.find("22."), full.read) << "the law about long pages is read";
  EXPECT_GT(murphy.find("23."), full.read) << "the law after it is not";
}

// --- the other regions ---

TEST(DemoRegions, ProgramImageIsAConsistentMzExecutable) {
  const Bytes exe = DemoProgramImage();
  ASSERT_GE(exe.size(), 32u);
  ASSERT_LE(exe.size(), static_cast<size_t>(kProgramImageSize));
  auto word = [&exe](size_t at) { return exe[at] | (exe[at + 1] << 8); };
  EXPECT_EQ(exe[0], 'M');
  EXPECT_EQ(exe[1], 'Z');
  EXPECT_EQ(word(2), static_cast<int>(exe.size() % 512));
  EXPECT_EQ(word(4), static_cast<int>((exe.size() + 511) / 512));
  EXPECT_EQ(word(8) * 16, 32);  // header paragraphs: the code follows the fixed fields
  const size_t code = 32 + word(20);
  // mov dx, message; mov ah, 9; int 21h; ...; the message ends with '$'.
  ASSERT_EQ(exe[code + 2], 0xBA);
  const size_t message = 32 + word(code + 3);
  EXPECT_EQ(exe[message], 'T');
  EXPECT_EQ(exe.back(), '$');
  EXPECT_EQ(exe[code + 5], 0xB4);
  EXPECT_EQ(exe[code + 6], 0x09);
}

TEST(DemoRegions, ModulesLoadInTheModulePlayerWithinTheirSlots) {
  struct Case {
    DemoTune tune;
    size_t slot;
  };
  constexpr size_t kAnySize = 1 << 20;
  const std::array<Case, 4> cases = {{{DemoTune::kIntro, kFirstModuleLength},
                                      {DemoTune::kSample, kSampleModuleLength},
                                      {DemoTune::kBackground1, kAnySize},
                                      {DemoTune::kBackground2, kAnySize}}};
  for (const Case& c : cases) {
    const Bytes mod = DemoModule(c.tune);
    EXPECT_LE(mod.size(), c.slot);
    EXPECT_EQ(std::string(mod.begin() + 1080, mod.begin() + 1084), "M.K.");
    xmp_context context = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(context, mod.data(), static_cast<long>(mod.size())), 0);
    xmp_module_info info;
    xmp_get_module_info(context, &info);
    EXPECT_EQ(info.mod->chn, 4);
    EXPECT_GE(info.mod->len, 3);  // a piece of several patterns, not one phrase
    EXPECT_GE(info.mod->smp, 4);
    EXPECT_STRNE(info.mod->name, "");
    xmp_release_module(context);
    xmp_free_context(context);
  }
}

TEST(DemoRegions, IntroIsAnFliOf231FramesThatFfmpegDecodes) {
  const Bytes fli = DemoIntroAnimation();
  ASSERT_LE(fli.size(), static_cast<size_t>(kIntroAnimationLength));
  auto word = [&fli](size_t at) { return fli[at] | (fli[at + 1] << 8); };
  EXPECT_EQ(static_cast<size_t>(word(0) | (word(2) << 16)), fli.size());
  EXPECT_EQ(word(4), 0xAF11);
  EXPECT_EQ(word(6), 231);
  EXPECT_EQ(word(8), 320);
  EXPECT_EQ(word(10), 200);
  EXPECT_EQ(word(16), 6);
  if (!HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  const fs::path dir = FreshFolder();
  std::string error;
  ASSERT_TRUE(WriteWholeFile(dir / "intro.fli", fli, error)) << error;
  bool ok = false;
  const std::string frames = RunShell(
      "ffprobe -v error -count_frames -select_streams v:0 "
      "-show_entries stream=nb_read_frames -of csv=p=0 '" +
          (dir / "intro.fli").string() + "'",
      ok);
  fs::remove_all(dir);
  ASSERT_TRUE(ok);
  EXPECT_EQ(std::stoi(frames), 232);  // the ring frame as well
}

TEST(DemoRegions, PicturesHaveTheirSizesAndFitTheirSlots) {
  struct Case {
    std::string name;
    IndexedImage image;
    const PictureSlice* slice;
  };
  std::vector<Case> cases = {{"sprites", DemoSpriteSheet(), &kSpriteSheetSlice},
                             {"card", DemoCardScreen(), &kCardSlice},
                             {"titlebar", DemoTitleBar(), &kTitleBarSlice}};
  for (int item = 1; item <= kItemCount; ++item) {
    if (KindOf(item) == ItemKind::kPicture) {
      cases.push_back({std::to_string(item), DemoPicture(item), CatalogueEntry(item).picture});
    }
  }
  ASSERT_EQ(cases.size(), 17u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.image.width, c.slice->width);
    EXPECT_EQ(c.image.height, c.slice->height);
    EXPECT_LE(ShortestPcxSize(c.image), static_cast<size_t>(c.slice->length));
  }
}

// The 16-colour screen shows the low four bits only; the bar's button faces are where the
// magazine takes its clicks, each in its own palette entry.
TEST(DemoRegions, SpriteSheetCarriesTheButtonBarInItsOwnEntries) {
  const IndexedImage sheet = DemoSpriteSheet();
  EXPECT_TRUE(
      std::all_of(sheet.pixels.begin(), sheet.pixels.end(), [](uint8_t p) { return p < 16; }));
  struct Button {
    int left, right, entry;
  };
  constexpr std::array<Button, 7> kButtons = {{{25, 53, kPrevArrowColour},
                                               {75, 190, kOptionsFaceColour},
                                               {204, 256, kBackFaceColour},
                                               {290, 360, kMusicFaceColour},
                                               {380, 445, kSaveFaceColour},
                                               {452, 546, kExitFaceColour},
                                               {572, 600, kNextArrowColour}}};
  // Each button's columns show its own entry over a good part of the bar's height and no other
  // button's entry.
  for (const Button& button : kButtons) {
    std::array<int, 16> counts{};
    for (int y = 421; y <= 474; ++y) {
      for (int x = button.left; x <= button.right; ++x)
        ++counts[sheet.pixels[static_cast<size_t>(y) * sheet.width + x] & 15];
    }
    const int area = (button.right - button.left + 1) * (474 - 421 + 1);
    EXPECT_GE(counts[button.entry] * 4, area) << button.left;
    for (const Button& other : kButtons) {
      if (other.entry == button.entry) continue;
      EXPECT_EQ(counts[other.entry], 0) << button.left;
    }
  }
  auto colour = [&sheet](int entry) {
    return std::array<uint8_t, 3>{sheet.palette[entry * 3], sheet.palette[entry * 3 + 1],
                                  sheet.palette[entry * 3 + 2]};
  };
  for (int face : {1, 7, 10, 14, 6}) EXPECT_EQ(colour(face), (std::array<uint8_t, 3>{0, 56, 104}));
  for (int arrow : {8, 9}) EXPECT_EQ(colour(arrow), (std::array<uint8_t, 3>{112, 0, 0}));
  EXPECT_EQ(colour(13), (std::array<uint8_t, 3>{80, 120, 140}));
}

TEST(DemoRegions, UtilityArchivesPassUnzipWithTheirMemberCountsAndFit) {
  const fs::path dir = FreshFolder();
  const bool haveUnzip = HaveTool("unzip");
  for (int item = 145; item <= 148; ++item) {
    SCOPED_TRACE(item);
    const ArchiveSlice& slice = *CatalogueEntry(item).archive;
    const fs::path zip = dir / (std::to_string(item) + ".zip");
    std::string error;
    ASSERT_TRUE(WriteDemoUtility(item, zip, error)) << error;
    const Bytes bytes = ReadBytes(zip);
    EXPECT_LE(bytes.size(), static_cast<size_t>(slice.length));
    EXPECT_EQ(ZipMemberCount(bytes, error), slice.members) << error;
    if (haveUnzip) {
      bool ok = false;
      const std::string listing = RunShell("unzip -tq '" + zip.string() + "'", ok);
      EXPECT_TRUE(ok) << listing;
    }
  }
  fs::remove_all(dir);
}

// --- the whole magazine ---

class DemoMagazine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    first_ = new fs::path(FreshFolder());
    second_ = new fs::path(FreshFolder());
    std::string error;
    made_ = MakeDemoMagazine(*first_, error) && MakeDemoMagazine(*second_, error);
    error_ = new std::string(error);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*first_);
    fs::remove_all(*second_);
    delete first_;
    delete second_;
    delete error_;
  }
  void SetUp() override { ASSERT_TRUE(made_) << *error_; }

  static inline fs::path* first_ = nullptr;
  static inline fs::path* second_ = nullptr;
  static inline std::string* error_ = nullptr;
  static inline bool made_ = false;
};

TEST_F(DemoMagazine, TwoRunsWriteTheSameBytes) {
  for (const char* name : {"tl#2.exe", kBackgroundModule1, kBackgroundModule2}) {
    const Bytes a = ReadBytes(*first_ / name);
    const Bytes b = ReadBytes(*second_ / name);
    EXPECT_FALSE(a.empty()) << name;
    EXPECT_TRUE(a == b) << name;
  }
}

TEST_F(DemoMagazine, ContentFileVerifiesWithTheLayoutsPageTable) {
  const Bytes content = ReadBytes(*first_ / "tl#2.exe");
  EXPECT_EQ(content.size(), static_cast<size_t>(kArchiveFileSize));
  const VerifyReport report = VerifyContent(content);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  std::vector<int32_t> starts;
  std::string error;
  ASSERT_TRUE(ReadPageStarts(content, starts, error)) << error;
  for (const auto& [page, offset] : std::vector<std::pair<int, int32_t>>{{0, 640'688},
                                                                         {2, 642'468},
                                                                         {54, 683'948},
                                                                         {431, 988'486},
                                                                         {547, 1'054'356},
                                                                         {565, 1'069'121},
                                                                         {566, 1'069'496}}) {
    EXPECT_EQ(starts[page], offset) << page;
  }
  EXPECT_EQ(std::count(content.begin() + kTextAreaBase, content.begin() + kPageTableOffset,
                       kStoredPageBreak),
            kPageCount);
}

}  // namespace
}  // namespace tl2::kit
