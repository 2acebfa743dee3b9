#include <cstdio>
#include <iostream>
#include <memory>

#include "archive/archive_layout.h"
#include "archive/catalogue_table.h"
#include "content_verify.h"
#include "kit_commands.h"
#include "kit_file_io.h"
#include "pcx_format.h"

namespace tl2kit {

namespace {

const char* KindName(tl2::ItemKind kind) {
  switch (kind) {
    case tl2::ItemKind::kHeader:
      return "header";
    case tl2::ItemKind::kArticle:
      return "article";
    case tl2::ItemKind::kPicture:
      return "picture";
    case tl2::ItemKind::kMusic:
      return "music";
  }
  return "?";
}

// Pages and bytes of an article from the file's own page table; picture size from the file's
// own header.
std::string Detail(const std::vector<uint8_t>& bytes, const std::vector<int32_t>& starts, int item,
                   int& page) {
  const tl2::CatalogueItem& entry = tl2::CatalogueEntry(item);
  char text[64] = "";
  if (entry.kind == tl2::ItemKind::kArticle) {
    const int32_t length = starts[page + entry.pageCount] - starts[page];
    std::snprintf(text, sizeof text, "%2d %s %6d bytes", entry.pageCount,
                  entry.pageCount == 1 ? "page " : "pages", length);
    page += entry.pageCount;
  } else if (entry.kind == tl2::ItemKind::kPicture) {
    const size_t base = bytes.size() - tl2::kPictureAreaSize + entry.picture->offset;
    tl2::kit::PcxHeader header;
    tl2::kit::ReadPcxHeader(bytes.data() + base, entry.picture->length, header);
    std::snprintf(text, sizeof text, "%dx%d", header.xmax + 1, header.ymax + 1);
  }
  return text;
}

int ListContent(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tl2::kit::ReadWholeFile(path, bytes, error)) {
    std::cerr << "tl2kit list: " << error << '\n';
    return 1;
  }
  std::vector<int32_t> starts;
  if (bytes.size() < static_cast<size_t>(tl2::kArchiveFileSize) ||
      !tl2::kit::ReadPageStarts(bytes, starts, error)) {
    std::cerr << "tl2kit list: " << path << " is not a usable content file ("
              << (error.empty() ? "too short" : error) << "); see tl2kit verify\n";
    return 1;
  }
  int page = 0;
  for (int item = 1; item <= tl2::kItemCount; ++item) {
    const tl2::CatalogueItem& entry = tl2::CatalogueEntry(item);
    char head[64];
    std::snprintf(head, sizeof head, "%3d  %-7s  %-21s  ", item, KindName(entry.kind),
                  Detail(bytes, starts, item, page).c_str());
    std::cout << head << entry.title << '\n';
  }
  return 0;
}

}  // namespace

void AddListCommand(CLI::App& kit, int& exitCode) {
  auto file = std::make_shared<std::string>();
  CLI::App* list = kit.add_subcommand(
      "list", "List the catalogue of a content file: number, kind, pages or picture size, title");
  list->add_option("FILE", *file, "The content file")->type_name("FILE")->required();
  list->callback([file, &exitCode] { exitCode = ListContent(*file); });
}

}  // namespace tl2kit
