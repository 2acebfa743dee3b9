/*
 * Loads the content file's page table, derives from it where each article begins, and copies byte
 * ranges of the content file to files of their own. LoadPageTable has to run before
 * BuildCatalogue, which reads the page starts it stored; FindPageIndex searches the same table.
 * The inner steps return DOS error numbers and skip the remaining work after the first failure;
 * Settle then decides whether that number ends the program or goes back to the caller. The page
 * check and the copies share one buffer, so its bytes last only until the next step fills it.
 */
#include "archive/content_archive.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "archive/catalogue_table.h"
#include "archive/text_encoding.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/records.h"

namespace tl2 {
namespace {

std::vector<uint8_t>& CopyBuffer() {
  AllocateCopyBuffer();
  return Records().copyBuffer;
}

// Joins the bytes lowest first, whatever the byte order of the host: 00 01 00 00 gives 256. The
// shifts are done unsigned so that a set top bit never meets a signed shift.
int32_t ReadLe32(const uint8_t* bytes) {
  const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                         static_cast<uint32_t>(bytes[2]) << 16 |
                         static_cast<uint32_t>(bytes[3]) << 24;
  return static_cast<int32_t>(value);
}

// A seek before the start of the file is refused here; on DOS it would only fail at the read.
uint16_t SeekTo(pc::DosHandle handle, int64_t offset) {
  // The offset comes in 64 bits so that the range is tested before it is narrowed for DosSeek.
  if (offset < 0 || offset > std::numeric_limits<int32_t>::max()) return pc::kDosReadError;
  uint32_t position = 0;
  return pc::DosSeek(handle, static_cast<int32_t>(offset), pc::DosOrigin::kStart, position);
}

uint16_t CheckArchiveSize(pc::DosHandle archive) {
  uint32_t size = 0;
  const uint16_t error = pc::DosFileSize(archive, size);
  if (error != pc::kDosOk) return error;
  return size < static_cast<uint32_t>(kArchiveFileSize) ? pc::kDosReadError : pc::kDosOk;
}

using PageTable = std::array<int32_t, kPageCount + 1>;

// The stored values count from the text area's start; the table must climb from there, page by
// page, to the stored table's own offset.
uint16_t ReadPageTable(pc::DosHandle archive, PageTable& pageStart) {
  std::array<uint8_t, kPageTableSize> stored{};
  uint16_t error = SeekTo(archive, kPageTableOffset);
  if (error == pc::kDosOk) error = pc::DosReadExact(archive, stored.data(), kPageTableSize);
  if (error != pc::kDosOk) return error;
  // The first page's start is not stored: stored value j - 1 becomes entry j, and entry 0 is the
  // text area's own start.
  pageStart[0] = kTextAreaBase;
  for (int j = 1; j <= kPageCount; ++j) {
    // Added in 64 bits, so that a damaged value near the 32-bit limit cannot overflow before the
    // test below.
    const int64_t start =
        int64_t{ReadLe32(&stored[static_cast<size_t>(j - 1) * 4])} + kTextAreaBase;
    if (start <= pageStart[j - 1] || start > kPageTableOffset) return pc::kDosReadError;
    pageStart[j] = static_cast<int32_t>(start);
  }
  // The last entry is the end of the last page, not the start of another. It lets the length of
  // any page be taken as the next entry less its own.
  return pageStart[kPageCount] == kPageTableOffset ? pc::kDosOk : pc::kDosReadError;
}

// Every page ends in its one page break and holds no other, so that the reader, which reads up to
// the break, and the extraction, which reads up to the next table entry, see the same pages.
uint16_t CheckPageBreaks(pc::DosHandle archive, const PageTable& pageStart) {
  std::vector<uint8_t>& buffer = CopyBuffer();
  uint16_t error = SeekTo(archive, kTextAreaBase);
  int page = 0;
  for (int32_t done = 0; error == pc::kDosOk && done < kTextAreaSize;) {
    const int32_t count = std::min(kCopyBlockSize, kTextAreaSize - done);
    error = pc::DosReadExact(archive, buffer.data(), static_cast<uint32_t>(count));
    for (int32_t i = 0; error == pc::kDosOk && i < count; ++i) {
      const int32_t position = kTextAreaBase + done + i;
      // A page's last byte lies just before the next start: with starts 1000 and 1500, the break
      // belongs at 1499. The page counter runs on across blocks, so a page may span two reads.
      const bool pageEnds = position + 1 == pageStart[page + 1];
      if ((buffer[i] == kStoredPageBreak) != pageEnds) error = pc::kDosReadError;
      if (pageEnds) ++page;
    }
    done += count;
  }
  return error;
}

// Works on a local table and stores it only after every check and the close have succeeded, so a
// failed load leaves the records as they were. CheckPageBreaks comes after ReadPageTable because
// it relies on the proven, rising starts.
uint16_t TryLoadPageTable() {
  ScopedHandle archive;
  PageTable pageStart{};
  uint16_t error = OpenArchive(archive);
  if (error == pc::kDosOk) error = CheckArchiveSize(archive.Get());
  if (error == pc::kDosOk) error = ReadPageTable(archive.Get(), pageStart);
  if (error == pc::kDosOk) error = CheckPageBreaks(archive.Get(), pageStart);
  if (error == pc::kDosOk) error = archive.Close();
  if (error == pc::kDosOk) Records().catalogue.pageStart = pageStart;
  return error;
}

uint16_t QueryPictureAreaBase(pc::DosHandle archive, int32_t& base) {
  uint32_t size = 0;
  const uint16_t error = pc::DosFileSize(archive, size);
  if (error != pc::kDosOk) return error;
  // Tested before the cast, which would otherwise turn a larger size negative.
  if (size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return pc::kDosReadError;
  base = static_cast<int32_t>(size) - kPictureAreaSize;
  return pc::kDosOk;
}

// One step of a copy: `count` bytes in, the same bytes out. A short read is a failed read.
uint16_t CopyStep(pc::DosHandle input, pc::DosHandle output, int32_t count) {
  uint8_t* buffer = CopyBuffer().data();
  uint16_t error = pc::DosReadExact(input, buffer, static_cast<uint32_t>(count));
  if (error != pc::kDosOk) return error;
  return pc::DosWriteAll(output, buffer, static_cast<uint32_t>(count));
}

// Copies from where both handles stand, so the caller seeks first. With blocks of 1000, a length
// of 2500 takes two full steps and one of 500. A negative length must be refused beforehand: its
// remainder would become a huge unsigned count.
uint16_t CopyBlocks(pc::DosHandle input, pc::DosHandle output, int32_t length) {
  uint16_t error = pc::kDosOk;
  for (int32_t block = 0; error == pc::kDosOk && block < length / kCopyBlockSize; ++block) {
    error = CopyStep(input, output, kCopyBlockSize);
  }
  if (error == pc::kDosOk) error = CopyStep(input, output, length % kCopyBlockSize);
  return error;
}

}  // namespace

ScopedHandle::~ScopedHandle() {
  if (open_) pc::DosClose(handle_);
}

uint16_t ScopedHandle::Open(std::string_view name, pc::DosAccess access) {
  const uint16_t error = pc::DosOpen(name, access, handle_);
  open_ = error == pc::kDosOk;
  return error;
}

uint16_t ScopedHandle::Create(std::string_view name) {
  const uint16_t error = pc::DosCreate(name, handle_);
  open_ = error == pc::kDosOk;
  return error;
}

uint16_t ScopedHandle::Close() {
  if (!open_) return pc::kDosInvalidHandle;
  // Cleared before the close is tried, so that the destructor does not close the same handle
  // number again if DosClose fails.
  open_ = false;
  return pc::DosClose(handle_);
}

// Without a dot, rfind gives npos and substr keeps the whole name. Names that differ only in their
// extension share one temporary, so two such files must not be in progress together.
std::string TemporaryName(std::string_view name) {
  const size_t dot = name.rfind('.');
  std::string temporary(name.substr(0, dot));
  temporary += ".$$$";
  return temporary;
}

WholeFile::WholeFile(std::string_view name) : name_(name), temporary_(TemporaryName(name)) {}

WholeFile::~WholeFile() {
  if (created_) Discard();
}

uint16_t WholeFile::Create() {
  const uint16_t error = handle_.Create(temporary_);
  created_ = error == pc::kDosOk;
  return error;
}

uint16_t WholeFile::Finish() {
  if (!created_) return pc::kDosInvalidHandle;
  uint16_t error = pc::DosCommit(handle_.Get());
  // Closed even when the commit failed, and before the rename; the first error is the one
  // reported.
  const uint16_t closed = handle_.Close();
  if (error == pc::kDosOk) error = closed;
  if (error == pc::kDosOk) error = pc::DosRename(temporary_, name_);
  if (error != pc::kDosOk) Discard();
  created_ = false;
  return error;
}

// Only a temporary of our own making is deleted: a failed create may have met someone else's file.
void WholeFile::Discard() {
  // After Finish has closed the handle, this second close merely returns kDosInvalidHandle, which
  // is ignored.
  handle_.Close();
  pc::DosDelete(temporary_);
  created_ = false;
}

uint16_t OpenArchive(ScopedHandle& archive) {
  return archive.Open(kArchiveFileName, pc::DosAccess::kRead);
}

uint16_t Settle(uint16_t error, FailurePolicy policy, std::string_view location) {
  if (error != pc::kDosOk && policy == FailurePolicy::kStop) pc::RunError(error, location);
  return error;
}

void LoadPageTable() {
  Settle(TryLoadPageTable(), FailurePolicy::kStop, "LoadPageTable");
}

// Hands out pages in item order: articles of 3 and 2 pages get page indexes 0 and 3, so a wrong
// count shifts the articles after it. Headers get -1, pictures and music 0; ArticleRange takes
// neither for a page start.
void BuildCatalogue() {
  ItemCatalogue& catalogue = Records().catalogue;
  int page = 0;
  for (int n = 1; n <= kItemCount; ++n) {
    const CatalogueItem& item = CatalogueEntry(n);
    int32_t first = 0;
    int32_t count = 0;
    if (item.kind == ItemKind::kHeader) first = -1;
    if (item.kind == ItemKind::kArticle) {
      count = item.pageCount;
      // An article running past the last page would read the page table as text: never open it.
      first = page + count <= kPageCount ? catalogue.pageStart[static_cast<size_t>(page)] : -1;
      page += count;
    }
    catalogue.itemFirstPage[static_cast<size_t>(n)] = first;
    catalogue.itemPageCount[static_cast<size_t>(n)] = count;
  }
}

int FindPageIndex(int32_t offset) {
  const auto& pageStart = Records().catalogue.pageStart;
  int found = -1;
  for (int j = 0; j <= kPageCount; ++j) {
    // Starts in a loaded table rise strictly, so at most one entry matches. A match at kPageCount
    // is the end of the text, not a page.
    if (pageStart[static_cast<size_t>(j)] == offset) found = j;
  }
  return found;
}

int32_t PictureAreaBase(pc::DosHandle archive) {
  int32_t base = 0;
  Settle(QueryPictureAreaBase(archive, base), FailurePolicy::kStop, "PictureAreaBase");
  return base;
}

uint16_t TryCopySlice(std::string_view name, int32_t offset, int32_t length, SliceBase base) {
  ScopedHandle input;
  WholeFile output(name);
  int64_t start = offset;
  int32_t areaBase = 0;
  uint16_t error = OpenArchive(input);
  // Created only once the content file is open, so a missing content file leaves no temporary
  // behind. On a later error Finish is skipped and the destructor of output removes the temporary.
  if (error == pc::kDosOk) error = output.Create();
  if (error == pc::kDosOk && base == SliceBase::kPictureArea) {
    error = QueryPictureAreaBase(input.Get(), areaBase);
    start += areaBase;
  }
  if (error == pc::kDosOk) error = length < 0 ? pc::kDosReadError : SeekTo(input.Get(), start);
  if (error == pc::kDosOk) error = CopyBlocks(input.Get(), output.Get(), length);
  if (error == pc::kDosOk) error = input.Close();
  if (error == pc::kDosOk) error = output.Finish();
  return error;
}

uint16_t CopySlice(std::string_view name, int32_t offset, int32_t length, FailurePolicy policy) {
  return Settle(TryCopySlice(name, offset, length, SliceBase::kFileStart), policy, "CopySlice");
}

}  // namespace tl2
