#include "article_layout.h"

#include <algorithm>

#include "archive/catalogue_table.h"
#include "archive/text_encoding.h"
#include "reader/page_layout.h"
#include "records/archive_layout.h"

namespace tl2::kit {
namespace {

constexpr char kBlank = ' ';

void PutCell(std::vector<std::string>& rows, const LayoutStep& step, uint8_t code) {
  const auto row = static_cast<size_t>(std::max(0, (step.y - kLayoutHomeY) / kLinePitch));
  const auto column = static_cast<size_t>(std::max(0, step.x / kCharAdvance));
  if (rows.size() <= row) rows.resize(row + 1);
  std::string& line = rows[row];
  if (line.size() <= column) line.resize(column + 1, kBlank);
  line[column] = static_cast<char>(code);
}

void TrimBlanks(std::vector<std::string>& rows) {
  for (std::string& row : rows) row.erase(row.find_last_not_of(kBlank) + 1);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
}

std::string Where(int item, size_t page) {
  return "item " + std::to_string(item) + ", page " + std::to_string(page + 1);
}

// The page's text from `begin` up to its page break or `end`; the layout goes on past the screen.
LaidOutPage LayOutPage(const std::vector<uint8_t>& bytes, size_t begin, size_t end,
                       TextLayout& layout, size_t& read) {
  LaidOutPage page;
  layout.penX = kLayoutHomeX;
  layout.penY = kLayoutHomeY;
  StartPageLayout(layout);
  size_t at = begin;
  while (at < end) {
    const uint8_t code = DecodeStoredByte(bytes[at++]);
    const LayoutStep step = LayOutCode(code, layout, kNoBottomLimit);
    if (step.character) PutCell(page.rows, step, code);
    if (step.end == LayoutEnd::kBreak) {
      page.ended = true;
      break;
    }
    if (step.end == LayoutEnd::kFull) break;
  }
  read = at - begin;
  TrimBlanks(page.rows);
  return page;
}

}  // namespace

std::vector<LaidOutPage> LayOutArticle(const std::vector<uint8_t>& bytes,
                                       const std::vector<int32_t>& pageStarts, int item,
                                       std::vector<std::string>& problems) {
  std::vector<LaidOutPage> pages;
  const int32_t first = ArticleFirstPageIndex(item);
  const int32_t count = CatalogueEntry(item).pageCount;
  if (first < 0 || pageStarts.size() != static_cast<size_t>(kPageCount + 1)) return pages;
  TextLayout layout;
  for (int32_t p = 0; p < count && first + p < kPageCount; ++p) {
    const auto begin = static_cast<size_t>(pageStarts[static_cast<size_t>(first + p)]);
    const auto end =
        std::min(bytes.size(), static_cast<size_t>(pageStarts[static_cast<size_t>(first + p + 1)]));
    size_t read = 0;
    pages.push_back(LayOutPage(bytes, begin, std::max(begin, end), layout, read));
    const size_t length = end > begin ? end - begin : 0;
    if (!pages.back().ended) {
      problems.push_back(Where(item, static_cast<size_t>(p)) + ": no page break at its end");
    } else if (read != length) {
      problems.push_back(Where(item, static_cast<size_t>(p)) + ": a page break " +
                         std::to_string(length - read) + " bytes before its end");
    }
  }
  return pages;
}

}  // namespace tl2::kit
