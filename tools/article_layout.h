// Namespace: tl2::kit.
// An article's stored pages laid out by the reader's own layout step, as text rows: what the
// reader draws on each page, and the rest of a page that runs past the screen's last line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tl2::kit {

// Rows 0..22 are the screen's lines (pen rows 130..394); a page too long for the screen goes on
// below them.
inline constexpr int kScreenRows = 23;
inline constexpr int kScreenColumns = 80;

struct LaidOutPage {
  // One code page 437 string per pen row from the top: each character in its column, the columns
  // a TAB skips as spaces, the blanks at a row's end and the empty rows at the page's end left off.
  std::vector<std::string> rows;
  bool ended = false;  // the page break was read
};

// Lays out the pages of article `item` from the content file's `bytes`, each from its own first
// byte as the reader draws a page it opens or turns back to, the article read as the first of a
// run (no CR met before it). `pageStarts` are the file's 567 page starts. Pages that do not end in
// their page break, or hold one before their end, are named in `problems`.
std::vector<LaidOutPage> LayOutArticle(const std::vector<uint8_t>& bytes,
                                       const std::vector<int32_t>& pageStarts, int item,
                                       std::vector<std::string>& problems);

}  // namespace tl2::kit
