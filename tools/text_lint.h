// Namespace: tl2::kit.
// The content lint of a magazine's articles: what a reader notices before any layout rule, a
// sentence met a second time and lines that end in a run of spaces.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tl2::kit {

// One page of an article as the magazine stores it (code page 437, without its page break).
struct LintPage {
  int item;
  int page;  // 1 for the article's first page
  std::string_view text;
};

// Sentences this long or shorter may stand more than once ("Folytatjuk!").
constexpr size_t kShortSentence = 30;

struct LintProblem {
  int item;
  int page;
  std::string message;  // "item 57, page 2: ...", UTF-8
};

struct LintReport {
  std::vector<LintProblem> problems;  // in page order
  size_t sentences = 0;               // sentences longer than kShortSentence
  size_t distinctSentences = 0;
};

// Lints the pages of every article in the order they are given. A sentence runs up to a full
// stop, question or exclamation mark followed by a blank or the end of the article; line ends
// and TABs count as blanks. `refrains` are sentences that may come again on purpose.
LintReport LintArticles(std::span<const LintPage> pages, std::span<const std::string> refrains);

}  // namespace tl2::kit
