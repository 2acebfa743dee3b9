// The contents screen of the demo magazine with article pages of a test's own: the stored bytes
// are written into the content file at the article's pages and the page table is made to agree.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "archive/content_archive.h"
#include "archive/text_encoding.h"
#include "contents/contents_pages.h"
#include "contents/contents_screen.h"
#include "platform/services.h"
#include "reader/article_reader.h"
#include "reader/page_renderer.h"
#include "records/archive_layout.h"
#include "records/records.h"

namespace tl2::testing {

inline constexpr char kBlock = '\xDB';  // every pixel of its cell is set

inline std::string Blocks(int n) {
  return std::string(static_cast<size_t>(n), kBlock);
}

inline std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class ReaderScreenTest : public ContentsScreenTest {
 protected:
  void SetUp() override {
    ContentsScreenTest::SetUp();
    FillContentsTitles(1);
    loaded_ = Catalogue();
  }
  void TearDown() override { CloseArticleFile(); }

  static ItemCatalogue& Catalogue() { return Records().catalogue; }
  static ReaderState& Reader() { return Records().reader; }
  static int Slot(int item) { return FindPageIndex(Catalogue().itemFirstPage[item]); }
  static int32_t PageStart(int slot) { return Catalogue().pageStart[static_cast<size_t>(slot)]; }

  // Plain text written in its stored form at `offset` of the content file.
  static void WritePlain(int32_t offset, std::string_view plain) {
    std::string stored(plain);
    for (char& c : stored) c = static_cast<char>(EncodePlainByte(static_cast<uint8_t>(c)));
    std::fstream file(std::string(kArchiveFileName),
                      std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(file.good());
    file.seekp(offset);
    file.write(stored.data(), static_cast<std::streamsize>(stored.size()));
    ASSERT_TRUE(file.good());
  }

  // The article's pages become `pages`, each ended by its page break, within the room its pages
  // had when the content was loaded; the page table and the page count follow.
  void SetArticle(int item, const std::vector<std::string>& pages) {
    const int slot = Slot(item);
    const int32_t offset = loaded_.pageStart[static_cast<size_t>(slot)];
    const int32_t room =
        loaded_.pageStart[static_cast<size_t>(slot + loaded_.itemPageCount[item])] - offset;
    std::string text;
    for (size_t k = 0; k < pages.size(); ++k) {
      Catalogue().pageStart[static_cast<size_t>(slot) + k] =
          offset + static_cast<int32_t>(text.size());
      text += pages[k];
      text += static_cast<char>(kPageBreak);
    }
    ASSERT_LE(static_cast<int32_t>(text.size()), room);
    Catalogue().pageStart[static_cast<size_t>(slot) + pages.size()] =
        offset + static_cast<int32_t>(text.size());
    Catalogue().itemPageCount[item] = static_cast<int32_t>(pages.size());
    WritePlain(offset, text);
  }

  ItemCatalogue loaded_;  // the tables as the content file gave them

  // Where the reader's file stands now.
  static int64_t FilePosition() {
    uint32_t position = 0;
    if (pc::DosSeek(Reader().file, 0, pc::DosOrigin::kCurrent, position) != pc::kDosOk) return -1;
    return position;
  }

  bool CellIs(int x, int y, int colour) {
    for (int dy = 0; dy < 8; ++dy) {
      for (int dx = 0; dx < 8; ++dx) {
        if (Pixel(x + dx, y + dy) != colour) return false;
      }
    }
    return true;
  }
  // Whether any pixel of the rectangle (corners included) has `colour`.
  bool AnyOf(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (Pixel(x, y) == colour) return true;
      }
    }
    return false;
  }
  std::vector<int> Rows(int y1, int y2) {
    std::vector<int> pixels;
    for (int y = y1; y <= y2; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  }
};

}  // namespace tl2::testing
