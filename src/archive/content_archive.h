// The content file "tl#2.exe" read as a store: its page table, the catalogue built on it, and the
// slice copies that write a byte range of it to a file of its own. The tables live in
// Records().catalogue; every copy goes through the one Records().copyBuffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_files.h"

namespace tl2 {

// What a failed file operation of a copy does: end the program with the run-time error report
// (start-up, intro, unpack-all), or hand the DOS error number back (save mode).
enum class FailurePolicy : uint8_t { kStop, kReturn };

// Fills pageStart from the stored table. A content file shorter than the layout, a table that
// does not rise strictly through the text area, or a page that does not end in its one page break
// ends the program with run-time error 100 at "LoadPageTable".
void LoadPageTable();

// Fills itemFirstPage and itemPageCount from pageStart and the catalogue's page counts.
void BuildCatalogue();

// The index j in 0..kPageCount with pageStart[j] == offset, or -1 when no entry matches (only on
// damaged content; callers then read nothing).
int FindPageIndex(int32_t offset);

// The start of the picture area: the open file's size less kPictureAreaSize, so appended bytes
// move the pictures and nothing else. Stops with the run-time error if the size cannot be had.
int32_t PictureAreaBase(pc::DosHandle archive);

// Writes `length` bytes from the absolute `offset` to the file `name`, replacing it only when the
// copy is whole (see WholeFile): full kCopyBlockSize blocks, then the rest in one read and one
// write (empty when nothing is left).
// Returns 0, or with kReturn the DOS error number of the first failed operation.
uint16_t CopySlice(std::string_view name, int32_t offset, int32_t length,
                   FailurePolicy policy = FailurePolicy::kStop);

// --- shared by the copies of this folder ---

// Where a slice's offset counts from.
enum class SliceBase : uint8_t { kFileStart, kPictureArea };

// CopySlice's steps without the failure policy: the DOS error of the first failed operation.
uint16_t TryCopySlice(std::string_view name, int32_t offset, int32_t length, SliceBase base);

// A DOS file handle closed on every way out of a copy; Close() reports the close's own error.
class ScopedHandle {
 public:
  ScopedHandle() = default;
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle();
  uint16_t Open(std::string_view name, pc::DosAccess access);
  uint16_t Create(std::string_view name);
  uint16_t Close();
  pc::DosHandle Get() const { return handle_; }

 private:
  pc::DosHandle handle_ = 0;
  bool open_ = false;
};

// The name a file is written under before it takes the place of `name`: its extension (or none)
// becomes "$$$", as DOS programs name their half-written files.
std::string TemporaryName(std::string_view name);

// An output file written under TemporaryName and put in place of `name` only when whole, so that a
// full or read-only disk leaves no cut-short file under the name and an old file of that name as
// it was. Any failure, or leaving before Finish succeeds, closes and deletes the temporary.
class WholeFile {
 public:
  explicit WholeFile(std::string_view name);
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  ~WholeFile();
  uint16_t Create();
  // Flushes the temporary to the disk, closes it and renames it over `name`.
  uint16_t Finish();
  pc::DosHandle Get() const { return handle_.Get(); }

 private:
  void Discard();

  std::string name_;
  std::string temporary_;
  ScopedHandle handle_;
  bool created_ = false;
};

// The content file opened for reading only, so that a read-only copy serves as well.
uint16_t OpenArchive(ScopedHandle& archive);

// Stops with the run-time error report at `location` when `error` is set and the policy says so;
// otherwise hands `error` back.
uint16_t Settle(uint16_t error, FailurePolicy policy, std::string_view location);

}  // namespace tl2
