// The program's global records, owned here in one place for the whole run. Every subsystem reaches
// its records through Records(); tests start each case from ResetRecords().
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/archive_layout.h"
#include "records/config_record.h"
#include "records/contents_state.h"
#include "records/field_list.h"
#include "records/graphics_records.h"
#include "records/input_records.h"
#include "records/palette_records.h"
#include "records/program_state.h"
#include "records/reader_state.h"

namespace tl2 {

// The catalogue of the content file, built once at start-up (LoadPageTable, BuildCatalogue) and
// constant afterwards; the per-item tables are indexed by item number 1..kItemCount (0 unused).
struct ItemCatalogue {
  std::array<int32_t, kPageCount + 1> pageStart{};        // absolute offsets; [kPageCount] ends
  std::array<int32_t, kItemCount + 1> itemFirstPage{};    // -1 header, 0 picture or music
  std::array<int32_t, kItemCount + 1> itemPageCount{};    // articles only
  std::array<std::string, kItemCount + 1> contentsTitle;  // CP437, at most 255 bytes
};

struct SystemRecords {
  Config config;                // the live values of "tl2.cfg"
  ProgramState state;           // what the start-up found and chose
  GraphicsState graphics;       // the graphics library's colour and fill
  PictureParams pictureParams;  // picture, fade and wait parameters
  // PaletteBuffer, SavedPalette, FadeWorkPalette, FadeDelay, LastReadColour
  PaletteRecords palette;
  MouseState mouseState;       // written by the mouse event handler
  MouseRecords mouse;          // mouseAbsent, pointerShape, the saved driver state
  SvgaRecords svga;            // the chosen card, CurrentBank, the card-install-failed mark
  ButtonBarRecords buttonBar;  // the interface sprites, HeaderShown and the pen
  ItemCatalogue catalogue;
  ContentsCursor contentsCursor;     // the keyboard cursor over the contents lines
  HoverHighlight hoverHighlight;     // the rectangle under the mouse pointer
  ReaderState reader;                // the article on screen
  std::vector<uint8_t> frameBuffer;  // one animation frame, allocated by the player on first use
  std::vector<uint8_t> copyBuffer;   // kCopyBlockSize bytes once AllocateCopyBuffer has run
};

SystemRecords& Records();
// Every record back to its value at the program's start (the bank-save blocks are released).
void ResetRecords();
// Start-up's one allocation of the slice copies' buffer; later calls keep the buffer.
void AllocateCopyBuffer();

// The records by their own names, in the order a snapshot writes them.
template <class V>
void VisitFields(const SystemRecords& r, V&& v) {
  v("Config", r.config);
  v("ProgramState", r.state);
  v("MouseState", r.mouseState);
  v("MouseRecords", r.mouse, kTopLevel);
  v("PictureParams", r.pictureParams);
  v("PaletteRecords", r.palette, kTopLevel);
  v("ContentsCursor", r.contentsCursor);
  v("HoverHighlight", r.hoverHighlight);
  v("ButtonBarRecords", r.buttonBar, kTopLevel);
  v("ReaderState", r.reader);
  v("GraphicsState", r.graphics);
  v("SvgaRecords", r.svga);
  v("ItemCatalogue", r.catalogue, Omitted{"tables built once from the content file"});
  v("frameBuffer", r.frameBuffer, Omitted{"one animation frame's pixels"});
  v("copyBuffer", r.copyBuffer, Omitted{"a scratch block for file copies"});
}

}  // namespace tl2
