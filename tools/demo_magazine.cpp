// Puts the demo's generated regions together: a pack source folder, then the content file.
#include "demo_magazine.h"

#include <stdlib.h>

#include <cstdio>
#include <system_error>
#include <vector>

#include "archive/catalogue_table.h"
#include "content_pack.h"
#include "demo_generators.h"
#include "kit_file_io.h"
#include "platform/cp437.h"
#include "records/archive_layout.h"

namespace tl2::kit {

namespace {

namespace fs = std::filesystem;

constexpr char kFormFeed = '\x0C';
constexpr int kFirstUtility = 145;
constexpr int kLastUtility = 148;

std::string ItemFileName(int item, const char* extension) {
  char name[16];
  std::snprintf(name, sizeof name, "%03d.%s", item, extension);
  return name;
}

bool WriteText(const fs::path& path, const std::string& text, std::string& error) {
  return WriteWholeFile(path, Bytes(text.begin(), text.end()), error);
}

bool WriteArticles(const fs::path& dir, std::string& error) {
  for (int item = 1; item <= kItemCount; ++item) {
    if (KindOf(item) != ItemKind::kArticle) continue;
    std::string text;
    for (const std::string& page : DemoArticlePages(item)) {
      if (!text.empty()) text += kFormFeed;
      text += pc::Utf8FromCp437(page);
    }
    if (!WriteText(dir / ItemFileName(item, "txt"), text, error)) return false;
  }
  return true;
}

bool WritePng(const fs::path& path, const IndexedImage& image, std::string& error) {
  if (WriteIndexedPng(path, image, error)) return true;
  error = path.filename().string() + ": " + error;
  return false;
}

bool WritePictures(const fs::path& dir, std::string& error) {
  if (!WritePng(dir / "sprites.png", DemoSpriteSheet(), error) ||
      !WritePng(dir / "card.png", DemoCardScreen(), error) ||
      !WritePng(dir / "titlebar.png", DemoTitleBar(), error)) {
    return false;
  }
  for (int item = 1; item <= kItemCount; ++item) {
    if (KindOf(item) != ItemKind::kPicture) continue;
    if (!WritePng(dir / ItemFileName(item, "png"), DemoPicture(item), error)) return false;
  }
  return true;
}

bool WriteUtilities(const fs::path& dir, std::string& error) {
  for (int item = kFirstUtility; item <= kLastUtility; ++item) {
    if (!WriteDemoUtility(item, dir / ItemFileName(item, "zip"), error)) return false;
  }
  return true;
}

bool MakeFolder(const fs::path& dir, std::string& error) {
  std::error_code code;
  fs::create_directories(dir, code);
  if (!code) return true;
  error = "cannot create " + dir.string() + ": " + code.message();
  return false;
}

// A fresh folder under the system's temporary directory, removed when this goes away.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string& error) {
    std::error_code code;
    std::string pattern = (fs::temp_directory_path(code) / "tl2kit-demo-XXXXXX").string();
    if (!code && mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    } else {
      error = "cannot make a temporary folder";
    }
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The first problem of an article that is not ready, and how many there are.
bool ArticlesReady(std::string& error) {
  std::vector<std::string> problems = DemoArticleDataProblems();
  for (const DemoArticleCheck& check : CheckDemoArticles()) {
    problems.insert(problems.end(), check.problems.begin(), check.problems.end());
  }
  if (problems.empty()) return true;
  error = problems.front();
  if (problems.size() > 1) {
    error += " (and " + std::to_string(problems.size() - 1) +
             " more problems of the articles; tl2kit demo --check lists them)";
  }
  return false;
}

}  // namespace

bool WriteDemoSource(const fs::path& dir, std::string& error) {
  if (!MakeFolder(dir / "articles", error) || !MakeFolder(dir / "utilities", error) ||
      !MakeFolder(dir / "pictures", error)) {
    return false;
  }
  return WriteWholeFile(dir / "program.exe", DemoProgramImage(), error) &&
         WriteWholeFile(dir / "intro.fli", DemoIntroAnimation(), error) &&
         WriteWholeFile(dir / "module1.mod", DemoModule(DemoTune::kIntro), error) &&
         WriteWholeFile(dir / "sample.mod", DemoModule(DemoTune::kSample), error) &&
         WriteArticles(dir / "articles", error) && WriteUtilities(dir / "utilities", error) &&
         WritePictures(dir / "pictures", error);
}

bool MakeDemoMagazine(const fs::path& dir, std::string& error) {
  if (!ArticlesReady(error)) return false;
  TemporaryFolder source(error);
  if (source.path().empty() || !WriteDemoSource(source.path(), error) || !MakeFolder(dir, error)) {
    return false;
  }
  std::vector<std::string> warnings;
  if (!PackContent(source.path(), dir / std::string(kArchiveFileName), error, &warnings)) {
    return false;
  }
  return WriteWholeFile(dir / kBackgroundModule1, DemoModule(DemoTune::kBackground1), error) &&
         WriteWholeFile(dir / kBackgroundModule2, DemoModule(DemoTune::kBackground2), error);
}

}  // namespace tl2::kit
