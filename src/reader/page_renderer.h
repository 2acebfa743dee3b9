// Drawing one article page while its stored bytes are read: the layout of every text code, the
// page header drawn when the page break is read, and the two pictures that belong to particular
// pages.
#pragma once

#include <cstdint>
#include <span>

#include "reader/page_layout.h"
#include "records/reader_state.h"
#include "toolkit/button_bar.h"

namespace tl2 {

inline constexpr int16_t kHeaderRow = 120;
inline constexpr int16_t kTitleX = 0;
inline constexpr int16_t kPageCountX = 508;      // a page count below 10
inline constexpr int16_t kWidePageCountX = 500;  // 10 or more, so that both end before the "/"
inline constexpr int16_t kSeparatorX = 516;
inline constexpr int16_t kPageNumberX = 524;
inline constexpr int16_t kCounterClearX1 = 508;
inline constexpr int16_t kCounterClearY1 = 120;
inline constexpr int16_t kCounterClearX2 = 540;
inline constexpr int16_t kCounterClearY2 = 132;

// A picture the reader puts over one page of one article, after that page's text.
struct PagePicture {
  int32_t item;
  uint8_t pageIndex;
  Sprite sprite;
  int16_t x;
  int16_t y;
};
std::span<const PagePicture> PagePictures();

enum class PageResult : uint8_t { PageEnded, PageFull };

// Draws from the content file's current position. PageEnded: the page break was read, the header
// and the page's picture are drawn and the file stands right after the break. PageFull: a line
// ended at or below the bottom limit (or the page cannot be read any further); no header is drawn
// and the file stands at the first unread byte.
PageResult RenderPage(ReaderState& reader);

// The article's title and the page counter "count/number"; sets HeaderShown and leaves the text
// colour set.
void DrawPageHeader(const ReaderState& reader);

// The bytes of the article's own pages in the content file, [begin, end): the only bytes the
// reader reads. Empty when the article's first page slot is not in the page table.
struct ArticleSpan {
  int32_t begin = 0;
  int32_t end = 0;
};
ArticleSpan ArticlePages(const ReaderState& reader);

}  // namespace tl2
