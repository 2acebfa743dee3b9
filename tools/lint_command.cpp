// `tl2kit lint FILE`: the content lint of a magazine's articles, read from its content file as
// the reader reads them: a sentence longer than 30 characters that stands twice, a line that
// ends in more than one space.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "archive/catalogue_table.h"
#include "archive/text_encoding.h"
#include "content_verify.h"
#include "kit_commands.h"
#include "kit_file_io.h"
#include "records/archive_layout.h"
#include "text_lint.h"

namespace tl2::kit {

namespace {

struct LintOptions {
  std::string file;
  std::vector<std::string> refrains;  // UTF-8 as given
};

// Every article page of the file, decoded, without its page break.
bool ReadArticlePages(const std::vector<uint8_t>& bytes, std::vector<std::string>& texts,
                      std::vector<LintPage>& pages, std::string& error) {
  std::vector<int32_t> starts;
  if (!ReadPageStarts(bytes, starts, error)) return false;
  for (int item = 1; item <= kItemCount; ++item) {
    if (KindOf(item) != ItemKind::kArticle) continue;
    const int32_t first = ArticleFirstPageIndex(item);
    for (int p = 0; p < CatalogueEntry(item).pageCount; ++p) {
      std::string& text = texts.emplace_back();
      for (int32_t at = starts[first + p]; at < starts[first + p + 1]; ++at) {
        const uint8_t plain = DecodeStoredByte(bytes[static_cast<size_t>(at)]);
        if (plain != kPageBreak) text.push_back(static_cast<char>(plain));
      }
    }
  }
  // The views are taken once every text is in place.
  size_t index = 0;
  for (int item = 1; item <= kItemCount; ++item) {
    if (KindOf(item) != ItemKind::kArticle) continue;
    for (int p = 0; p < CatalogueEntry(item).pageCount; ++p) {
      pages.push_back({item, p + 1, texts[index++]});
    }
  }
  return true;
}

int Lint(const LintOptions& options) {
  std::vector<uint8_t> bytes;
  std::string error;
  std::vector<std::string> texts;
  std::vector<LintPage> pages;
  if (!ReadWholeFile(options.file, bytes, error) || !ReadArticlePages(bytes, texts, pages, error)) {
    std::cerr << "tl2kit lint: " << options.file << ": " << error << '\n';
    return 1;
  }
  std::vector<std::string> refrains;
  for (const std::string& refrain : options.refrains)
    refrains.push_back(Cp437FromTableText(refrain));
  const LintReport report = LintArticles(pages, refrains);
  for (const LintProblem& problem : report.problems) std::cout << problem.message << '\n';
  std::cout << (report.problems.empty() ? "ok: " : "") << report.sentences
            << " sentences longer than " << kShortSentence << " characters, "
            << report.distinctSentences << " distinct";
  if (!report.problems.empty()) std::cout << "; " << report.problems.size() << " problems";
  std::cout << '\n';
  return report.problems.empty() ? 0 : 1;
}

}  // namespace

void AddLintCommand(CLI::App& kit, int& exitCode) {
  auto options = std::make_shared<LintOptions>();
  CLI::App* lint = kit.add_subcommand(
      "lint", "Lint the articles of a content file: sentences that stand twice, trailing spaces");
  lint->add_option("FILE", options->file, "The content file")->type_name("FILE")->required();
  lint->add_option("--refrain", options->refrains,
                   "A sentence that may stand more than once (UTF-8; may be given again)")
      ->type_name("TEXT");
  lint->callback([options, &exitCode] { exitCode = Lint(*options); });
}

}  // namespace tl2::kit
