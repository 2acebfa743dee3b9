#include "reader/page_renderer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "archive/text_encoding.h"
#include "contents/contents_pages.h"
#include "platform/services.h"
#include "records/records.h"
#include "toolkit/button_bar.h"
#include "toolkit/colour_roles.h"
#include "toolkit/graphics_surface.h"

namespace tl2 {
namespace {

// A page is at most a little over 1.6 KB: a few reads of this size take a page in.
constexpr uint32_t kReadChunk = 512;

constexpr std::array<PagePicture, 2> kPagePictures{{
    {2, 1, Sprite::PagePictureA, 350, 240},
    {5, 0, Sprite::PagePictureB, 210, 190},
}};

// The article's stored bytes, read through a small buffer but handed out one at a time, so that
// drawing still follows reading byte by byte.
//
// The stored pages are trusted to end in their page break, but damaged content must not make the
// reader draw another article's text or whatever lies beyond: a page that runs into the end of
// the article's pages, into the end of the file, or into a failed seek or read simply stops there.
// That stop counts as a full page, so no header is drawn from bytes that were never a page break.
class PageBytes {
 public:
  PageBytes(const ReaderState& reader, ArticleSpan span) : reader_(reader), span_(span) {
    if (!reader.fileOpen) return;
    uint32_t position = 0;
    if (pc::DosSeek(reader.file, 0, pc::DosOrigin::kCurrent, position) != pc::kDosOk) return;
    if (position > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return;
    position_ = static_cast<int32_t>(position);
    filePosition_ = position_;
    usable_ = position_ >= span_.begin;
  }

  // False at a safe end of the page.
  bool Next(uint8_t& stored) {
    if (taken_ == held_ && !Refill()) return false;
    stored = buffer_[taken_++];
    ++position_;
    return true;
  }

  // Leaves the file at the first byte not handed out, where the next page goes on.
  void Settle() {
    if (!usable_ || filePosition_ == position_) return;
    uint32_t ignored = 0;
    pc::DosSeek(reader_.file, position_, pc::DosOrigin::kStart, ignored);
  }

 private:
  bool Refill() {
    if (!usable_ || position_ >= span_.end) return false;
    const uint32_t want = std::min(kReadChunk, static_cast<uint32_t>(span_.end - position_));
    uint32_t got = 0;
    if (pc::DosRead(reader_.file, buffer_.data(), want, got) != pc::kDosOk || got == 0) {
      usable_ = false;
      return false;
    }
    filePosition_ = position_ + static_cast<int32_t>(std::min(got, want));
    held_ = std::min(got, want);
    taken_ = 0;
    return true;
  }

  const ReaderState& reader_;
  ArticleSpan span_;
  bool usable_ = false;
  int32_t position_ = 0;      // the next byte handed out
  int32_t filePosition_ = 0;  // where the file stands after the last read
  std::array<uint8_t, kReadChunk> buffer_{};
  uint32_t held_ = 0;
  uint32_t taken_ = 0;
};

// The layout runs on the reader's own records, so that they stand as the drawing left them after
// every code.
class RecordsLayout {
 public:
  explicit RecordsLayout(ReaderState& reader)
      : reader_(reader),
        layout_{Records().buttonBar.penX, Records().buttonBar.penY, reader.lineCount,
                reader.CrLineEnds} {}

  LayoutStep Next(uint8_t code) {
    const LayoutStep step = LayOutCode(code, layout_);
    ButtonBarRecords& bar = Records().buttonBar;
    bar.penX = layout_.penX;
    bar.penY = layout_.penY;
    reader_.lineCount = layout_.lineCount;
    reader_.CrLineEnds = layout_.CrLineEnds;
    return step;
  }

  void StartPage() {
    StartPageLayout(layout_);
    reader_.lineCount = layout_.lineCount;
  }

 private:
  ReaderState& reader_;
  TextLayout layout_;
};

void DrawCharacter(uint8_t code, const LayoutStep& step) {
  const char text = static_cast<char>(code);
  OutTextXY(step.x, step.y, std::string_view(&text, 1));
}

void DrawPagePicture(const ReaderState& reader) {
  for (const PagePicture& picture : kPagePictures) {
    if (picture.item == reader.item && picture.pageIndex == reader.pageIndex) {
      DrawSprite(picture.sprite, picture.x, picture.y);
    }
  }
}

PageResult DrawPageText(ReaderState& reader, PageBytes& bytes) {
  RecordsLayout layout(reader);
  layout.StartPage();
  for (;;) {
    uint8_t stored = 0;
    if (!bytes.Next(stored)) return PageResult::PageFull;
    const uint8_t code = DecodeStoredByte(stored);
    const LayoutStep step = layout.Next(code);
    if (step.character) DrawCharacter(code, step);
    switch (step.end) {
      case LayoutEnd::kOpen:
        break;
      case LayoutEnd::kBreak:
        DrawPageHeader(reader);
        DrawPagePicture(reader);
        return PageResult::PageEnded;
      case LayoutEnd::kFull:
        return PageResult::PageFull;
    }
  }
}

bool ValidItem(int32_t item) {
  return item >= 1 && item <= kItemCount;
}

}  // namespace

std::span<const PagePicture> PagePictures() {
  return kPagePictures;
}

ArticleSpan ArticlePages(const ReaderState& reader) {
  const ItemCatalogue& catalogue = Records().catalogue;
  const int32_t slot = reader.firstPageSlot;
  if (!ValidItem(reader.item) || slot < 0 || slot > kPageCount) return {};
  const int32_t count =
      std::clamp(catalogue.itemPageCount[static_cast<size_t>(reader.item)], 0, kPageCount - slot);
  const int32_t begin = catalogue.pageStart[static_cast<size_t>(slot)];
  const int32_t end = catalogue.pageStart[static_cast<size_t>(slot + count)];
  return {begin, std::max(begin, end)};
}

PageResult RenderPage(ReaderState& reader) {
  PageBytes bytes(reader, ArticlePages(reader));
  const PageResult result = DrawPageText(reader, bytes);
  bytes.Settle();
  return result;
}

void DrawPageHeader(const ReaderState& reader) {
  const bool valid = ValidItem(reader.item);
  const auto index = static_cast<size_t>(valid ? reader.item : 0);
  const int32_t count = valid ? Records().catalogue.itemPageCount[index] : 0;
  SetColor(kHeaderColour);
  Records().buttonBar.HeaderShown = true;
  const std::string countText = std::to_string(count);
  const std::string numberText = std::to_string(reader.pageIndex + 1);
  Bar(kCounterClearX1, kCounterClearY1, kCounterClearX2, kCounterClearY2);
  if (valid) OutTextXY(kTitleX, kHeaderRow, Records().catalogue.contentsTitle[index]);
  SetColor(kEntryColour);
  OutTextXY(count < 10 ? kPageCountX : kWidePageCountX, kHeaderRow, countText);
  SetColor(kHeaderColour);
  OutTextXY(kSeparatorX, kHeaderRow, "/");
  SetColor(kEntryColour);
  OutTextXY(kPageNumberX, kHeaderRow, numberText);
}

}  // namespace tl2
