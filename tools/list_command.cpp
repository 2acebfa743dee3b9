#include <cstdio>
#include <iostream>
#include <memory>

#include "archive/catalogue_table.h"
#include "content_verify.h"
#include "kit_commands.h"
#include "kit_file_io.h"
#include "kit_text.h"
#include "pcx_format.h"
#include "records/archive_layout.h"

namespace tl2::kit {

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
    std::snprintf(text, sizeof text, "%2d %s %6d %s", entry.pageCount,
                  entry.pageCount == 1 ? "page " : "pages", length, length == 1 ? "byte" : "bytes");
    page += entry.pageCount;
  } else if (entry.kind == tl2::ItemKind::kPicture) {
    const size_t base = bytes.size() - tl2::kPictureAreaSize + entry.picture->offset;
    tl2::kit::PcxHeader header;
    tl2::kit::ReadPcxHeader(bytes.data() + base, entry.picture->length, header);
    std::snprintf(text, sizeof text, "%dx%d", header.xmax + 1, header.ymax + 1);
  }
  return text;
}

// Why `bytes` cannot be listed: a size that moves the picture area away from the pictures, a page
// table that does not hold, or a picture header that is not the catalogue's; empty when it can.
std::string Unlistable(const std::string& path, const std::vector<uint8_t>& bytes,
                       std::vector<int32_t>& starts) {
  const auto size = static_cast<int64_t>(bytes.size());
  const std::string moved = " than the layout's " + std::to_string(tl2::kArchiveFileSize) +
                            " bytes, so its picture area, always the file's last " +
                            std::to_string(tl2::kPictureAreaSize) +
                            " bytes, is not where the layout puts it";
  if (size < tl2::kArchiveFileSize) {
    return path + " is " + tl2::kit::Counted(tl2::kArchiveFileSize - size, "byte") + " shorter" +
           moved;
  }
  std::string error;
  if (!tl2::kit::ReadPageStarts(bytes, starts, error)) {
    return path + " is not a usable content file (page table: " + error + ")";
  }
  const size_t base = bytes.size() - tl2::kPictureAreaSize;
  for (const tl2::kit::PictureSlot& slot : tl2::kit::PictureSlots()) {
    const std::string problem = tl2::kit::PictureHeaderProblem(bytes, base, slot);
    if (problem.empty()) continue;
    if (size > tl2::kArchiveFileSize) {
      return path + " is " + tl2::kit::Counted(size - tl2::kArchiveFileSize, "byte") + " longer" +
             moved;
    }
    return path + ": " + problem;
  }
  return "";
}

int ListContent(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tl2::kit::ReadWholeFile(path, bytes, error)) {
    std::cerr << "tl2kit list: " << error << '\n';
    return 1;
  }
  std::vector<int32_t> starts;
  error = Unlistable(path, bytes, starts);
  if (!error.empty()) {
    std::cerr << "tl2kit list: " << error << "; see tl2kit verify\n";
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

}  // namespace tl2::kit
