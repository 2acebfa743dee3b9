// The demo's article pages: the page sizes planned so that the layout's telling rows come out
// exact, the articles written for the reader of 1995, and the rest made from sentences of each
// rovat, all cut to those sizes. The text is Hungarian as the magazine's code page 437 can
// write it: ő and ű become ô and û, the capitals it lacks their nearest neighbours.
//
// The pages use the reader's rules on purpose: most articles end their lines with CR LF, RETEK's
// with CR alone; paragraphs open with a TAB; the greeting of the first article is one long line
// that a reader fresh from the start sees wrapped at 79 characters; the last page of the Murphy
// article is a line too long for the screen, as its last law says; and two pages leave room for
// the pictures the reader puts on them.
#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/catalogue_table.h"
#include "demo_data.h"
#include "demo_generators.h"
#include "platform/cp437.h"
#include "records/archive_layout.h"

namespace tl2::kit {

namespace {

// Items whose first page, page count and text length the layout fixes; the pages between them
// share the rest evenly.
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
constexpr int kOverfullLines = 30;
// A character the code page cannot write; the tests look for it.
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

// The title as a sentence names it: without the slashes and the full stop that end some titles.
std::string SubjectOf(int item) {
  std::string subject = TitleOf(item);
  while (!subject.empty() && (subject.back() == '/' || subject.back() == '.')) subject.pop_back();
  return subject;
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
// The texts, from the demo's data folder (its README tells a writer how they are written).
// articles/NNN.txt is the hand-written article of item NNN; articles/filler/ holds the sentences
// the other articles are made of: NNN-name.txt a pool for the rovat whose header is item NNN,
// openings.txt the first sentences, handles.txt the contributors a "%" names and syllables.txt
// what the names of modules are made of.

constexpr std::string_view kArticleFolder = "articles/";
constexpr std::string_view kFillerFolder = "articles/filler/";
constexpr std::string_view kTextExtension = ".txt";
constexpr std::string_view kOpeningsList = "openings.txt";
constexpr std::string_view kHandlesList = "handles.txt";
constexpr std::string_view kSyllablesList = "syllables.txt";
constexpr std::array<std::string_view, 3> kFillerLists = {kOpeningsList, kHandlesList,
                                                          kSyllablesList};

// The item of "NNN.txt" (when `suffixed`, of "NNN-anything.txt"); nullopt for any other name.
std::optional<int> NumberedName(std::string_view name, bool suffixed) {
  constexpr size_t kDigits = 3;
  if (name.size() < kDigits + kTextExtension.size() || !name.ends_with(kTextExtension))
    return std::nullopt;
  int number = 0;
  for (size_t i = 0; i < kDigits; ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    number = number * 10 + (name[i] - '0');
  }
  const std::string_view rest = name.substr(kDigits, name.size() - kDigits - kTextExtension.size());
  if (suffixed ? !rest.starts_with('-') : !rest.empty()) return std::nullopt;
  return number;
}

std::string ArticleFileName(int item) {
  std::string digits = std::to_string(item);
  digits.insert(0, 3 - std::min<size_t>(3, digits.size()), '0');
  return std::string(kArticleFolder) + digits + std::string(kTextExtension);
}

struct FillerPool {
  int header;
  std::vector<std::string> sentences;  // UTF-8
};

struct FillerTexts {
  std::vector<std::string> openings;   // UTF-8
  std::vector<std::string> handles;    // code page 437
  std::vector<std::string> syllables;  // code page 437
  std::vector<FillerPool> pools;       // by rising header
};

std::vector<std::string> MagazineLines(std::vector<std::string> utf8) {
  for (std::string& line : utf8) line = MagazineText(line);
  return utf8;
}

std::vector<std::string> FillerFileLines(std::string_view name) {
  return DemoTextLines(std::string(kFillerFolder) + std::string(name));
}

FillerTexts ReadFillerTexts() {
  FillerTexts texts;
  texts.openings = FillerFileLines(kOpeningsList);
  texts.handles = MagazineLines(FillerFileLines(kHandlesList));
  texts.syllables = MagazineLines(FillerFileLines(kSyllablesList));
  for (const std::string& name : DemoDataNamesIn(kFillerFolder)) {
    const std::optional<int> header = NumberedName(name, true);
    if (header) texts.pools.push_back({*header, FillerFileLines(name)});
  }
  return texts;
}

const FillerTexts& Filler() {
  static const FillerTexts kTexts = ReadFillerTexts();
  return kTexts;
}

// The sentences of the rovat the item stands in; a rovat without a pool of its own borrows the
// first one, the magazine's own.
const std::vector<std::string>& PoolOf(int item) {
  static const std::vector<std::string> kNoSentences;
  const std::vector<FillerPool>& pools = Filler().pools;
  int header = 0;
  for (int i = 1; i < item; ++i) {
    if (KindOf(i) == ItemKind::kHeader) header = i;
  }
  for (const FillerPool& pool : pools) {
    if (pool.header == header) return pool.sentences;
  }
  return pools.empty() ? kNoSentences : pools.front().sentences;
}

std::string WrittenSource(int item) {
  return DemoText(ArticleFileName(item));
}

bool HasWrittenSource(int item) {
  return DemoData(ArticleFileName(item)).has_value();
}

// What is wrong with one file of the articles' folders; empty when it is fine.
std::string ArticleFileProblem(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  if (path.starts_with(kFillerFolder) && path.find('/', kFillerFolder.size()) == path.npos) {
    if (std::find(kFillerLists.begin(), kFillerLists.end(), name) != kFillerLists.end()) return {};
    const std::optional<int> header = NumberedName(name, true);
    if (!header) return "neither a list of the filler nor a pool named NNN-name.txt";
    if (*header < 1 || *header > kItemCount || KindOf(*header) != ItemKind::kHeader)
      return "item " + std::to_string(*header) + " is no rovat header";
    if (DemoTextLines(path).empty()) return "holds no sentence";
    return {};
  }
  if (path.find('/', kArticleFolder.size()) != path.npos) return "no file the articles use";
  const std::optional<int> item = NumberedName(name, false);
  if (!item) return "not named NNN.txt after an article's item";
  if (*item < 1 || *item > kItemCount || KindOf(*item) != ItemKind::kArticle)
    return "item " + std::to_string(*item) + " is no article";
  return {};
}

// The lines of a hand-written article, after the markup of its source, one source line each: a
// plain line is a paragraph that is wrapped to the page width; "=" starts a line kept as it is;
// ">" starts a line kept as it is even beyond the reader's 79 characters; "~~" starts the next
// page; an empty line stays empty.
std::deque<Line> WrittenLines(std::string_view source) {
  std::deque<Line> lines;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    const std::string_view row = source.substr(start, end - start);
    start = end + 1;
    if (row == "~~") {
      lines.push_back({{}, LineKind::kPageBreak});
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
  return lines;
}

// Endless paragraphs about one article's subject; the choices depend only on the item, so the
// same article always reads the same. An article that goes on from written text needs no
// opening sentence.
class FillerLines {
 public:
  FillerLines(int item, std::string subject, bool opening)
      : subject_(std::move(subject)),
        filler_(Filler()),
        pool_(PoolOf(item)),
        state_(static_cast<uint32_t>(item) * 7919u),
        opening_(opening) {}

  const Line& Peek() {
    if (lines_.empty()) Paragraph();
    return lines_.front();
  }
  void Pop() {
    if (!lines_.empty()) lines_.pop_front();
  }

 private:
  uint32_t Random(size_t below) {
    state_ = state_ * 1'103'515'245u + 12'345u;
    return (state_ >> 16) % static_cast<uint32_t>(below);
  }

  // One of `choices` at random; nothing from an empty list.
  std::string Pick(const std::vector<std::string>& choices) {
    return choices.empty() ? std::string{} : choices[Random(choices.size())];
  }

  // Each sentence of the pool once, in an order of its own, before any comes again.
  size_t NextInBag() {
    if (bag_.empty()) {
      for (size_t i = 0; i < pool_.size(); ++i) bag_.push_back(i);
      for (size_t i = bag_.size(); i > 1; --i) std::swap(bag_[i - 1], bag_[Random(i)]);
      if (bag_.size() > 1 && bag_.back() == last_) std::swap(bag_.front(), bag_.back());
    }
    last_ = bag_.back();
    bag_.pop_back();
    return last_;
  }

  std::string ModuleName() {
    std::string name;
    const uint32_t syllables = 2 + Random(3);
    for (uint32_t i = 0; i < syllables; ++i) name += Pick(filler_.syllables);
    return name + ".MOD";
  }

  std::string Sentence(std::string_view utf8) {
    std::string text = MagazineText(utf8);
    for (size_t at = text.find_first_of("@#%"); at != std::string::npos;
         at = text.find_first_of("@#%", at)) {
      const char mark = text[at];
      const std::string with = mark == '@'   ? subject_
                               : mark == '#' ? ModuleName()
                                             : Pick(filler_.handles);
      text.replace(at, 1, with);
      at += with.size();
    }
    return text;
  }

  void Paragraph() {
    std::string paragraph = "\t";
    if (opening_) paragraph += Sentence(Pick(filler_.openings));
    opening_ = false;
    const uint32_t sentences = 2 + Random(3);
    for (uint32_t i = 0; i < sentences && !pool_.empty(); ++i) {
      if (paragraph.size() > 1) paragraph += ' ';
      paragraph += Sentence(pool_[NextInBag()]);
    }
    for (std::string& line : WrapParagraph(paragraph)) lines_.push_back({line});
  }

  std::string subject_;
  const FillerTexts& filler_;
  const std::vector<std::string>& pool_;
  uint32_t state_;
  bool opening_;
  std::vector<size_t> bag_;
  size_t last_ = ~size_t{0};
  std::deque<Line> lines_;
};

// One page of lines, each with its own line end.
struct PageLines {
  std::vector<std::string> texts;
  std::vector<std::string_view> ends;
  int32_t bytes = 0;

  void Add(std::string text, std::string_view end) {
    bytes += static_cast<int32_t>(text.size() + end.size());
    texts.push_back(std::move(text));
    ends.push_back(end);
  }
};

int PaddingRoom(const std::string& line) {
  return std::max(0, kTextColumns - Columns(line));
}

// Fills the page to exactly `budget` bytes with trailing spaces, which the reader draws as
// nothing, and with empty lines where the text leaves too few lines to hold them.
void PadPage(PageLines& page, int32_t budget, std::string_view end, int maxLines) {
  auto room = [&page] {
    int total = 0;
    for (const std::string& text : page.texts) total += PaddingRoom(text);
    return total;
  };
  while (room() < budget - page.bytes && static_cast<int>(page.texts.size()) < maxLines &&
         budget - page.bytes >= static_cast<int32_t>(end.size())) {
    page.Add({}, end);
  }
  for (size_t i = page.texts.size(); i-- > 0 && page.bytes < budget;) {
    const int add = std::min(PaddingRoom(page.texts[i]), budget - page.bytes);
    page.texts[i].append(static_cast<size_t>(add), ' ');
    page.bytes += add;
  }
  if (page.texts.empty()) page.Add({}, {});
  page.texts.back().append(static_cast<size_t>(std::max(0, budget - page.bytes)), ' ');
  page.bytes = std::max(page.bytes, budget);
}

class ArticleWriter {
 public:
  explicit ArticleWriter(int item)
      : item_(item),
        end_(LineEndOf(item)),
        written_(WrittenLines(WrittenSource(item))),
        filler_(item, SubjectOf(item), written_.empty()) {
    // A long first line gets its title ended by LF alone, so that no CR comes before it.
    const bool longOpening = !written_.empty() && written_.front().kind == LineKind::kLong;
    titleEnd_ = longOpening ? "\n" : end_;
  }

  std::string Page(int page, int32_t budget) {
    const int maxLines =
        item_ == kMurphyItem && page == kMurphyFullPage ? kOverfullLines : kScreenLines;
    PageLines lines;
    if (page == 0) lines.Add(TitleOf(item_), titleEnd_);
    // Filler starts on a page of its own: a written article ends where its author stopped.
    const bool fromWritten = !written_.empty();
    while (static_cast<int>(lines.texts.size()) < maxLines) {
      if (fromWritten && written_.empty()) break;
      Line next = fromWritten ? written_.front() : filler_.Peek();
      if (next.kind == LineKind::kPageBreak) {
        written_.pop_front();
        if (lines.texts.size() > (page == 0 ? 1u : 0u)) break;
        continue;
      }
      if (lines.bytes + static_cast<int32_t>(next.text.size() + end_.size()) > budget) break;
      lines.Add(std::move(next.text), end_);
      fromWritten ? written_.pop_front() : filler_.Pop();
    }
    PadPage(lines, budget, end_, maxLines);
    std::string text;
    for (size_t i = 0; i < lines.texts.size(); ++i)
      text += lines.texts[i] + std::string(lines.ends[i]);
    return text.substr(0, static_cast<size_t>(budget));
  }

  // Written lines that found no page: none, or the article's text is too long for its pages.
  size_t Unplaced() const { return written_.size(); }

 private:
  int item_;
  std::string_view end_;
  std::string_view titleEnd_;
  std::deque<Line> written_;
  FillerLines filler_;
};

}  // namespace

std::vector<int32_t> DemoPageSizes() {
  std::vector<int32_t> sizes;
  const std::vector<Anchor> anchors = PageAnchors();
  for (size_t i = 0; i + 1 < anchors.size(); ++i) {
    const int pages = anchors[i + 1].page - anchors[i].page;
    const int32_t bytes = anchors[i + 1].offset - anchors[i].offset;
    for (int p = 0; p < pages; ++p) sizes.push_back(bytes / pages + (p < bytes % pages ? 1 : 0));
  }
  return sizes;
}

std::vector<std::string> DemoArticlePages(int item) {
  if (item < 1 || item > kItemCount || KindOf(item) != ItemKind::kArticle) return {};
  const int32_t firstPage = ArticleFirstPageIndex(item);
  const std::vector<int32_t> sizes = DemoPageSizes();
  ArticleWriter writer(item);
  std::vector<std::string> pages;
  for (int p = 0; p < CatalogueEntry(item).pageCount; ++p) {
    const size_t index = static_cast<size_t>(firstPage + p);
    if (index >= sizes.size()) break;
    pages.push_back(writer.Page(p, sizes[index] - 1));
  }
  return pages;
}

std::vector<int> DemoArticlesCutShort() {
  std::vector<int> items;
  for (int item = 1; item <= kItemCount; ++item) {
    if (KindOf(item) != ItemKind::kArticle || !HasWrittenSource(item)) continue;
    ArticleWriter writer(item);
    const int32_t firstPage = ArticleFirstPageIndex(item);
    const std::vector<int32_t> sizes = DemoPageSizes();
    for (int p = 0; p < CatalogueEntry(item).pageCount; ++p) {
      writer.Page(p, sizes[static_cast<size_t>(firstPage + p)] - 1);
    }
    if (writer.Unplaced() > 0) items.push_back(item);
  }
  return items;
}

std::vector<std::string> DemoArticleDataProblems() {
  std::vector<std::string> problems;
  for (const EmbeddedFile& file : DemoDataFiles()) {
    if (!file.name.starts_with(kArticleFolder)) continue;
    const std::string problem = ArticleFileProblem(file.name);
    if (!problem.empty()) problems.push_back(std::string(file.name) + ": " + problem);
  }
  for (std::string_view list : kFillerLists) {
    if (FillerFileLines(list).empty())
      problems.push_back(std::string(kFillerFolder) + std::string(list) + ": missing or empty");
  }
  if (Filler().pools.empty()) problems.push_back(std::string(kFillerFolder) + ": no pool");
  return problems;
}

}  // namespace tl2::kit
