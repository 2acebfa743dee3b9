#include "reader/article_reader.h"

#include <algorithm>
#include <cstdint>

#include "archive/content_archive.h"
#include "contents/contents_cursor.h"
#include "contents/contents_pages.h"
#include "music/music_control.h"
#include "platform/services.h"
#include "reader/page_renderer.h"
#include "records/archive_layout.h"
#include "records/records.h"
#include "toolkit/button_bar.h"
#include "toolkit/colour_roles.h"
#include "toolkit/graphics_surface.h"
#include "toolkit/key_codes.h"
#include "toolkit/mouse_input.h"

namespace tl2 {
namespace {

enum class Command : uint8_t { kNone, kNext, kPrevious, kMusic, kLeaveByEsc, kLeaveByButton };

ReaderState& Reader() {
  return Records().reader;
}

int32_t PageCount() {
  const int32_t item = Reader().item;
  if (item < 1 || item > kItemCount) return 0;
  return std::clamp(Records().catalogue.itemPageCount[static_cast<size_t>(item)], 0, kPageCount);
}

void OpenArticleFile(int32_t firstPage) {
  ReaderState& reader = Reader();
  CloseArticleFile();
  pc::DosHandle handle = 0;
  if (pc::DosOpen(kArchiveFileName, pc::DosAccess::kRead, handle) != pc::kDosOk) return;
  reader.file = handle;
  reader.fileOpen = true;
  uint32_t ignored = 0;
  pc::DosSeek(handle, firstPage, pc::DosOrigin::kStart, ignored);
}

// A slot outside the table leaves the file where it is; the page stays within the article anyway.
void SeekToPageSlot(int32_t slot) {
  const ReaderState& reader = Reader();
  if (!reader.fileOpen || slot < 0 || slot > kPageCount) return;
  uint32_t ignored = 0;
  pc::DosSeek(reader.file, Records().catalogue.pageStart[static_cast<size_t>(slot)],
              pc::DosOrigin::kStart, ignored);
}

void DimPendingArrow() {
  ReaderState& reader = Reader();
  if (reader.ArrowFlashPending == ArrowFlash::kRight) FlashArrow(Arrow::Next, FlashDirection::Down);
  if (reader.ArrowFlashPending == ArrowFlash::kLeft) {
    FlashArrow(Arrow::Previous, FlashDirection::Down);
  }
  reader.ArrowFlashPending = ArrowFlash::kNone;
}

Command BarCommand(uint16_t x) {
  if (InColumns(kPrevArrowButton, x)) return Command::kPrevious;
  if (InColumns(kBackButton, x)) return Command::kLeaveByButton;
  if (InColumns(kMusicButton, x)) return Command::kMusic;
  if (InColumns(kNextArrowButton, x)) return Command::kNext;
  return Command::kNone;
}

// Esc is tested on the last code read, so an extended key whose scan code is 27 leaves too.
Command KeyCommand() {
  uint8_t code = pc::ReadKey();
  const bool extended = code == 0;
  if (extended) code = pc::ReadKey();
  if (code == kKeyEsc) return Command::kLeaveByEsc;
  if (!extended) return Command::kNone;
  switch (code) {
    case kScanRight:
      return Command::kNext;
    case kScanLeft:
      return Command::kPrevious;
    case kScanF2:
      return Command::kMusic;
    default:
      return Command::kNone;
  }
}

// A click above the bar stays pending until a pass finds the pointer in the bar. A pass that finds
// nothing gives the rest of its time slice away, so that an open page costs no processor time.
Command WaitForCommand() {
  MouseState& mouse = Records().mouseState;
  ProgramState& state = Records().state;
  for (;;) {
    if (mouse.mouseMoved != 0) state.KeyboardOpened = false;
    if (!state.KeyboardOpened) ShowPointer();
    if (mouse.leftPressed != 0 && mouse.mouseY >= kBarClickRow) {
      state.KeyboardOpened = false;
      mouse.leftPressed = 0;
      const Command command = BarCommand(mouse.mouseX);
      if (command != Command::kNone) return command;
    }
    if (pc::KeyPressed()) return KeyCommand();
    pc::ReleaseTimeSlice();
  }
}

void ToggleMusicWithPointerHidden() {
  HidePointer();
  ToggleMusic();
  ShowPointer();
}

// True once the reader has been left.
bool Run(Command command) {
  switch (command) {
    case Command::kNone:
      return false;
    case Command::kNext:
      NextPage();
      return false;
    case Command::kPrevious:
      PreviousPage();
      return false;
    case Command::kMusic:
      ToggleMusicWithPointerHidden();
      return false;
    case Command::kLeaveByEsc:
      LeaveReader(LeaveBy::kEsc);
      return true;
    case Command::kLeaveByButton:
      LeaveReader(LeaveBy::kButton);
      return true;
  }
  return false;
}

void RedrawContentsPage() {
  const int page = Records().contentsCursor.page;
  FillContentsTitles(page);
  DrawContentsPage(page);
}

void LeaveByEsc() {
  HidePointer();
  PressBackButton();
  ShowPointer();
  Records().buttonBar.HeaderShown = false;
  HidePointer();
  ClearTextArea();
  RedrawContentsPage();
  CloseArticleFile();
  ShowPointer();
  HidePointer();
  RestoreAfterItem();
  ShowPointer();
  // One show for every page: enough to undo the hides of the turns.
  for (int32_t i = PageCount(); i > 0; --i) ShowPointer();
}

void LeaveByBackButton() {
  ClearTextArea();
  HidePointer();
  PressBackButton();
  ShowPointer();
  Records().buttonBar.HeaderShown = false;
  ClearTextArea();
  HidePointer();
  RedrawContentsPage();
  PageDrawnAgain();
  CloseArticleFile();
}

// Closes the content file on every way out of the reader, the program's end included.
class ArticleFileGuard {
 public:
  ArticleFileGuard() = default;
  ArticleFileGuard(const ArticleFileGuard&) = delete;
  ArticleFileGuard& operator=(const ArticleFileGuard&) = delete;
  ~ArticleFileGuard() { CloseArticleFile(); }
};

}  // namespace

void OpenArticle(int item) {
  const ArticleFileGuard guard;
  if (!ShowFirstPage(item)) return;
  ReaderInputLoop();
}

bool ShowFirstPage(int item) {
  HidePointer();
  SetColor(kEntryColour);
  Records().buttonBar.penX = kPenHomeX;
  Records().buttonBar.penY = kPenHomeY;
  if (item < 1 || item > kItemCount) return false;
  const int32_t firstPage = Records().catalogue.itemFirstPage[static_cast<size_t>(item)];
  if (firstPage == -1) return false;
  ReaderState& reader = Reader();
  reader.item = item;
  reader.pageIndex = 0;
  reader.ArrowFlashPending = ArrowFlash::kNone;
  reader.firstPageSlot = FindPageIndex(firstPage);
  OpenArticleFile(firstPage);
  ClearTextArea();
  RenderPage(reader);
  return true;
}

void ReaderInputLoop() {
  for (;;) {
    DimPendingArrow();
    if (Run(WaitForCommand())) return;
  }
}

void NextPage() {
  ReaderState& reader = Reader();
  if (reader.pageIndex + 1 >= PageCount() || reader.pageIndex == UINT8_MAX) return;
  ++reader.pageIndex;
  reader.ArrowFlashPending = ArrowFlash::kRight;
  FlashArrow(Arrow::Next, FlashDirection::Up);
  HidePointer();
  ClearTextArea();
  RenderPage(reader);
}

void PreviousPage() {
  ReaderState& reader = Reader();
  if (reader.pageIndex == 0) return;
  --reader.pageIndex;
  FlashArrow(Arrow::Previous, FlashDirection::Up);
  reader.ArrowFlashPending = ArrowFlash::kLeft;
  const int32_t item = std::clamp(reader.item, 0, kItemCount);
  reader.firstPageSlot =
      FindPageIndex(Records().catalogue.itemFirstPage[static_cast<size_t>(item)]);
  // Only the band below the header is cleared: the header stays and is drawn over again.
  Records().buttonBar.HeaderShown = true;
  HidePointer();
  ClearTextArea();
  if (reader.firstPageSlot >= 0) SeekToPageSlot(reader.firstPageSlot + reader.pageIndex);
  RenderPage(reader);
}

void LeaveReader(LeaveBy how) {
  if (how == LeaveBy::kEsc) {
    LeaveByEsc();
  } else {
    LeaveByBackButton();
  }
}

void CloseArticleFile() {
  ReaderState& reader = Reader();
  if (!reader.fileOpen) return;
  pc::DosClose(reader.file);
  reader.file = 0;
  reader.fileOpen = false;
}

}  // namespace tl2
