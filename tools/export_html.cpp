#include "export_html.h"

#include <algorithm>
#include <cstdio>

#include "reader/page_layout.h"
#include "reading_text.h"

namespace tl2::kit {
namespace {

constexpr int kContentsPages = 4;
constexpr int kColumnRows = 23;
constexpr int kPageItems = 2 * kColumnRows;
constexpr double kLineHeight = 1.25;  // em per text row: the screen's 12-pixel pitch

std::string Text(std::string_view cp437) {
  return HtmlEscaped(ReadingText(cp437));
}

std::string TrimmedTitle(std::string_view cp437) {
  std::string title = ReadingText(cp437);
  title.erase(title.find_last_not_of(' ') + 1);
  return title;
}

std::string Nav(const std::vector<NavLink>& links) {
  std::string out = "<nav lang=\"en\">";
  bool first = true;
  for (const NavLink& link : links) {
    if (link.href.empty()) continue;
    if (!first) out += " · ";
    first = false;
    out += "<a href=\"" + HtmlEscaped(link.href) + "\"";
    if (!link.rel.empty()) out += " rel=\"" + link.rel + "\"";
    out += ">" + HtmlEscaped(link.label) + "</a>";
  }
  return out + "</nav>\n";
}

std::string ContentsColumn(const std::vector<ContentsLine>& lines, size_t first, size_t end) {
  std::string out = "<div class=\"column\">\n";
  for (size_t i = first; i < end && i < lines.size(); ++i) {
    const ContentsLine& line = lines[i];
    const std::string id = "item-" + std::to_string(line.item);
    if (line.header) {
      out += "<h2 class=\"line\" id=\"" + id + "\">" + Text(line.cp437) + "</h2>\n";
    } else if (line.href.empty()) {
      out += "<span class=\"line\" id=\"" + id + "\">" + Text(line.cp437) + "</span>\n";
    } else {
      out += "<a class=\"line\" id=\"" + id + "\" href=\"" + HtmlEscaped(line.href) + "\">" +
             Text(line.cp437) + "</a>\n";
    }
  }
  return out + "</div>\n";
}

std::string PageCounter(size_t count, size_t number) {
  return "<span class=\"counter\">" + std::to_string(count) + "<span class=\"accent\">/</span>" +
         std::to_string(number) + "</span>";
}

std::string Placed(const PlacedPicture& picture) {
  const double left = static_cast<double>(picture.x) / kCharAdvance;
  const double top = static_cast<double>(picture.y - kLayoutHomeY) / kLinePitch * kLineHeight;
  const double width = static_cast<double>(picture.width) / kCharAdvance;
  const double height = static_cast<double>(picture.height) / kLinePitch * kLineHeight;
  return "<img class=\"over\" src=\"" + HtmlEscaped(picture.src) + "\" alt=\"\" width=\"" +
         std::to_string(picture.width) + "\" height=\"" + std::to_string(picture.height) +
         "\" style=\"left:" + CssNumber(left) + "ch;top:" + CssNumber(top) +
         "em;width:" + CssNumber(width) + "ch;height:" + CssNumber(height) + "em\">";
}

std::string Rows(const std::vector<std::string>& rows, size_t first, size_t end) {
  std::string out;
  for (size_t r = first; r < end && r < rows.size(); ++r) {
    if (r > first) out += '\n';
    out += Text(rows[r]);
  }
  return out;
}

std::string ArticlePage(const ArticleView& view, size_t p) {
  const LaidOutPage& page = view.pages[p];
  const size_t shown = std::min(page.rows.size(), static_cast<size_t>(kScreenRows));
  std::string out = "<section class=\"page\" id=\"page-" + std::to_string(p + 1) + "\">\n";
  out += "<div class=\"head\"><span class=\"accent\">" + Text(view.cp437Title) + "</span>" +
         PageCounter(view.pages.size(), p + 1) + "</div>\n";
  out += "<pre class=\"text\">" + Rows(page.rows, 0, shown);
  if (p < view.pictures.size()) {
    for (const PlacedPicture& picture : view.pictures[p]) out += Placed(picture);
  }
  out += "</pre>\n";
  if (page.rows.size() > shown) {
    out +=
        "<p class=\"note\" lang=\"en\">The screen ends here; the magazine shows the rest of "
        "this page when it is turned:</p>\n<pre class=\"text\">" +
        Rows(page.rows, shown, page.rows.size()) + "</pre>\n";
  }
  return out + "</section>\n";
}

}  // namespace

std::string CssNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  std::string out = text;
  out.erase(out.find_last_not_of('0') + 1);
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

std::string StyleSheet(const SiteColours& colours) {
  return "html { background: " + colours.background + "; color: " + colours.text +
         "; }\n"
         "body { margin: 0 auto; padding: 0 0.5rem; max-width: 80ch;\n"
         "  font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", monospace;\n"
         "  font-size: clamp(12px, 1.95vw, 20px); line-height: 1.25; }\n"
         "a { color: inherit; }\n"
         ".accent, h1, h2 { color: " +
         colours.accent +
         "; font-size: 1em; font-weight: normal; margin: 0; }\n"
         "h1 { margin: 0.5em 0; }\n"
         "img.art { display: block; width: 80ch; max-width: 100%; height: auto;\n"
         "  image-rendering: pixelated; }\n"
         "nav { margin: 0.5em 0; }\n"
         ".contents { display: flex; flex-wrap: wrap; column-gap: 5ch; margin: 1em 0; }\n"
         ".column { flex: 0 1 35ch; min-width: 0; }\n"
         ".line { display: block; white-space: pre; overflow: hidden; text-overflow: clip; }\n"
         "a.line { text-decoration: none; }\n"
         "a.line:hover, a.line:focus { text-decoration: underline; }\n"
         ".page { margin: 0 0 1.25em; }\n"
         ".head { display: flex; justify-content: space-between; width: 68ch; max-width: 100%; }\n"
         "pre { font: inherit; }\n"
         "pre.text { position: relative; margin: 0; white-space: pre; overflow-x: auto;\n"
         "  line-height: 1.25; }\n"
         "img.over { position: absolute; image-rendering: pixelated; }\n"
         ".note { margin: 0.5em 0; font-style: italic; }\n"
         "img.shot { display: block; max-width: 100%; height: auto; image-rendering: pixelated;\n"
         "  margin: 0.5em 0; }\n"
         "audio { display: block; width: 100%; margin: 0.5em 0; }\n"
         "ul { padding-left: 2ch; }\n"
         "@media (max-width: 620px) {\n"
         "  pre.text { white-space: pre-wrap; overflow-wrap: anywhere; }\n"
         "  img.over { position: static; display: block; max-width: 100%; height: auto; }\n"
         "}\n";
}

std::string SitePage(const PageFrame& frame, const std::string& body) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"hu\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      HtmlEscaped(frame.title) +
      "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n<header>";
  if (frame.art) {
    out +=
        "<a href=\"index.html\"><img class=\"art\" src=\"art/masthead.png\" width=\"640\" "
        "height=\"120\" alt=\"TOLIVARDO #2\"></a>";
  } else {
    out += "<a href=\"index.html\">TOLIVARDO #2</a>";
  }
  out += "</header>\n" + Nav(frame.nav) + "<main>\n" + body + "</main>\n" + Nav(frame.nav);
  if (frame.art) {
    out +=
        "<footer><img class=\"art\" src=\"art/bar.png\" width=\"640\" height=\"65\" "
        "alt=\"\"></footer>\n";
  }
  return out + "</body>\n</html>\n";
}

std::string ContentsBody(const std::vector<ContentsLine>& lines,
                         const std::vector<NavLink>& extras) {
  std::string out = "<h1>TOLIVARDO #2</h1>\n";
  for (int page = 0; page < kContentsPages; ++page) {
    const auto first = static_cast<size_t>(page * kPageItems);
    out += "<section class=\"contents\" id=\"contents-" + std::to_string(page + 1) + "\">\n";
    out += ContentsColumn(lines, first, first + kColumnRows);
    out += ContentsColumn(lines, first + kColumnRows, first + kPageItems);
    out += "</section>\n";
  }
  return out + Nav(extras);
}

std::string ArticleBody(const ArticleView& view) {
  std::string out = "<h1>" + HtmlEscaped(TrimmedTitle(view.cp437Title)) + "</h1>\n";
  out += "<p lang=\"en\">" + std::to_string(view.pages.size()) +
         (view.pages.size() == 1 ? " page" : " pages") + " · <a href=\"" +
         HtmlEscaped(view.textHref) + "\">plain text</a></p>\n";
  out += view.downloadHtml;
  for (size_t p = 0; p < view.pages.size(); ++p) out += ArticlePage(view, p);
  return out;
}

std::string ArticleText(const std::vector<LaidOutPage>& pages) {
  std::string out;
  for (size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) out += "\f\n";
    for (const std::string& row : pages[p].rows) out += ReadingText(row) + "\n";
  }
  return out;
}

}  // namespace tl2::kit
