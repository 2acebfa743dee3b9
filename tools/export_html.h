// Namespace: tl2::kit.
// The pages of a reading copy: a skeleton every page shares (masthead, navigation, button bar),
// the contents, an article's pages and the style sheet. Pure text in, HTML out; the export decides
// what exists and writes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "article_layout.h"

namespace tl2::kit {

// The colours of the magazine's 16-colour screen, "#rrggbb".
struct SiteColours {
  std::string background = "#000000";
  std::string text = "#30a0ec";    // entry 13
  std::string accent = "#c02000";  // entry 4
};

std::string StyleSheet(const SiteColours& colours);

// A link of the navigation; an empty href is left out.
struct NavLink {
  std::string href;
  std::string label;
  std::string rel;
};

struct PageFrame {
  std::string title;  // UTF-8, not escaped
  bool art = false;   // the masthead and the bar exist
  std::vector<NavLink> nav;
};

// The page around `body` (HTML).
std::string SitePage(const PageFrame& frame, const std::string& body);

// One line of the contents: the item, its line as the magazine draws it (code page 437) and
// where it leads (empty for a header or an item that could not be exported).
struct ContentsLine {
  int item = 0;
  bool header = false;
  std::string cp437;
  std::string href;
};
// The four pages of the contents, each with its two columns.
std::string ContentsBody(const std::vector<ContentsLine>& lines,
                         const std::vector<NavLink>& extras);

// A picture the reader puts over a page, as the export placed it.
struct PlacedPicture {
  std::string src;
  int x = 0, y = 0, width = 0, height = 0;  // screen pixels
};

struct ArticleView {
  int item = 0;
  std::string cp437Title;  // the contents line
  std::string textHref;    // the plain-text copy
  std::string downloadHtml;
  std::vector<LaidOutPage> pages;
  std::vector<std::vector<PlacedPicture>> pictures;  // per page
};
std::string ArticleBody(const ArticleView& view);

// The plain-text copy: each page's rows in UTF-8, pages parted by a form feed line.
std::string ArticleText(const std::vector<LaidOutPage>& pages);

// "0.1234" with at most four decimals and no trailing zeros: lengths in CSS, the same on every run.
std::string CssNumber(double value);

}  // namespace tl2::kit
