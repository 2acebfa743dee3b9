// `tl2kit export` on the demo magazine: each page's text is what the reader draws, every link
// and anchor resolves, the pictures are the kit's render, the intro's GIF and the modules' audio
// last as long as the originals; damaged content and a folder that cannot be written.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>
#include <xmp.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "archive/catalogue_table.h"
#include "article_layout.h"
#include "contents/contents_screen.h"
#include "export_site.h"
#include "fli_decode.h"
#include "kit/kit_run.h"
#include "platform/cp437.h"
#include "reader/page_renderer.h"
#include "reading_text.h"
#include "support/screen_text.h"
#include "toolkit/colour_roles.h"

namespace tl2 {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using kit_fixture::RunKit;

// Code points, the blanks at the end left off; a no-break space counts as the blank it shows.
std::u32string Characters(std::string_view utf8) {
  std::u32string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t u = pc::DecodeUtf8(utf8, pos).value_or(U'?');
    out.push_back(u == 0xA0 ? U' ' : u);
  }
  out.erase(out.find_last_not_of(U' ') + 1);
  return out;
}

std::vector<std::vector<std::string>> TextPages(const std::string& text) {
  std::vector<std::vector<std::string>> pages(1);
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = text.find('\n', begin);
    const std::string row = text.substr(begin, end - begin);
    begin = end == std::string::npos ? text.size() : end + 1;
    if (row == "\f") {
      pages.emplace_back();
    } else {
      pages.back().push_back(row);
    }
  }
  return pages;
}

// Every href and src of the site's pages, relative to DIR, with its page; fragments kept.
std::vector<std::pair<std::string, std::string>> Links(const fs::path& site) {
  std::vector<std::pair<std::string, std::string>> links;
  const std::regex attribute(R"re((?:href|src)="([^"]*)")re");
  for (const auto& entry : fs::directory_iterator(site)) {
    if (entry.path().extension() != ".html") continue;
    const std::string html = Read(entry.path());
    for (std::sregex_iterator it(html.begin(), html.end(), attribute), end; it != end; ++it) {
      links.push_back({entry.path().filename().string(), (*it)[1].str()});
    }
  }
  return links;
}

// What is wrong with the site's links: absolute ones, missing files, missing anchors.
std::vector<std::string> BrokenLinks(const fs::path& site) {
  std::vector<std::string> broken;
  for (const auto& [page, link] : Links(site)) {
    const size_t hash = link.find('#');
    const std::string file = link.substr(0, hash);
    const fs::path target = site / (file.empty() ? page : file);
    if (link.find(':') != std::string::npos || link.starts_with("/") ||
        !fs::is_regular_file(target)) {
      broken.push_back(page + ": " + link);
    } else if (hash != std::string::npos &&
               Read(target).find("id=\"" + link.substr(hash + 1) + "\"") == std::string::npos) {
      broken.push_back(page + ": " + link + " (no such anchor)");
    }
  }
  return broken;
}

class ExportTest : public testing::ContentsScreenTest {
 protected:
  static void TearDownTestSuite() {
    if (!shared_.empty()) fs::remove_all(shared_);
  }

  // One export of the demo for the cases that only read it.
  static const fs::path& Site() {
    if (shared_.empty()) {
      shared_ = fs::temp_directory_path() / ("tl2_export_" + std::to_string(::getpid()));
      fs::remove_all(shared_);
      const kit::ExportResult result =
          kit::ExportMagazine(fs::current_path() / "tl#2.exe", shared_, {});
      EXPECT_EQ(result.failure, "");
      EXPECT_TRUE(result.problems.empty()) << result.problems.front();
    }
    return shared_;
  }

  // Draws page p of the article as the reader does when it opens or turns back to it.
  void ReaderDraws(int item, int p) {
    ReaderState& reader = Records().reader;
    Records().buttonBar.HeaderShown = false;
    ClearTextArea();
    SetColor(kEntryColour);
    reader.item = item;
    reader.pageIndex = static_cast<uint8_t>(p);
    reader.firstPageSlot = FindPageIndex(Records().catalogue.itemFirstPage[item]);
    ASSERT_EQ(pc::DosOpen(kArchiveFileName, pc::DosAccess::kRead, reader.file), pc::kDosOk);
    reader.fileOpen = true;
    uint32_t ignored = 0;
    pc::DosSeek(reader.file, Records().catalogue.pageStart[reader.firstPageSlot + p],
                pc::DosOrigin::kStart, ignored);
    RenderPage(reader);
    pc::DosClose(reader.file);
    reader.fileOpen = false;
  }

  // What the reader draws over the text once it is drawn: the page counter's clear, which reaches
  // into the first row, and the page's picture. Their cells are blanked on both sides.
  static void BlankOverdrawn(int item, int p, int row, std::u32string& a, std::u32string& b) {
    struct Over {
      int x1, y1, x2, y2;
    };
    std::vector<Over> over = {{kCounterClearX1, kCounterClearY1, kCounterClearX2, kCounterClearY2}};
    for (const PagePicture& picture : PagePictures()) {
      if (picture.item != item || picture.pageIndex != p) continue;
      const SpriteRect& r = kSpriteRects[static_cast<size_t>(picture.sprite)];
      over.push_back({picture.x, picture.y, picture.x + r.x2 - r.x1, picture.y + r.y2 - r.y1});
    }
    const int top = kLayoutHomeY + row * kLinePitch;
    for (const Over& o : over) {
      if (top + kCharAdvance - 1 < o.y1 || top > o.y2) continue;
      for (std::u32string* s : {&a, &b}) {
        for (int c = o.x1 / kCharAdvance; c <= o.x2 / kCharAdvance; ++c) {
          if (c < static_cast<int>(s->size())) (*s)[static_cast<size_t>(c)] = U' ';
        }
        s->erase(s->find_last_not_of(U' ') + 1);
      }
    }
  }

  static fs::path shared_;
};

fs::path ExportTest::shared_;

TEST_F(ExportTest, EveryPageHoldsTheTextTheReaderDraws) {
  const fs::path& site = Site();
  int pagesCompared = 0;
  for (int item = 1; item <= kItemCount; ++item) {
    if (KindOf(item) != ItemKind::kArticle) continue;
    char name[32];
    std::snprintf(name, sizeof name, "article-%03d.txt", item);
    const auto pages = TextPages(Read(site / name));
    ASSERT_EQ(pages.size(), static_cast<size_t>(CatalogueEntry(item).pageCount)) << name;
    Records().reader.CrLineEnds = false;  // the article read as the first of a run
    for (int p = 0; p < static_cast<int>(pages.size()); ++p) {
      ReaderDraws(item, p);
      for (int row = 0; row < kit::kScreenRows; ++row) {
        const std::string drawn =
            testing::TextLineAt(machine().vga, 0, kLayoutHomeY + row * kLinePitch);
        std::u32string screen = Characters(kit::ReadingText(drawn));
        std::u32string copy =
            Characters(row < static_cast<int>(pages[p].size()) ? pages[p][row] : "");
        copy = copy.substr(0, kit::kScreenColumns);
        copy.erase(copy.find_last_not_of(U' ') + 1);
        BlankOverdrawn(item, p, row, screen, copy);
        ASSERT_EQ(copy, screen) << name << ", page " << p + 1 << ", row " << row + 1;
      }
      ++pagesCompared;
    }
  }
  EXPECT_EQ(pagesCompared, kPageCount);
}

TEST_F(ExportTest, EveryLinkAndAnchorResolves) {
  const fs::path& site = Site();
  EXPECT_GT(Links(site).size(), 1000u);
  const std::vector<std::string> broken = BrokenLinks(site);
  EXPECT_TRUE(broken.empty()) << broken.size() << " broken, first " << broken.front();
  // Every contents line leads somewhere but the headers.
  const std::string index = Read(site / "index.html");
  for (int item = 1; item <= kItemCount; ++item) {
    const bool linked =
        index.find("id=\"item-" + std::to_string(item) + "\" href=") != std::string::npos;
    EXPECT_EQ(linked, KindOf(item) != ItemKind::kHeader) << "item " << item;
  }
}

TEST_F(ExportTest, PicturesAreTheKitsRender) {
  const fs::path& site = Site();
  const fs::path render = dir_.path() / "render";
  ASSERT_EQ(RunKit({"render", "tl#2.exe", render.string(), "--frames", "1"}), 0);
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(render)) {
    if (entry.path().filename() == "intro-1.png") continue;
    EXPECT_EQ(Read(site / "pictures" / entry.path().filename()), Read(entry.path()))
        << entry.path().filename();
    ++compared;
  }
  EXPECT_EQ(compared, 17);
}

// The GIF's screen after each frame, as RGB.
std::vector<std::vector<uint8_t>> GifScreens(const fs::path& path, int& hundredths) {
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  std::vector<std::vector<uint8_t>> screens;
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) return screens;
  std::vector<uint8_t> screen(static_cast<size_t>(gif->SWidth * gif->SHeight * 3), 0);
  hundredths = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    hundredths += control.DelayTime;
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
        const size_t at = static_cast<size_t>(((d.Top + y) * gif->SWidth + d.Left + x) * 3);
        screen[at] = c.Red;
        screen[at + 1] = c.Green;
        screen[at + 2] = c.Blue;
      }
    }
    screens.push_back(screen);
  }
  DGifCloseFile(gif, &code);
  return screens;
}

TEST_F(ExportTest, IntroGifShowsEveryFrameAtTheIntrosPace) {
  const fs::path& site = Site();
  int hundredths = 0;
  const auto screens = GifScreens(site / "intro" / "intro.gif", hundredths);
  ASSERT_EQ(screens.size(), 231u);
  EXPECT_EQ(hundredths, 231 * 6 * 100 / 70);  // 19.8 s
  const std::string fli = Read(site / "intro" / "tl2.fli");
  std::string error;
  ASSERT_TRUE(kit::DecodeFliFrames(
      reinterpret_cast<const uint8_t*>(fli.data()), fli.size(),
      [&](int frame, const kit::IndexedImage& image) {
        if (frame != 1 && frame != 116 && frame != 231) return;
        std::vector<uint8_t> rgb;
        for (const uint8_t index : image.pixels) {
          for (int c = 0; c < 3; ++c) rgb.push_back(image.palette[index * 3 + c]);
        }
        EXPECT_TRUE(rgb == screens[static_cast<size_t>(frame - 1)]) << "frame " << frame;
      },
      error))
      << error;
}

double ModuleSeconds(const fs::path& mod) {
  xmp_context context = xmp_create_context();
  double seconds = -1;
  if (xmp_load_module(context, mod.c_str()) == 0) {
    xmp_module_info info{};
    xmp_get_module_info(context, &info);
    seconds = info.seq_data[0].duration / 1000.0;
    xmp_release_module(context);
  }
  xmp_free_context(context);
  return seconds;
}

TEST_F(ExportTest, AudioLastsAsLongAsItsModule) {
  const fs::path& site = Site();
  for (const char* stem : {"tl2", "scat", "tl2_1", "tl2_2"}) {
    const fs::path ogg = site / "audio" / (std::string(stem) + ".ogg");
    OggVorbis_File file;
    ASSERT_EQ(ov_fopen(ogg.c_str(), &file), 0) << ogg;
    const vorbis_info* info = ov_info(&file, -1);
    EXPECT_EQ(info->rate, 44'100);
    EXPECT_EQ(info->channels, 2);
    const double seconds = static_cast<double>(ov_pcm_total(&file, -1)) / info->rate;
    ov_clear(&file);
    const double module = ModuleSeconds(site / "audio" / (std::string(stem) + ".mod"));
    EXPECT_GT(module, 10) << stem;
    EXPECT_NEAR(seconds, module, 1.0) << stem;
  }
}

TEST_F(ExportTest, DamagedContentIsExportedAsFarAsItReads) {
  std::string bytes = Read("tl#2.exe");
  bytes[kIntroAnimationOffset + 4] = 0;  // the FLI's magic
  const size_t base = bytes.size() - kPictureAreaSize;
  const PictureSlice& picture = *CatalogueEntry(49).picture;
  std::fill_n(bytes.begin() + static_cast<long>(base) + picture.offset, 16, '\0');
  const fs::path damaged = dir_.path() / "damaged";
  fs::create_directories(damaged);
  std::ofstream(damaged / "tl#2.exe", std::ios::binary) << bytes;
  fs::copy_file("tl#2_1.mod", damaged / "tl#2_1.mod");  // and no second background module
  const fs::path site = dir_.path() / "site";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunKit({"export", (damaged / "tl#2.exe").string(), site.string()}), 1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  const std::string listed = Read(site / "problems.txt");
  for (const char* problem : {"the intro animation", "item 49", "background module 2"}) {
    EXPECT_NE(listed.find(problem), std::string::npos) << problem << " in\n" << listed;
    EXPECT_NE(said.find(problem), std::string::npos) << problem << " in\n" << said;
  }
  EXPECT_TRUE(fs::is_regular_file(site / "pictures" / "050.png"));
  EXPECT_FALSE(fs::exists(site / "pictures" / "049.png"));
  EXPECT_FALSE(fs::exists(site / "intro" / "intro.gif"));
  EXPECT_TRUE(fs::is_regular_file(site / "audio" / "tl2_1.ogg"));
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 3) << listed;
  const std::vector<std::string> broken = BrokenLinks(site);
  EXPECT_TRUE(broken.empty()) << broken.front();
}

TEST_F(ExportTest, AFolderThatCannotBeWrittenIsSaidAndNothingIsWritten) {
  const fs::path file = dir_.path() / "occupied";
  std::ofstream(file) << "a file, not a folder";
  for (const fs::path& dir : {file, file / "site"}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunKit({"export", "tl#2.exe", dir.string()}), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot write " + dir.string()), std::string::npos) << said;
  }
  EXPECT_EQ(Read(file), "a file, not a folder");
}

}  // namespace
}  // namespace tl2
