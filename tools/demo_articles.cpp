// The demo's article pages, set from the articles written for the reader of 1995: one file per
// article in the data folder, each exactly as long as the layout plans it, so that the telling
// rows of the layout come out exact without a byte of padding. The text is Hungarian as the
// magazine's code page 437 can write it: ő and ű become ô and û, the capitals it lacks their
// nearest neighbours.
//
// The pages use the reader's rules on purpose: most articles end their lines with CR LF, RETEK's
// with CR alone; paragraphs open with a TAB; the greeting of the first article is one long line
// that a reader fresh from the start sees wrapped at 79 characters; the last page of the Murphy
// article is a line too long for the screen, as its last law says; and two pages leave room for
// the pictures the reader puts on them.
#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/catalogue_table.h"
#include "demo_data.h"
#include "demo_generators.h"
#include "kit_text.h"
#include "platform/cp437.h"
#include "reader/page_layout.h"
#include "records/archive_layout.h"
#include "text_lint.h"

namespace tl2::kit {

namespace {

// Items whose first page, page count and text length the layout fixes; the articles between them
// are planned to share the rest evenly by their pages.
struct FixedArticle {
  int firstPage;
  int pages;
  int32_t firstOffset;
  int32_t length;
};
constexpr std::array<FixedArticle, 6> kFixedArticles = {{
    {0, 2, 640'688, 1'780},      // item 2
    {2, 2, 642'468, 2'036},      // item 3
    {54, 40, 683'948, 13'607},   // item 27
    {431, 99, 988'486, 46'622},  // item 136
    {547, 3, 1'054'356, 2'133},  // item 145
    {565, 1, 1'069'121, 375},    // item 157
}};

struct Anchor {
  int page;
  int32_t offset;
};

std::vector<Anchor> PageAnchors() {
  std::vector<Anchor> anchors;
  for (const FixedArticle& article : kFixedArticles) {
    anchors.push_back({article.firstPage, article.firstOffset});
    anchors.push_back({article.firstPage + article.pages, article.firstOffset + article.length});
  }
  std::sort(anchors.begin(), anchors.end(),
            [](const Anchor& a, const Anchor& b) { return a.page < b.page; });
  anchors.erase(std::unique(anchors.begin(), anchors.end(),
                            [](const Anchor& a, const Anchor& b) { return a.page == b.page; }),
                anchors.end());
  return anchors;
}

// --- text as the magazine stores it ---

// A line stays short of the reader's automatic line end at 79; wrapped prose leaves two more
// columns free, as the magazine's editor did.
constexpr int kTextColumns = 78;
constexpr int kWrapColumns = 76;
constexpr int kTabColumns = 8;
// 22 lines end before the reader's bottom limit; the 23rd line's end would fill the page.
constexpr int kScreenLines = 22;
// A character the code page cannot write; the check names it.
constexpr char kMissingCharacter = 0;

constexpr int kMurphyItem = 17;
constexpr int kMurphyFullPage = 1;

// The letters of Hungarian that code page 437 lacks, written as the magazine wrote them.
char32_t MagazineLetter(char32_t u) {
  switch (u) {
    case U'ő':
    case U'Ő':
      return U'ô';
    case U'ű':
    case U'Ű':
      return U'û';
    case U'Á':
      return U'Å';
    case U'Í':
      return U'I';
    case U'Ó':
      return U'ó';
    case U'Ú':
      return U'ú';
    default:
      return u;
  }
}

std::string MagazineText(std::string_view utf8) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> u = pc::DecodeUtf8(utf8, pos);
    const std::optional<uint8_t> byte = u ? pc::Cp437FromUnicode(MagazineLetter(*u)) : std::nullopt;
    out.push_back(byte ? static_cast<char>(*byte) : kMissingCharacter);
  }
  return out;
}

int Columns(std::string_view line) {
  int columns = 0;
  for (char c : line) columns += c == '\t' ? kTabColumns : 1;
  return columns;
}

std::string TitleOf(int item) {
  std::string line = Cp437FromTableText(CatalogueEntry(item).title);
  constexpr size_t kTitleColumns = 25;
  line = line.substr(0, std::min(line.size(), kTitleColumns));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string_view HandleOf(int item) {
  const std::string_view title = CatalogueEntry(item).title;
  std::string_view handle = title.substr(std::min(title.size(), title.rfind('/') + 1));
  while (!handle.empty() && handle.back() == ' ') handle.remove_suffix(1);
  return handle;
}

// RETEK's editor ends a line with CR alone; everyone else's with CR LF.
std::string_view LineEndOf(int item) {
  return HandleOf(item) == "RETEK" ? "\r" : "\r\n";
}

enum class LineKind { kText, kLong, kPageBreak };

struct Line {
  std::string text;
  LineKind kind = LineKind::kText;
};

std::vector<std::string> WrapParagraph(const std::string& paragraph) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start <= paragraph.size()) {
    size_t end = paragraph.find(' ', start);
    if (end == std::string::npos) end = paragraph.size();
    const std::string word = paragraph.substr(start, end - start);
    if (!line.empty() && Columns(line) + 1 + Columns(word) > kWrapColumns) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty() && line.back() != '\t') line += ' ';
    line += word;
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// --- the texts ---
// articles/NNN.txt is the article of item NNN; the data folder's README tells a writer how one
// is written.

constexpr std::string_view kArticleFolder = "articles/";
constexpr std::string_view kTextExtension = ".txt";
constexpr std::string_view kPageBreakRow = "~~";
constexpr std::string_view kBelowTheTitle = "\r";

// Sentences that the demo may repeat on purpose; none so far.
const std::vector<std::string> kRefrains = {};

// The item of "NNN.txt"; nullopt for any other name.
std::optional<int> NumberedName(std::string_view name) {
  constexpr size_t kDigits = 3;
  if (name.size() != kDigits + kTextExtension.size() || !name.ends_with(kTextExtension))
    return std::nullopt;
  int number = 0;
  for (size_t i = 0; i < kDigits; ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

std::string ArticleFileName(int item) {
  std::string digits = std::to_string(item);
  digits.insert(0, 3 - std::min<size_t>(3, digits.size()), '0');
  return std::string(kArticleFolder) + digits + std::string(kTextExtension);
}

// What is wrong with one file of the articles' folder; empty when it is fine.
std::string ArticleFileProblem(std::string_view path) {
  if (path.find('/', kArticleFolder.size()) != path.npos) return "no file the articles use";
  const std::optional<int> item = NumberedName(path.substr(kArticleFolder.size()));
  if (!item) return "not named NNN.txt after an article's item";
  if (*item < 1 || *item > kItemCount || KindOf(*item) != ItemKind::kArticle)
    return "item " + std::to_string(*item) + " is no article";
  return {};
}

// The rows of a source, without their line ends.
std::vector<std::string_view> SourceRows(std::string_view source) {
  std::vector<std::string_view> rows;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    rows.push_back(source.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

// The lines of an article after the markup of its source, page by page, one source row each: a
// plain row is a paragraph wrapped to the page width; "=" starts a line kept as it is; ">" starts
// a line kept as it is even beyond the reader's 79 characters; "~~" starts the next page; an
// empty row is an empty line.
std::vector<std::vector<Line>> WrittenPages(std::string_view source) {
  std::vector<std::vector<Line>> pages(1);
  for (std::string_view row : SourceRows(source)) {
    std::vector<Line>& lines = pages.back();
    if (row == kPageBreakRow) {
      pages.emplace_back();
    } else if (row.starts_with('=')) {
      lines.push_back({MagazineText(row.substr(1))});
    } else if (row.starts_with('>')) {
      lines.push_back({MagazineText(row.substr(1)), LineKind::kLong});
    } else if (row.empty()) {
      lines.push_back({});
    } else {
      for (std::string& wrapped : WrapParagraph(MagazineText(row))) lines.push_back({wrapped});
    }
  }
  return pages;
}

// --- the plan ---

// The stored length the layout plans for each of the 566 pages: the anchors exact, the pages
// between them sharing the rest evenly.
std::vector<int32_t> PlannedPageSizes() {
  std::vector<int32_t> sizes;
  const std::vector<Anchor> anchors = PageAnchors();
  for (size_t i = 0; i + 1 < anchors.size(); ++i) {
    const int pages = anchors[i + 1].page - anchors[i].page;
    const int32_t bytes = anchors[i + 1].offset - anchors[i].offset;
    for (int p = 0; p < pages; ++p) sizes.push_back(bytes / pages + (p < bytes % pages ? 1 : 0));
  }
  return sizes;
}

// --- setting an article ---

struct SetArticle {
  std::vector<std::string> pages;  // code page 437, without page breaks
  std::vector<std::string> problems;
};

std::string Where(int item, size_t page) {
  return "item " + std::to_string(item) + ", page " + std::to_string(page + 1);
}

// Whether the reader's screen fills before the page's end, by its line rules: CR, LF and the
// 79th character end a line; once a CR has been seen only CR moves down.
bool FillsScreen(std::string_view page, bool crLineEnds) {
  TextLayout layout;
  layout.CrLineEnds = crLineEnds;
  StartPageLayout(layout);
  return std::any_of(page.begin(), page.end(), [&layout](char c) {
    return LayOutCode(static_cast<uint8_t>(c), layout).end == LayoutEnd::kFull;
  });
}

// The characters of a source that code page 437 cannot write, each with its page.
void MissingCharacters(int item, std::string_view source, std::vector<std::string>& problems) {
  size_t page = 0;
  for (std::string_view row : SourceRows(source)) {
    if (row == kPageBreakRow) ++page;
    size_t pos = 0;
    while (pos < row.size()) {
      const size_t at = pos;
      const std::optional<char32_t> u = pc::DecodeUtf8(row, pos);
      if (u && pc::Cp437FromUnicode(MagazineLetter(*u))) continue;
      problems.push_back(Where(item, page) + (u ? ": \"" + std::string(row.substr(at, pos - at)) +
                                                      "\" is no character of code page 437"
                                                : ": a byte that is no UTF-8"));
    }
  }
}

class ArticleSetter {
 public:
  explicit ArticleSetter(int item) : item_(item), end_(LineEndOf(item)) {}

  SetArticle Set() {
    SetArticle article;
    const std::optional<std::string_view> source = DemoData(ArticleFileName(item_));
    if (!source) {
      article.problems.push_back("item " + std::to_string(item_) + ": no file " +
                                 ArticleFileName(item_));
      return article;
    }
    const std::string text = WithLineFeeds(*source);
    std::vector<std::vector<Line>> pages = WrittenPages(text);
    OpenWithTitle(pages.front());
    for (size_t p = 0; p < pages.size(); ++p) {
      article.pages.push_back(PageText(pages[p], p == 0));
      CheckLines(pages[p], p, article.problems);
    }
    MissingCharacters(item_, text, article.problems);
    CheckPages(article);
    return article;
  }

 private:
  // The title opens the first page on a line of its own. Before a long first line it ends with
  // LF alone, so that no CR comes before the greeting and a fresh reader wraps it.
  void OpenWithTitle(std::vector<Line>& firstPage) {
    longOpening_ = !firstPage.empty() && firstPage.front().kind == LineKind::kLong;
    firstPage.insert(firstPage.begin(), Line{TitleOf(item_)});
  }

  // A page after the first opens with a CR alone: turning a page clears the text band only from
  // its second line, so the first line stays as the first page drew it, the title, and the
  // page's own text starts below it.
  std::string PageText(const std::vector<Line>& lines, bool first) const {
    std::string text = first ? std::string() : std::string(kBelowTheTitle);
    for (size_t i = 0; i < lines.size(); ++i) {
      text += lines[i].text;
      text += first && i == 0 && longOpening_ ? std::string_view("\n") : end_;
    }
    return text;
  }

  void CheckLines(const std::vector<Line>& lines, size_t page,
                  std::vector<std::string>& problems) const {
    for (size_t i = 0; i < lines.size(); ++i) {
      const int columns = Columns(lines[i].text);
      if (lines[i].kind == LineKind::kText && columns > kTextColumns) {
        problems.push_back(Where(item_, page) + ", line " + std::to_string(i + 1) + ": " +
                           std::to_string(columns) + " columns; a line holds " +
                           std::to_string(kTextColumns));
      }
    }
  }

  void CheckPages(SetArticle& article) const {
    std::vector<std::string>& problems = article.problems;
    const int expected = CatalogueEntry(item_).pageCount;
    if (static_cast<int>(article.pages.size()) != expected) {
      problems.push_back("item " + std::to_string(item_) + ": " +
                         std::to_string(article.pages.size()) + " pages; the contents give it " +
                         std::to_string(expected) + " (a \"~~\" row starts the next page)");
    }
    int64_t stored = 0;
    for (size_t p = 0; p < article.pages.size(); ++p) {
      const std::string& page = article.pages[p];
      const auto size = static_cast<int32_t>(page.size()) + 1;
      stored += size;
      if (size < kShortestPage || size > kLongestPage) {
        problems.push_back(Where(item_, p) + ": " + Counted(size, "byte") +
                           " with its page break; a page takes " + std::to_string(kShortestPage) +
                           " to " + std::to_string(kLongestPage));
      }
      const bool fullOnPurpose = item_ == kMurphyItem && p == kMurphyFullPage;
      if (!fullOnPurpose && (FillsScreen(page, false) || FillsScreen(page, true))) {
        problems.push_back(Where(item_, p) + ": more lines than the screen's " +
                           std::to_string(kScreenLines));
      }
    }
    const int32_t planned = DemoArticlePlan(item_);
    if (stored != planned) {
      const int64_t off = stored - planned;
      problems.push_back("item " + std::to_string(item_) + ": " + Counted(stored, "byte") + ", " +
                         Counted(off < 0 ? -off : off, "byte") + (off < 0 ? " short of" : " over") +
                         " the " + std::to_string(planned) + " its pages are planned for");
    }
  }

  int item_;
  std::string_view end_;
  bool longOpening_ = false;
};

// Every article set, by item; read once per run, as the data do not change within one.
const std::map<int, SetArticle>& SetArticles() {
  static const std::map<int, SetArticle> kArticles = [] {
    std::map<int, SetArticle> articles;
    for (int item = 1; item <= kItemCount; ++item) {
      if (KindOf(item) == ItemKind::kArticle) articles.emplace(item, ArticleSetter(item).Set());
    }
    return articles;
  }();
  return kArticles;
}

LintReport LintDemoArticles() {
  std::vector<LintPage> pages;
  for (const auto& [item, article] : SetArticles()) {
    for (size_t p = 0; p < article.pages.size(); ++p) {
      pages.push_back({item, static_cast<int>(p + 1), article.pages[p]});
    }
  }
  return LintArticles(pages, kRefrains);
}

}  // namespace

int32_t DemoArticlePlan(int item) {
  if (item < 1 || item > kItemCount || KindOf(item) != ItemKind::kArticle) return 0;
  const std::vector<int32_t> sizes = PlannedPageSizes();
  const auto first = sizes.begin() + ArticleFirstPageIndex(item);
  return std::accumulate(first, first + CatalogueEntry(item).pageCount, int32_t{0});
}

std::vector<int32_t> DemoPageSizes() {
  std::vector<int32_t> sizes;
  for (const auto& [item, article] : SetArticles()) {
    for (const std::string& page : article.pages)
      sizes.push_back(static_cast<int32_t>(page.size()) + 1);
  }
  return sizes;
}

std::vector<std::string> DemoArticlePages(int item) {
  const auto found = SetArticles().find(item);
  return found == SetArticles().end() ? std::vector<std::string>{} : found->second.pages;
}

std::vector<DemoArticleCheck> CheckDemoArticles() {
  std::vector<DemoArticleCheck> checks;
  std::map<int, size_t> indexOf;
  for (const auto& [item, article] : SetArticles()) {
    int64_t stored = 0;
    for (const std::string& page : article.pages) stored += static_cast<int64_t>(page.size()) + 1;
    indexOf[item] = checks.size();
    checks.push_back({item, static_cast<int>(article.pages.size()), stored, article.problems});
  }
  for (LintProblem& problem : LintDemoArticles().problems) {
    checks[indexOf.at(problem.item)].problems.push_back(std::move(problem.message));
  }
  return checks;
}

DemoSentenceCount CountDemoSentences() {
  const LintReport report = LintDemoArticles();
  return {report.sentences, report.distinctSentences};
}

std::vector<std::string> DemoArticleDataProblems() {
  std::vector<std::string> problems;
  for (const EmbeddedFile& file : DemoDataFiles()) {
    if (!file.name.starts_with(kArticleFolder)) continue;
    const std::string problem = ArticleFileProblem(file.name);
    if (!problem.empty()) problems.push_back(std::string(file.name) + ": " + problem);
  }
  return problems;
}

}  // namespace tl2::kit
