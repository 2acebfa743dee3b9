// The article reader's record: which article and page are on screen and how far the stored text
// of the page has been read.
#pragma once

#include <cstdint>

#include "platform/dos_files.h"
#include "records/field_list.h"

namespace tl2 {

// Which page arrow is lit and has to be dimmed once the new page is drawn; the values are the
// arrows' own codes.
enum class ArrowFlash : int32_t { kNone = 0, kLeft = 6, kRight = 13 };

struct ReaderState {
  int32_t item = 0;
  uint8_t pageIndex = 0;  // 0 for the first page
  int32_t lineCount = 0;  // characters drawn on the current line, from 1
  // Set by the first CR the reader meets and kept for the rest of the run: from then on only CR
  // ends a line.
  bool CrLineEnds = false;
  pc::DosHandle file = 0;  // the content file while an article is open, else 0
  bool fileOpen = false;
  ArrowFlash ArrowFlashPending = ArrowFlash::kNone;
  int32_t firstPageSlot = 0;
};

template <class V>
void VisitFields(const ReaderState& r, V&& v) {
  v("item", r.item);
  v("pageIndex", r.pageIndex);
  v("lineCount", r.lineCount);
  v("CrLineEnds", r.CrLineEnds);
  v("file", r.file);
  v("fileOpen", r.fileOpen);
  v("ArrowFlashPending", r.ArrowFlashPending);
  v("firstPageSlot", r.firstPageSlot);
}

}  // namespace tl2
