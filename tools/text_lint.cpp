#include "text_lint.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/cp437.h"

namespace tl2::kit {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool EndsSentence(char c) {
  return c == '.' || c == '!' || c == '?';
}
// What may follow a sentence's last mark and still belong to it: more marks, a closing quote.
bool ClosesSentence(char c) {
  return EndsSentence(c) || c == '"' || c == '\'' || c == ')';
}

// One article's text with every run of blanks made one space, and the page of every byte.
struct ArticleText {
  int item = 0;
  std::string text;
  std::vector<int> pageOf;

  void Add(char c, int page) {
    if (IsBlank(c)) {
      if (text.empty() || text.back() == ' ') return;
      c = ' ';
    }
    text.push_back(c);
    pageOf.push_back(page);
  }
};

std::string Where(int item, int page) {
  return "item " + std::to_string(item) + ", page " + std::to_string(page);
}

struct SentenceSeen {
  int item;
  int page;
};

class Linter {
 public:
  explicit Linter(std::span<const std::string> refrains) : refrains_(refrains) {}

  void Article(const ArticleText& article) {
    const std::string& text = article.text;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && !EndsSentence(text[i])) continue;
      size_t end = i;
      while (end < text.size() && ClosesSentence(text[end])) ++end;
      if (end < text.size() && text[end] != ' ') continue;
      while (start < end && text[start] == ' ') ++start;
      if (start < end)
        Sentence(text.substr(start, end - start), article.item, article.pageOf[start]);
      start = end;
      i = end;
    }
  }

  void Lines(const LintPage& page) {
    int line = 1;
    size_t spaces = 0;
    auto lineEnd = [&] {
      if (spaces > 1) {
        findings_.push_back({page.item, page.page,
                             Where(page.item, page.page) + ", line " + std::to_string(line) +
                                 ": ends in " + std::to_string(spaces) + " spaces"});
      }
      spaces = 0;
      ++line;
    };
    for (size_t i = 0; i < page.text.size(); ++i) {
      const char c = page.text[i];
      if (c == '\r' || c == '\n') {
        lineEnd();
        if (c == '\r' && i + 1 < page.text.size() && page.text[i + 1] == '\n') ++i;
      } else {
        spaces = c == ' ' ? spaces + 1 : 0;
      }
    }
    if (spaces > 0) lineEnd();
  }

  LintReport Report() {
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const LintProblem& a, const LintProblem& b) {
                       return std::tie(a.item, a.page) < std::tie(b.item, b.page);
                     });
    LintReport report;
    report.problems = std::move(findings_);
    report.sentences = sentences_;
    report.distinctSentences = seen_.size();
    return report;
  }

 private:
  void Sentence(const std::string& sentence, int item, int page) {
    if (sentence.size() <= kShortSentence) return;
    ++sentences_;
    const auto [first, isNew] = seen_.try_emplace(sentence, SentenceSeen{item, page});
    if (isNew || std::find(refrains_.begin(), refrains_.end(), sentence) != refrains_.end()) {
      return;
    }
    findings_.push_back({item, page,
                         Where(item, page) + ": \"" + pc::Utf8FromCp437(sentence) +
                             "\" stands also in " + Where(first->second.item, first->second.page)});
  }

  std::span<const std::string> refrains_;
  std::map<std::string, SentenceSeen> seen_;
  std::vector<LintProblem> findings_;
  size_t sentences_ = 0;
};

}  // namespace

LintReport LintArticles(std::span<const LintPage> pages, std::span<const std::string> refrains) {
  Linter linter(refrains);
  ArticleText article;
  auto finishArticle = [&] {
    if (!article.text.empty()) linter.Article(article);
    article = ArticleText{};
  };
  for (const LintPage& page : pages) {
    if (page.item != article.item) finishArticle();
    article.item = page.item;
    for (char c : page.text) article.Add(c, page.page);
    article.Add(' ', page.page);  // the page break is a blank between two pages' words
    linter.Lines(page);
  }
  finishArticle();
  return linter.Report();
}

}  // namespace tl2::kit
