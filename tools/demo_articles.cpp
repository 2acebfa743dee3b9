// The demo's article pages: the page sizes planned so that the layout's telling rows come out
// exact, and readable filler text about each article's subject cut to those sizes.
#include <algorithm>
#include <array>

#include "archive/archive_layout.h"
#include "archive/catalogue_table.h"
#include "demo_generators.h"
#include "platform/cp437.h"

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

constexpr int kLineWidth = 78;
constexpr int kLineEnd = 2;  // CR LF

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

// The subject sentences; "@" stands for the article's title.
constexpr std::array<std::string_view, 4> kOpenings = {
    "Ebben az írásban a(z) @ kerül sorra, ahogy mi látjuk.",
    "Sokan kérdezték, mi is az a @, hát most elmondjuk.",
    "A @ témájáról régóta szerettünk volna írni nektek.",
    "Lássuk hát, mit tudunk a(z) @ ügyérôl!",
};

constexpr std::array<std::string_view, 16> kSentences = {
    "A gép bekapcsolása után a képernyôn megjelenik a jól ismert villogó kurzor.",
    "Aki türelmes, az a floppy lemezek világában is sokra viheti.",
    "A szerkesztôség minden tagja éjszakákat töltött a billentyûzet elôtt.",
    "Egy jó program rövid, gyors és nem kér több memóriát, mint amennyi kell.",
    "Az olvasók leveleit mindig szívesen fogadjuk, írjatok nekünk bátran.",
    "A hangkártya nélküli gép is tud zenélni, ha a programozó ügyes.",
    "Sok múlik azon, hogy ki milyen türelemmel olvassa a kézikönyvet.",
    "A következô számban folytatjuk, addig is jó szórakozást kívánunk.",
    "Érdemes minden fontos fájlról biztonsági másolatot készíteni.",
    "A modem sípolása sokaknak zene füleinek, másoknak csak zaj.",
    "Néha egyetlen jól megírt sor többet ér, mint egy egész lemez.",
    "Az assembly nyelv nem harap, csak egy kicsit türelmetlen.",
    "A játékok világa minden évben újabb meglepetéseket tartogat.",
    "Ha valami nem mûködik, elôször mindig a kábelt nézzük meg.",
    "Kérdéseiteket a magazin címére várjuk, a válasz sem marad el.",
    "Ez az oldal még csak vázlat, a végleges szöveg hamarosan érkezik.",
};

std::string TitleOf(int item) {
  std::string line = Cp437FromTableText(CatalogueEntry(item).title);
  constexpr size_t kTitleColumns = 25;
  line = line.substr(0, std::min(line.size(), kTitleColumns));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// An endless stream of filler words about one subject; the choice depends only on the item and
// the page, so the same page always reads the same.
class FillerWords {
 public:
  FillerWords(const std::string& title, int item, int page)
      : title_(title), state_(static_cast<uint32_t>(item * 1009 + page * 97 + 1)) {
    Load(kOpenings[Next() % kOpenings.size()]);
  }

  std::string Word() {
    if (position_ >= words_.size()) Load(kSentences[Next() % kSentences.size()]);
    return words_[position_++];
  }

 private:
  uint32_t Next() {
    state_ = state_ * 1'103'515'245u + 12'345u;
    return state_ >> 16;
  }

  void Load(std::string_view utf8) {
    words_.clear();
    position_ = 0;
    std::string text = pc::Cp437FromUtf8(utf8);
    const size_t at = text.find('@');
    if (at != std::string::npos) text.replace(at, 1, title_);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      if (end > start) words_.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }

  std::string title_;
  uint32_t state_;
  std::vector<std::string> words_;
  size_t position_ = 0;
};

// Line lengths (without CR LF) that fill exactly `bytes`, as even as possible.
std::vector<int> PlanLines(int bytes) {
  const int perLine = kLineWidth + kLineEnd;
  const int count = std::max(1, (bytes + perLine - 1) / perLine);
  std::vector<int> lines(count, bytes / count - kLineEnd);
  for (int i = 0; i < bytes % count; ++i) ++lines[i];
  return lines;
}

std::string FillLine(FillerWords& words, std::string& pending, int length) {
  std::string line;
  for (;;) {
    if (pending.empty()) pending = words.Word();
    const size_t needed = line.size() + (line.empty() ? 0 : 1) + pending.size();
    if (needed > static_cast<size_t>(length)) break;
    if (!line.empty()) line += ' ';
    line += pending;
    pending.clear();
  }
  line.resize(length, ' ');
  return line;
}

std::string PageText(int item, int page, int32_t textBytes) {
  const std::string title = TitleOf(item);
  FillerWords words(title, item, page);
  std::string pending;
  std::string text;
  const std::vector<int> lines = PlanLines(textBytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (page == 0 && i == 0) {  // the title heads the first page
      std::string head = title.substr(0, std::min<size_t>(title.size(), lines[i]));
      head.resize(lines[i], ' ');
      text += head;
    } else {
      text += FillLine(words, pending, lines[i]);
    }
    text += "\r\n";
  }
  return text;
}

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
  int firstPage = 0;
  for (int n = 1; n < item; ++n) {
    if (KindOf(n) == ItemKind::kArticle) firstPage += CatalogueEntry(n).pageCount;
  }
  const std::vector<int32_t> sizes = DemoPageSizes();
  std::vector<std::string> pages;
  for (int p = 0; p < CatalogueEntry(item).pageCount; ++p) {
    const size_t index = static_cast<size_t>(firstPage + p);
    if (index >= sizes.size()) break;
    pages.push_back(PageText(item, p, sizes[index] - 1));
  }
  return pages;
}

}  // namespace tl2::kit
