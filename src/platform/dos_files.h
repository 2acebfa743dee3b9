// DOS file services (interrupt 21h functions 3Ch–42h) on the host's files in the current
// directory. Results are DOS error numbers: 0 for success, 2 file not found, 3 path not found,
// 4 too many open files, 5 access denied, 6 invalid handle, 17 not the same device, and the
// run-time library's 100 (disk
// read error: fewer bytes than asked) and 101 (disk write error: a full disk or a short write).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

inline constexpr uint16_t kDosOk = 0;
inline constexpr uint16_t kDosFileNotFound = 2;
inline constexpr uint16_t kDosPathNotFound = 3;
inline constexpr uint16_t kDosTooManyFiles = 4;
inline constexpr uint16_t kDosAccessDenied = 5;
inline constexpr uint16_t kDosInvalidHandle = 6;
inline constexpr uint16_t kDosNotSameDevice = 17;
inline constexpr uint16_t kDosReadError = 100;
inline constexpr uint16_t kDosWriteError = 101;

using DosHandle = uint16_t;

enum class DosAccess : uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };
enum class DosOrigin : uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

// What the program has done with the files of one name since the record was last cleared: a small
// record the machine keeps for those who watch a run (tests, a recorder). The name is the one the
// file was opened or created under; a rename moves no counts. Only calls that succeed count, and
// the bytes are those that moved.
struct FileTraffic {
  int opens = 0;  // opens and creates
  int closes = 0;
  int reads = 0;
  int writes = 0;
  uint64_t bytesRead = 0;
  uint64_t bytesWritten = 0;
  uint32_t lastRead = 0;   // bytes of the last read
  uint32_t lastWrite = 0;  // bytes of the last write

  bool Open() const { return opens > closes; }
};

class DosFiles {
 public:
  static constexpr int kMaxHandles = 15;  // FILES= of a small CONFIG.SYS, after the standard five

  DosFiles();
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // Told the name of a file the host's disk holds anew: after a handle opened for writing is
  // committed or closed, after a delete, and after a rename (both names). A host that keeps the
  // files somewhere else as well (the browser's storage) copies them from here.
  using ChangeHook = std::function<void(std::string_view name)>;
  void SetChangeHook(ChangeHook hook) { changeHook_ = std::move(hook); }

  // Emulated free space; unset: the host's disk decides.
  void SetDiskFree(std::optional<uint64_t> bytes) { diskFree_ = bytes; }

  // 3Dh. A file whose write bits are all clear is read-only, as with the DOS attribute: asking for
  // write access to it is refused with 5, also for a privileged user. Only regular files open: a
  // folder, a FIFO or a device (also behind a link) is refused at once with 5, never waited on.
  uint16_t Open(std::string_view name, DosAccess access, DosHandle& handle);
  // 3Ch: creates the file, or empties an existing one (5 when it is read-only or not a file).
  uint16_t Create(std::string_view name, DosHandle& handle);
  // 42h: the new position from the start.
  uint16_t Seek(DosHandle handle, int32_t offset, DosOrigin origin, uint32_t& position);
  // 3Fh: `got` may be less than `count` at the end of the file (no error at this level).
  uint16_t Read(DosHandle handle, void* buffer, uint32_t count, uint32_t& got);
  // 40h: `written` may be less than `count` on a full disk (no error at this level).
  uint16_t Write(DosHandle handle, const void* buffer, uint32_t count, uint32_t& written);
  // 3Eh.
  uint16_t Close(DosHandle handle);
  // 41h. Only a file is deleted: a folder, a FIFO or a device gives 5.
  uint16_t Delete(std::string_view name);
  // 56h. Unlike DOS, an existing file of the new name is replaced, in one step of the host's file
  // system, so that a file written under a temporary name takes the place of a good one without a
  // moment in which neither exists. A missing source gives 2; a source that is not a file, or a
  // target that is read-only or not a file (a folder, a FIFO, a device), gives 5 and nothing is
  // replaced. A target that is a symbolic link stays a link: the file it names is replaced (17
  // when that lies on another file system).
  uint16_t Rename(std::string_view from, std::string_view to);
  // 68h: the file's data reaches the disk before the call returns.
  uint16_t Commit(DosHandle handle);
  // The size, found by seeking to the end and back.
  uint16_t FileSize(DosHandle handle, uint32_t& size);

  // The run-time library's block transfers: 100 when fewer bytes were read than asked, 101 when
  // fewer were written.
  uint16_t ReadExact(DosHandle handle, void* buffer, uint32_t count);
  uint16_t WriteAll(DosHandle handle, const void* buffer, uint32_t count);

  int OpenCount() const;
  // Closes every handle (the program's end).
  void CloseAll();

  // The record of `name` (all zero for a name not used since the last clear).
  const FileTraffic& Traffic(std::string_view name) const;
  // Starts every record afresh; files open now keep counting under their names.
  void ClearTraffic();

 private:
  struct Slot {
    int fd = -1;
    bool canRead = false;
    bool canWrite = false;
    FileTraffic* traffic = nullptr;
    const std::string* name = nullptr;  // the key of `traffic`
  };
  Slot* Find(DosHandle handle);
  bool SlotFree() const;
  uint16_t Attach(int fd, bool canRead, bool canWrite, const std::string& name, DosHandle& handle);
  uint16_t Truncate(Slot& slot, int64_t position, int64_t size);
  uint32_t Allowance(int64_t position, uint32_t count, int64_t size) const;
  void Consume(int64_t growth);
  void Changed(std::string_view name) const;

  std::vector<Slot> slots_;
  std::optional<uint64_t> diskFree_;
  ChangeHook changeHook_;
  // A map's entries stay where they are, so that a slot can point at its file's record.
  std::map<std::string, FileTraffic, std::less<>> traffic_;
};

// The DOS error number for a host errno.
uint16_t DosErrorFromErrno(int error);

}  // namespace pc
