/*
 * Writes catalogue items to separate files: articles are located through the page table and
 * decoded block by block, pictures are copied byte for byte. SaveItem chooses the route by the
 * item's kind and reduces the DOS error to a bool, while the two extraction functions also take a
 * failure policy. Articles need LoadPageTable and BuildCatalogue to have run; pictures need only
 * the static catalogue and the content file.
 */
#include "archive/item_extraction.h"

#include <algorithm>
#include <vector>

#include "archive/catalogue_table.h"
#include "archive/text_encoding.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/records.h"

namespace tl2 {
namespace {

constexpr uint8_t kSpace = 32;

bool IsItemNumber(int n) {
  return n >= 1 && n <= kItemCount;
}

// The article's byte range [first, end), or false when the catalogue does not place it on pages
// of the text area (never built, or damaged content).
bool ArticleRange(int n, int32_t& first, int32_t& end) {
  if (!IsItemNumber(n) || KindOf(n) != ItemKind::kArticle) return false;
  const ItemCatalogue& catalogue = Records().catalogue;
  first = catalogue.itemFirstPage[static_cast<size_t>(n)];
  const int32_t count = catalogue.itemPageCount[static_cast<size_t>(n)];
  const int j = FindPageIndex(first);
  // The first test drops the -1 of an article that BuildCatalogue could not place. The sum may
  // equal kPageCount, since that entry marks the end of the last page.
  if (first <= 0 || j < 0 || count < 1 || j + count > kPageCount) return false;
  // With j 10 and count 3 the article fills pages 10 to 12 and ends where page 13 starts.
  end = catalogue.pageStart[static_cast<size_t>(j + count)];
  return end > first;
}

// Works in place, as each stored byte gives one plain byte. The break is compared after decoding,
// hence kPageBreak and not the kStoredPageBreak of the page check.
void DecodeForFile(uint8_t* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t plain = DecodeStoredByte(bytes[i]);
    bytes[i] = plain == kPageBreak ? kSpace : plain;
  }
}

// One output byte per stored byte, moved through the copy buffer a block at a time.
uint16_t DecodeRange(pc::DosHandle input, pc::DosHandle output, int32_t length) {
  AllocateCopyBuffer();
  uint8_t* buffer = Records().copyBuffer.data();
  uint16_t error = pc::kDosOk;
  for (int32_t done = 0; error == pc::kDosOk && done < length;) {
    const int32_t count = std::min(kCopyBlockSize, length - done);
    error = pc::DosReadExact(input, buffer, static_cast<uint32_t>(count));
    // Also runs after a failed read, but then the write is skipped and the loop ends, so those
    // bytes go nowhere.
    DecodeForFile(buffer, count);
    if (error == pc::kDosOk) error = pc::DosWriteAll(output, buffer, static_cast<uint32_t>(count));
    done += count;
  }
  return error;
}

uint16_t TryExtractArticleText(int n) {
  int32_t first = 0;
  int32_t end = 0;
  // Settled before any file is created, so an article without a valid range leaves the disk
  // untouched.
  if (!ArticleRange(n, first, end)) return pc::kDosReadError;
  WholeFile output(ItemFileName(n, ".txt"));
  ScopedHandle input;
  uint32_t position = 0;
  uint16_t error = output.Create();
  if (error == pc::kDosOk) error = OpenArchive(input);
  if (error == pc::kDosOk) error = pc::DosSeek(input.Get(), first, pc::DosOrigin::kStart, position);
  if (error == pc::kDosOk) error = DecodeRange(input.Get(), output.Get(), end - first);
  if (error == pc::kDosOk) error = input.Close();
  if (error == pc::kDosOk) error = output.Finish();
  return error;
}

uint16_t TryCopyPictureSlice(int n) {
  const PictureSlice* picture = IsItemNumber(n) ? CatalogueEntry(n).picture : nullptr;
  if (picture == nullptr) return pc::kDosReadError;
  return TryCopySlice(ItemFileName(n, ".pcx"), picture->offset, picture->length,
                      SliceBase::kPictureArea);
}

// The text is written even when the archive could not be: each is of use without the other.
uint16_t SaveUtilityArticle(int n, const ArchiveSlice& archive) {
  // kReturn keeps a failed copy from ending the program before the text is tried. If both fail,
  // the archive's error is returned.
  const uint16_t archiveError =
      CopySlice(archive.saveName, archive.offset, archive.length, FailurePolicy::kReturn);
  const uint16_t textError = ExtractArticleText(n, FailurePolicy::kReturn);
  return archiveError != pc::kDosOk ? archiveError : textError;
}

}  // namespace

// The extension brings its own dot. The highest item gives tl_2_157, exactly the eight characters
// DOS allows before the dot.
std::string ItemFileName(int n, std::string_view extension) {
  std::string name = "tl_2_" + std::to_string(n);
  name += extension;
  return name;
}

uint16_t CopyPictureSlice(int n, FailurePolicy policy) {
  return Settle(TryCopyPictureSlice(n), policy, "CopyPictureSlice");
}

uint16_t ExtractArticleText(int n, FailurePolicy policy) {
  return Settle(TryExtractArticleText(n), policy, "ExtractArticleText");
}

bool SaveItem(int n) {
  if (!IsItemNumber(n)) return false;
  const CatalogueItem& item = CatalogueEntry(n);
  switch (item.kind) {
    // Having nothing to write counts as success, so the caller has no failure to show.
    case ItemKind::kHeader:
    case ItemKind::kMusic:
      return true;
    case ItemKind::kPicture:
      return CopyPictureSlice(n, FailurePolicy::kReturn) == pc::kDosOk;
    case ItemKind::kArticle:
      if (item.archive != nullptr) return SaveUtilityArticle(n, *item.archive) == pc::kDosOk;
      return ExtractArticleText(n, FailurePolicy::kReturn) == pc::kDosOk;
  }
  return false;
}

}  // namespace tl2
