#include "export_site.h"

#include <algorithm>
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "archive/catalogue_table.h"
#include "article_layout.h"
#include "content_verify.h"
#include "demo_magazine.h"
#include "export_html.h"
#include "fli_decode.h"
#include "intro_gif.h"
#include "kit_file_io.h"
#include "module_audio.h"
#include "pcx_format.h"
#include "picture_slots.h"
#include "platform/whole_file.h"
#include "reader/page_renderer.h"
#include "reading_text.h"
#include "records/archive_layout.h"
#include "toolkit/button_bar.h"
#include "toolkit/colour_roles.h"
#include "zip_format.h"

namespace tl2::kit {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int kMastheadRows = 120;
// The part of the masthead's last rows the page area's clear takes away on screen.
constexpr int kMastheadClearRight = 280;
constexpr int kMastheadClearTop = 108;
constexpr int kBarTop = 415;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr uint8_t kPlanarMask = 0x0F;  // the 16-colour screen keeps a pixel's low four bits
constexpr double kWideScale = 2.0;  // a 320×200 screen shown at 4:3 on 640×480
constexpr double kTallScale = 2.4;

// Files go through here: written whole, counted, and a failure kept as a problem.
class SiteWriter {
 public:
  SiteWriter(fs::path dir, const ExportProgress& progress)
      : dir_(std::move(dir)), progress_(progress) {}

  bool Write(const std::string& name, std::string_view bytes) {
    std::string error;
    if (!pc::WriteWholeFile((dir_ / name).string(), bytes, &error)) {
      Problem(error);
      return false;
    }
    Written(name);
    return true;
  }

  bool WritePng(const std::string& name, const IndexedImage& image) {
    std::string error;
    if (!WriteIndexedPng(dir_ / name, image, error)) {
      Problem(name + ": " + error);
      return false;
    }
    Written(name);
    return true;
  }

  void Problem(const std::string& problem) {
    const std::lock_guard<std::mutex> lock(mutex_);
    problems_.push_back(problem);
  }

  const fs::path& Dir() const { return dir_; }
  // In a fixed order, whichever thread met them first.
  std::vector<std::string> Problems() const {
    std::vector<std::string> sorted = problems_;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }
  int Count() const { return written_; }

 private:
  void Written(const std::string& name) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++written_;
    if (progress_) progress_(written_, name);
  }

  fs::path dir_;
  const ExportProgress& progress_;
  std::mutex mutex_;
  std::vector<std::string> problems_;
  int written_ = 0;
};

struct Region {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

std::optional<Region> RegionOf(const Bytes& bytes, int64_t offset, int64_t length) {
  if (offset < 0 || length < 0 || static_cast<uint64_t>(offset + length) > bytes.size()) {
    return std::nullopt;
  }
  return Region{bytes.data() + offset, static_cast<size_t>(length)};
}

std::string Numbered(const char* prefix, int item, const char* extension) {
  char name[40];
  std::snprintf(name, sizeof name, "%s-%03d.%s", prefix, item, extension);
  return name;
}

std::string Hex(const std::array<uint8_t, 768>& palette, int entry) {
  char text[8];
  const auto at = static_cast<size_t>(entry * 3);
  std::snprintf(text, sizeof text, "#%02x%02x%02x", palette[at], palette[at + 1], palette[at + 2]);
  return text;
}

// --- the interface ---

struct Interface {
  bool art = false;
  SiteColours colours;
  IndexedImage screen;  // the sheet as the 16-colour screen shows it
};

IndexedImage Cut(const IndexedImage& screen, int x1, int y1, int x2, int y2) {
  IndexedImage part;
  part.width = x2 - x1 + 1;
  part.height = y2 - y1 + 1;
  part.palette = screen.palette;
  part.pixels.resize(static_cast<size_t>(part.width * part.height));
  for (int y = 0; y < part.height; ++y) {
    for (int x = 0; x < part.width; ++x) {
      part.pixels[static_cast<size_t>(y * part.width + x)] =
          screen.pixels[static_cast<size_t>((y1 + y) * screen.width + x1 + x)];
    }
  }
  return part;
}

Interface ReadInterface(const Bytes& bytes, size_t base, SiteWriter& writer) {
  Interface face;
  const PictureSlice& slice = kSpriteSheetSlice;
  const auto region = RegionOf(bytes, static_cast<int64_t>(base) + slice.offset, slice.length);
  PcxDecoded sheet;
  std::string error;
  if (!region || !DecodePcx(region->data, region->size, sheet, error) ||
      sheet.image.width != kScreenWidth || sheet.image.height != kScreenHeight) {
    writer.Problem("the interface picture: " + (region ? error : "outside the file") +
                   "; the pages have no masthead or bar");
    return face;
  }
  face.art = true;
  face.screen = sheet.image;
  for (uint8_t& pixel : face.screen.pixels) pixel &= kPlanarMask;
  face.colours = {Hex(sheet.image.palette, kBackgroundColour),
                  Hex(sheet.image.palette, kEntryColour), Hex(sheet.image.palette, kHeaderColour)};
  return face;
}

void WriteArt(const Interface& face, SiteWriter& writer) {
  if (!face.art) return;
  IndexedImage masthead = Cut(face.screen, 0, 0, kScreenWidth - 1, kMastheadRows - 1);
  for (int y = kMastheadClearTop; y < kMastheadRows; ++y) {
    std::fill_n(masthead.pixels.begin() + y * kScreenWidth, kMastheadClearRight + 1,
                kBackgroundColour);
  }
  writer.WritePng("art/masthead.png", masthead);
  writer.WritePng("art/bar.png", Cut(face.screen, 0, kBarTop, kScreenWidth - 1, kScreenHeight - 1));
  for (const PagePicture& picture : PagePictures()) {
    const SpriteRect& r = kSpriteRects[static_cast<size_t>(picture.sprite)];
    writer.WritePng("art/page-picture-" + std::to_string(picture.item) + ".png",
                    Cut(face.screen, r.x1, r.y1, r.x2, r.y2));
  }
}

// --- pictures ---

struct PictureOutcome {
  bool written = false;
  int width = 0, height = 0;
};

std::map<std::string, PictureOutcome> WritePictures(const Bytes& bytes, size_t base,
                                                    SiteWriter& writer) {
  std::map<std::string, PictureOutcome> outcomes;
  for (const PictureSlot& slot : PictureSlots()) {
    const auto region =
        RegionOf(bytes, static_cast<int64_t>(base) + slot.slice->offset, slot.slice->length);
    PcxDecoded picture;
    std::string error = "outside the file";
    PictureOutcome& outcome = outcomes[slot.stem];
    if (!region || !DecodePcx(region->data, region->size, picture, error)) {
      writer.Problem(PictureName(slot) + ": " + error);
      continue;
    }
    outcome.width = picture.image.width;
    outcome.height = picture.image.height;
    outcome.written = writer.WritePng("pictures/" + slot.stem + ".png", picture.image);
  }
  return outcomes;
}

std::string PictureFigure(const PictureSlot& slot, const PictureOutcome& outcome) {
  if (!outcome.written) {
    return "<p lang=\"en\">This picture could not be read from the content file.</p>\n";
  }
  const bool wide = slot.slice->mode == 320;
  const int width = wide ? static_cast<int>(outcome.width * kWideScale) : outcome.width;
  const int height = wide ? static_cast<int>(outcome.height * kTallScale) : outcome.height;
  return "<img class=\"shot\" src=\"pictures/" + slot.stem + ".png\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" style=\"aspect-ratio: " + std::to_string(width) + " / " + std::to_string(height) +
         "\" alt=\"" + HtmlEscaped(PictureName(slot)) + "\">\n";
}

// --- the jobs that take long: the intro's GIF and the four modules' audio ---

struct ModuleSource {
  std::string stem;   // audio/STEM.ogg and audio/STEM.mod
  std::string label;  // how the pages name it
  std::optional<Bytes> bytes;
};

struct ModuleOutcome {
  bool ogg = false;
  bool mod = false;
  std::string title;
  double seconds = 0;
};

ModuleOutcome ExportModule(const ModuleSource& source, SiteWriter& writer) {
  ModuleOutcome outcome;
  if (!source.bytes) return outcome;
  outcome.mod = writer.Write(
      "audio/" + source.stem + ".mod",
      std::string_view(reinterpret_cast<const char*>(source.bytes->data()), source.bytes->size()));
  ModuleAudio audio;
  std::string error;
  if (!RenderModuleAudio(*source.bytes, audio, error)) {
    writer.Problem(source.label + ": " + error);
    return outcome;
  }
  outcome.title = audio.title;
  outcome.seconds = audio.seconds;
  outcome.ogg = writer.Write("audio/" + source.stem + ".ogg", audio.ogg);
  return outcome;
}

struct IntroOutcome {
  bool gif = false;
  bool fli = false;
};

IntroOutcome ExportIntro(const Bytes& bytes, SiteWriter& writer) {
  IntroOutcome outcome;
  const auto region = RegionOf(bytes, kIntroAnimationOffset, kIntroAnimationLength);
  if (!region) {
    writer.Problem("the intro animation: outside the file");
    return outcome;
  }
  outcome.fli = writer.Write(
      "intro/tl2.fli", std::string_view(reinterpret_cast<const char*>(region->data), region->size));
  std::string gif;
  std::string error;
  if (!EncodeIntroGif(region->data, region->size, gif, error)) {
    writer.Problem("the intro animation: " + error);
    return outcome;
  }
  outcome.gif = writer.Write("intro/intro.gif", gif);
  return outcome;
}

std::vector<ModuleSource> ModuleSources(const Bytes& bytes, const fs::path& file,
                                        SiteWriter& writer) {
  auto slice = [&](int64_t offset, int64_t length,
                   const std::string& label) -> std::optional<Bytes> {
    const auto region = RegionOf(bytes, offset, length);
    if (!region) {
      writer.Problem(label + ": outside the file");
      return std::nullopt;
    }
    return Bytes(region->data, region->data + region->size);
  };
  auto beside = [&](const char* name, const std::string& label) -> std::optional<Bytes> {
    Bytes module;
    std::string error;
    if (!ReadWholeFile(file.parent_path() / name, module, error)) {
      writer.Problem(label + ": " + error);
      return std::nullopt;
    }
    return module;
  };
  return {
      {"tl2", "the intro's module",
       slice(kFirstModuleOffset, kFirstModuleLength, "the intro's module")},
      {"scat", "the module of item 139",
       slice(kSampleModuleOffset, kSampleModuleLength, "the module of item 139")},
      {"tl2_1", "background module 1", beside(kBackgroundModule1, "background module 1")},
      {"tl2_2", "background module 2", beside(kBackgroundModule2, "background module 2")},
  };
}

std::string Duration(double seconds) {
  const int whole = static_cast<int>(seconds + 0.5);
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
  return text;
}

std::string ModuleSection(const ModuleSource& source, const ModuleOutcome& outcome) {
  std::string out = "<section id=\"" + source.stem + "\">\n<h2>" + HtmlEscaped(source.label);
  if (!outcome.title.empty()) out += ": “" + HtmlEscaped(outcome.title) + "”";
  out += "</h2>\n";
  if (outcome.ogg) {
    out += "<audio controls preload=\"none\" src=\"audio/" + source.stem +
           ".ogg\"></audio>\n<p><a href=\"audio/" + source.stem + ".ogg\">" + source.stem +
           ".ogg</a> (Ogg Vorbis, 44,100 Hz, " + Duration(outcome.seconds) + ")";
  } else {
    out += "<p>The module could not be rendered";
  }
  if (outcome.mod) {
    out += " · <a href=\"audio/" + source.stem + ".mod\">" + source.stem + ".mod</a> (the module)";
  }
  return out + "</p>\n</section>\n";
}

// --- utilities ---

std::string DownloadBlock(const Bytes& bytes, const ArchiveSlice& archive, SiteWriter& writer) {
  const auto region = RegionOf(bytes, archive.offset, archive.length);
  if (!region) {
    writer.Problem(std::string(archive.saveName) + ": outside the file");
    return "";
  }
  const std::string name = "downloads/" + std::string(archive.saveName);
  if (!writer.Write(name,
                    std::string_view(reinterpret_cast<const char*>(region->data), region->size))) {
    return "";
  }
  std::string out = "<section class=\"download\" lang=\"en\">\n<p>The program: <a href=\"" + name +
                    "\">" + std::string(archive.saveName) + "</a> (" +
                    std::to_string(archive.length) + " bytes)</p>\n";
  std::vector<ZipMember> members;
  std::string error;
  if (!ZipMembers(Bytes(region->data, region->data + region->size), members, error)) {
    writer.Problem(std::string(archive.saveName) + ": " + error);
    return out + "</section>\n";
  }
  out += "<ul>\n";
  for (const ZipMember& member : members) {
    out += "<li>" + HtmlEscaped(ReadingText(member.name)) + " (" + std::to_string(member.size) +
           " bytes)</li>\n";
  }
  return out + "</ul>\n</section>\n";
}

// --- articles ---

std::vector<int> ArticleItems() {
  std::vector<int> items;
  for (int item = 1; item <= kItemCount; ++item) {
    if (KindOf(item) == ItemKind::kArticle) items.push_back(item);
  }
  return items;
}

std::vector<std::vector<PlacedPicture>> PagePicturesOf(int item, size_t pages, bool art) {
  std::vector<std::vector<PlacedPicture>> placed(pages);
  if (!art) return placed;
  for (const PagePicture& picture : PagePictures()) {
    if (picture.item != item || picture.pageIndex >= pages) continue;
    const SpriteRect& r = kSpriteRects[static_cast<size_t>(picture.sprite)];
    placed[picture.pageIndex].push_back({"art/page-picture-" + std::to_string(item) + ".png",
                                         picture.x, picture.y, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1});
  }
  return placed;
}

class SiteBuilder {
 public:
  SiteBuilder(const Bytes& bytes, const fs::path& file, SiteWriter& writer)
      : bytes_(bytes), file_(file), writer_(writer) {}

  void Build() {
    const size_t base = bytes_.size() >= static_cast<size_t>(kPictureAreaSize)
                            ? bytes_.size() - static_cast<size_t>(kPictureAreaSize)
                            : 0;
    face_ = ReadInterface(bytes_, base, writer_);
    writer_.Write("style.css", StyleSheet(face_.colours));
    auto intro = std::async(std::launch::async, [this] { return ExportIntro(bytes_, writer_); });
    const std::vector<ModuleSource> modules = ModuleSources(bytes_, file_, writer_);
    std::vector<std::future<ModuleOutcome>> audio;
    for (const ModuleSource& source : modules) {
      audio.push_back(std::async(std::launch::async,
                                 [this, &source] { return ExportModule(source, writer_); }));
    }
    WriteArt(face_, writer_);
    pictures_ = WritePictures(bytes_, base, writer_);
    WriteArticles();
    WritePicturePages();
    WriteInterfacePage();
    WriteIndex();
    WriteIntroPage(intro.get());
    std::vector<ModuleOutcome> outcomes;
    for (auto& job : audio) outcomes.push_back(job.get());
    WriteMusicPage(modules, outcomes);
  }

 private:
  PageFrame Frame(const std::string& title, std::vector<NavLink> nav = {}) const {
    nav.insert(nav.begin(), {"index.html", "contents", ""});
    return {title.empty() ? "TOLIVARDO #2" : title + " – TOLIVARDO #2", face_.art, nav};
  }

  static std::string Title(int item) {
    std::string title = ReadingText(ContentsLineCp437(item));
    title.erase(title.find_last_not_of(' ') + 1);
    return title;
  }

  void WriteArticles() {
    std::vector<int32_t> starts;
    std::string error;
    if (!ReadPageStarts(bytes_, starts, error)) {
      writer_.Problem("the page table: " + error + "; no article could be exported");
      return;
    }
    const std::vector<int> items = ArticleItems();
    for (size_t i = 0; i < items.size(); ++i) {
      const int item = items[i];
      std::vector<std::string> problems;
      ArticleView view;
      view.item = item;
      view.cp437Title = ContentsLineCp437(item);
      view.textHref = Numbered("article", item, "txt");
      view.pages = LayOutArticle(bytes_, starts, item, problems);
      view.pictures = PagePicturesOf(item, view.pages.size(), face_.art);
      if (const ArchiveSlice* archive = CatalogueEntry(item).archive; archive != nullptr) {
        view.downloadHtml = DownloadBlock(bytes_, *archive, writer_);
      }
      for (const std::string& problem : problems) writer_.Problem(problem);
      const std::string previous = i > 0 ? Numbered("article", items[i - 1], "html") : "";
      const std::string next =
          i + 1 < items.size() ? Numbered("article", items[i + 1], "html") : "";
      writer_.Write(view.textHref, ArticleText(view.pages));
      const PageFrame frame =
          Frame(Title(item), {{previous, "previous", "prev"}, {next, "next", "next"}});
      if (writer_.Write(Numbered("article", item, "html"), SitePage(frame, ArticleBody(view)))) {
        exported_.insert(item);
      }
    }
  }

  void WritePicturePages() {
    for (const PictureSlot& slot : PictureSlots()) {
      if (slot.item == 0) continue;
      const std::string body = "<h1>" + HtmlEscaped(Title(slot.item)) + "</h1>\n" +
                               PictureFigure(slot, pictures_[slot.stem]);
      if (writer_.Write(Numbered("picture", slot.item, "html"),
                        SitePage(Frame(Title(slot.item)), body))) {
        exported_.insert(slot.item);
      }
    }
  }

  void WriteInterfacePage() {
    std::string body = "<h1 lang=\"en\">The interface pictures</h1>\n";
    for (const PictureSlot& slot : PictureSlots()) {
      if (slot.item != 0) continue;
      body += "<h2 lang=\"en\">" + HtmlEscaped(PictureName(slot)) + "</h2>\n" +
              PictureFigure(slot, pictures_[slot.stem]);
    }
    writer_.Write("interface.html", SitePage(Frame("The interface pictures"), body));
  }

  void WriteIntroPage(const IntroOutcome& intro) {
    std::string body = "<h1 lang=\"en\">The intro</h1>\n";
    if (intro.gif) {
      body +=
          "<img class=\"shot\" src=\"intro/intro.gif\" width=\"640\" height=\"480\" "
          "style=\"aspect-ratio: 4 / 3\" alt=\"The intro animation\">\n";
    } else {
      body += "<p lang=\"en\">The intro could not be read from the content file.</p>\n";
    }
    body += "<p lang=\"en\">Its music: <a href=\"music.html#tl2\">the intro's module</a>";
    if (intro.fli) body += " · the animation itself: <a href=\"intro/tl2.fli\">tl2.fli</a>";
    body += "</p>\n";
    writer_.Write("intro.html", SitePage(Frame("The intro"), body));
  }

  void WriteMusicPage(const std::vector<ModuleSource>& modules,
                      const std::vector<ModuleOutcome>& outcomes) {
    std::string body = "<h1 lang=\"en\">The music</h1>\n<div lang=\"en\">\n";
    for (size_t i = 0; i < modules.size(); ++i) body += ModuleSection(modules[i], outcomes[i]);
    body += "</div>\n";
    writer_.Write("music.html", SitePage(Frame("The music"), body));
  }

  std::string Href(int item) const {
    switch (KindOf(item)) {
      case ItemKind::kArticle:
        return exported_.count(item) != 0 ? Numbered("article", item, "html") : "";
      case ItemKind::kPicture:
        return exported_.count(item) != 0 ? Numbered("picture", item, "html") : "";
      case ItemKind::kMusic:
        return "music.html#scat";
      case ItemKind::kHeader:
        return "";
    }
    return "";
  }

  void WriteIndex() {
    std::vector<ContentsLine> lines;
    for (int item = 1; item <= kItemCount; ++item) {
      lines.push_back(
          {item, KindOf(item) == ItemKind::kHeader, ContentsLineCp437(item), Href(item)});
    }
    const std::vector<NavLink> extras = {{"intro.html", "the intro", ""},
                                         {"music.html", "the music", ""},
                                         {"interface.html", "the interface pictures", ""}};
    PageFrame frame = Frame("");
    frame.nav.clear();
    writer_.Write("index.html", SitePage(frame, ContentsBody(lines, extras)));
  }

  const Bytes& bytes_;
  const fs::path& file_;
  SiteWriter& writer_;
  Interface face_;
  std::map<std::string, PictureOutcome> pictures_;
  std::set<int> exported_;
};

bool MakeFolders(const fs::path& dir, std::string& error) {
  for (const char* sub : {"", "art", "pictures", "intro", "audio", "downloads"}) {
    std::error_code code;
    const fs::path path = *sub == 0 ? dir : dir / sub;
    fs::create_directories(path, code);
    if (!fs::is_directory(path)) {
      error = "cannot write " + path.string() + ": " +
              (code ? code.message() : std::string("not a folder"));
      return false;
    }
  }
  return true;
}

void WriteProblems(SiteWriter& writer) {
  const std::vector<std::string> problems = writer.Problems();
  const fs::path path = writer.Dir() / "problems.txt";
  if (problems.empty()) {
    std::error_code ignored;
    if (fs::is_regular_file(path, ignored)) fs::remove(path, ignored);
    return;
  }
  std::string text;
  for (const std::string& problem : problems) text += problem + "\n";
  std::string error;
  if (!pc::WriteWholeFile(path.string(), text, &error)) writer.Problem(error);
}

}  // namespace

ExportResult ExportMagazine(const fs::path& file, const fs::path& dir,
                            const ExportProgress& progress) {
  ExportResult result;
  Bytes bytes;
  if (!ReadWholeFile(file, bytes, result.failure)) return result;
  if (!MakeFolders(dir, result.failure)) return result;
  SiteWriter writer(dir, progress);
  SiteBuilder(bytes, file, writer).Build();
  WriteProblems(writer);
  result.problems = writer.Problems();
  result.filesWritten = writer.Count();
  if (result.filesWritten == 0)
    result.failure = result.problems.empty() ? "nothing written" : result.problems.front();
  return result;
}

}  // namespace tl2::kit
