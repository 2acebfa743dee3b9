// The catalogue of the magazine: its 157 contents lines and what each item is. One table, read by
// the magazine and by the content kit alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tl2 {

enum class ItemKind : uint8_t { kHeader, kArticle, kPicture, kMusic };

// A picture in the picture area: offset relative to its start, length in bytes, the size in its
// header, the viewer's mode (320: 320×200 with 256 colours; 640: 640×480 with 256 colours) and the
// x offset handed to the viewer.
struct PictureSlice {
  int32_t offset;
  int32_t length;
  uint16_t width;
  uint16_t height;
  uint16_t mode;
  uint16_t x;
};

// A byte range at an absolute offset of the content file, and the names it is saved under.
struct ArchiveSlice {
  int32_t offset;
  int32_t length;
  std::string_view saveName;    // saved one by one (save mode)
  std::string_view unpackName;  // written by the unpack-all
  int members;                  // files in the ZIP
};

struct CatalogueItem {
  ItemKind kind;
  int32_t pageCount;                      // articles: 1..99; 0 for the other kinds
  std::string_view title;                 // the contents line, UTF-8 in the source
  const PictureSlice* picture = nullptr;  // pictures only
  const ArchiveSlice* archive = nullptr;  // the four utility articles 145..148 only
};

// Item n, 1..157. Any other n gets an empty header line, which nothing opens.
const CatalogueItem& CatalogueEntry(int n);
ItemKind KindOf(int n);

// The index (0..565) of article n's first page, from the table's page counts alone: what the
// catalogue built at start-up finds in the page table. -1 for the other kinds.
int32_t ArticleFirstPageIndex(int n);

// The contents line of item n as the magazine draws it: code page 437 bytes, at most 255.
std::string ContentsLineCp437(int n);

// The one conversion of the table's texts: UTF-8 of characters that code page 437 has, to its
// bytes. A character it lacks is a fault of the table (tested), written as '?'.
std::string Cp437FromTableText(std::string_view utf8);

// The slices of the interface pictures and the three whole-file slices.
inline constexpr PictureSlice kSpriteSheetSlice{0, 38'246, 640, 480, 0, 0};
inline constexpr PictureSlice kCardSlice{38'246, 30'149, 640, 480, 0, 0};
inline constexpr PictureSlice kTitleBarSlice{68'395, 12'657, 640, 126, 0, 0};

}  // namespace tl2
