// Any bytes as the stored pages of an article, drawn page by page as the reader draws them: each
// page read on from where the last one ended, or the reader's own first page, turns forward (one
// past the last, which is refused) and turns back. The program must not end, nothing may be drawn
// above the header row or over the button bar, the reader's file never stands past the article's
// pages (or past a page start it was sent to), and no file stays open once the reader is left.
//
// The content file is the input itself. Its first bytes choose the article and how its pages lie:
//   0      the item (any of 1..157)
//   1      bit 0: a CR was met earlier in the run; bit 1: page starts given in the input;
//          bit 2: the item keeps the catalogue's own entry (a header, or pages the file lacks);
//          bits 3-5 all set: the reader turns the pages itself (forward and back, at most 3)
//   2      the page count, -2..17
//   3, 4   the page slot of the first page, 0..566
// With given page starts, one signed 16-bit offset from the text's start follows for each page
// start and the end; otherwise the pages are cut at the page breaks in the text.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "archive/content_archive.h"
#include "archive/text_encoding.h"
#include "contents/contents_pages.h"
#include "demo_magazine.h"
#include "fuzz_machine.h"
#include "platform/services.h"
#include "reader/article_reader.h"
#include "reader/page_renderer.h"
#include "records/records.h"
#include "toolkit/button_bar.h"
#include "toolkit/graphics_surface.h"
#include "toolkit/palette_timing.h"

namespace {

using tl2::fuzz::Require;

constexpr size_t kChoiceBytes = 5;
constexpr uint8_t kCrMetBefore = 1;
constexpr uint8_t kGivenStarts = 2;
constexpr uint8_t kCatalogueEntry = 4;
constexpr uint8_t kThroughReader = 0x38;  // all three bits
constexpr int32_t kReaderTurnPages = 2;
constexpr int kPageCountChoices = 20;
constexpr int kLowestPageCount = -2;

constexpr size_t kPlaneBytesPerRow = 4 * 80;
constexpr int kFirstDrawnRow = tl2::kHeaderRow;
constexpr int kLastDrawnRow = tl2::kButtonBarTop - 1;

// The contents screen as the start-up leaves it before the first article, taken once.
struct Baseline {
  tl2::SystemRecords records;
  std::array<uint8_t, pc::kVideoMemorySize> memory{};
  std::array<uint8_t, tl2::kPaletteBytes> dac{};
};

Baseline TakeBaseline(pc::Machine& machine, const tl2::fuzz::ScratchDirectory& scratch) {
  std::string error;
  Require(tl2::kit::MakeDemoMagazine(scratch.path(), error));
  Baseline baseline;
  const int exitCode = pc::RunProgram(machine, [&] {
    tl2::ResetRecords();
    tl2::InitGraph(tl2::kVgaDriver, tl2::kVgaHiMode, "");
    tl2::LoadInterfaceSprites();
    tl2::LoadPageTable();
    tl2::BuildCatalogue();
    pc::BiosReadDacBlock(0, tl2::kDacEntries, baseline.dac.data());
  });
  Require(exitCode == 0);
  baseline.records = tl2::Records();
  baseline.memory = machine.vga.Memory();
  return baseline;
}

struct Choices {
  int32_t item = 1;
  uint8_t flags = 0;
  int32_t pageCount = 0;
  int32_t firstSlot = 0;
};

Choices ChoicesOf(const uint8_t* data, size_t size) {
  std::array<uint8_t, kChoiceBytes> head{};
  std::memcpy(head.data(), data, std::min(size, head.size()));
  Choices c;
  c.item = 1 + head[0] % tl2::kItemCount;
  c.flags = head[1];
  c.pageCount = head[2] % kPageCountChoices + kLowestPageCount;
  c.firstSlot = (head[3] | head[4] << 8) % (tl2::kPageCount + 1);
  return c;
}

int32_t GivenStart(const uint8_t* data, size_t size, size_t at) {
  const uint8_t low = at < size ? data[at] : 0;
  const uint8_t high = at + 1 < size ? data[at + 1] : 0;
  return static_cast<int16_t>(low | high << 8);
}

// Fills the page table from the article's first slot on.
void LayPages(const uint8_t* data, size_t size, const Choices& c) {
  tl2::ItemCatalogue& catalogue = tl2::Records().catalogue;
  const int32_t starts = std::max(c.pageCount, 0) + 1;
  const bool given = (c.flags & kGivenStarts) != 0;
  const size_t text = given ? kChoiceBytes + 2 * static_cast<size_t>(starts) : kChoiceBytes;
  size_t cut = std::min(text, size);
  for (int32_t k = 0; k < starts && c.firstSlot + k <= tl2::kPageCount; ++k) {
    int32_t start = static_cast<int32_t>(cut);
    if (given) {
      start = static_cast<int32_t>(text) +
              GivenStart(data, size, kChoiceBytes + 2 * static_cast<size_t>(k));
    } else {
      while (cut < size && data[cut] != tl2::kStoredPageBreak) ++cut;
      cut = std::min(cut + 1, size);
    }
    catalogue.pageStart[static_cast<size_t>(c.firstSlot + k)] = start;
  }
}

void ChooseArticle(const uint8_t* data, size_t size, const Choices& c) {
  tl2::Records().reader.CrLineEnds = (c.flags & kCrMetBefore) != 0;
  if ((c.flags & kCatalogueEntry) != 0) return;
  LayPages(data, size, c);
  tl2::ItemCatalogue& catalogue = tl2::Records().catalogue;
  const auto item = static_cast<size_t>(c.item);
  catalogue.itemFirstPage[item] = catalogue.pageStart[static_cast<size_t>(c.firstSlot)];
  catalogue.itemPageCount[item] = c.pageCount;
}

// The furthest the reader may stand: the end of its pages, or a page start it was sent to.
int64_t FurthestPosition(int32_t item) {
  const tl2::ItemCatalogue& catalogue = tl2::Records().catalogue;
  tl2::ReaderState probe = tl2::Records().reader;
  probe.item = item;
  const tl2::ArticleSpan span = tl2::ArticlePages(probe);
  int64_t furthest = std::max(
      {int64_t{0}, int64_t{span.end}, int64_t{catalogue.itemFirstPage[static_cast<size_t>(item)]}});
  const int32_t slot = probe.firstPageSlot;
  if (slot < 0) return furthest;
  const int32_t count =
      std::clamp(catalogue.itemPageCount[static_cast<size_t>(item)], 0, tl2::kPageCount - slot);
  for (int32_t k = 0; k <= count; ++k) {
    furthest = std::max<int64_t>(furthest, catalogue.pageStart[static_cast<size_t>(slot + k)]);
  }
  return furthest;
}

void RequireWithinArticle(int32_t item) {
  const tl2::ReaderState& reader = tl2::Records().reader;
  if (!reader.fileOpen) return;
  uint32_t position = 0;
  if (pc::DosSeek(reader.file, 0, pc::DosOrigin::kCurrent, position) != pc::kDosOk) return;
  Require(int64_t{position} <= FurthestPosition(item));
}

// The reader's own way through the article: every turn clears the page area, which costs more
// than the page itself, so this way is kept to a few pages.
void TurnThroughPages(const Choices& c) {
  if (!tl2::ShowFirstPage(c.item)) return;
  RequireWithinArticle(c.item);
  const int32_t turns = std::clamp(c.pageCount, 0, kReaderTurnPages) + 1;
  for (int32_t i = 0; i < turns; ++i) {
    tl2::NextPage();
    RequireWithinArticle(c.item);
  }
  for (int32_t i = 0; i < turns; ++i) {
    tl2::PreviousPage();
    RequireWithinArticle(c.item);
  }
}

// Every page read on from where the last one ended, as the forward turns do, without the clear:
// the pages are drawn over one another.
void ReadPagesInTurn(const Choices& c) {
  const tl2::ItemCatalogue& catalogue = tl2::Records().catalogue;
  const int32_t firstPage = catalogue.itemFirstPage[static_cast<size_t>(c.item)];
  if (firstPage == -1) return;
  tl2::ReaderState& reader = tl2::Records().reader;
  reader.item = c.item;
  reader.firstPageSlot = tl2::FindPageIndex(firstPage);
  reader.fileOpen = pc::DosOpen(tl2::kArchiveFileName, pc::DosAccess::kRead, reader.file) == 0;
  Require(reader.fileOpen);
  uint32_t ignored = 0;
  pc::DosSeek(reader.file, firstPage, pc::DosOrigin::kStart, ignored);
  tl2::SetColor(tl2::kEntryColour);
  const int32_t pages = std::clamp(c.pageCount, 1, int32_t{UINT8_MAX});
  for (int32_t k = 0; k < pages; ++k) {
    reader.pageIndex = static_cast<uint8_t>(k);
    tl2::Records().buttonBar.penX = tl2::kPenHomeX;
    tl2::Records().buttonBar.penY = tl2::kPenHomeY;
    tl2::RenderPage(reader);
    RequireWithinArticle(c.item);
  }
}

void ReadArticle(const Choices& c) {
  if ((c.flags & kThroughReader) == kThroughReader) {
    TurnThroughPages(c);
  } else {
    ReadPagesInTurn(c);
  }
  tl2::CloseArticleFile();
}

bool RowsUntouched(const pc::Vga& vga, const Baseline& baseline, int firstRow, int lastRow) {
  const size_t from = static_cast<size_t>(firstRow) * kPlaneBytesPerRow;
  const size_t to = static_cast<size_t>(lastRow + 1) * kPlaneBytesPerRow;
  return std::memcmp(vga.Memory().data() + from, baseline.memory.data() + from, to - from) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tl2::fuzz::ScratchDirectory scratch("tl2_page_fuzz");
  pc::Machine& machine = tl2::fuzz::FuzzMachine();
  static const Baseline baseline = TakeBaseline(machine, scratch);

  tl2::fuzz::WriteWholeFile(tl2::kArchiveFileName, data, size);
  tl2::Records() = baseline.records;
  machine.vga.MutableMemory() = baseline.memory;
  const Choices choices = ChoicesOf(data, size);
  const int exitCode = pc::RunProgram(machine, [&] {
    pc::BiosWriteDacBlock(0, tl2::kDacEntries, baseline.dac.data());
    ChooseArticle(data, size, choices);
    ReadArticle(choices);
  });
  Require(exitCode == 0);
  Require(machine.dos.OpenCount() == 0);
  Require(RowsUntouched(machine.vga, baseline, 0, kFirstDrawnRow - 1));
  Require(RowsUntouched(machine.vga, baseline, kLastDrawnRow + 1, tl2::kScreenHeight - 1));
  return 0;
}
