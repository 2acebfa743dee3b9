/*
 * Carries out DOS-style file calls on the host's POSIX files and answers with DOS error codes in
 * place of errno. Open and Create vet a name, open a descriptor and hand it to Attach, which puts
 * it in a slot; the later calls on a handle go through Find to reach that slot. Each slot also
 * points at the traffic counters kept under the file's name, which outlast the handle. When
 * diskFree_ is set, it emulates a disk of limited size: writes and extensions draw on it, while
 * truncating, deleting and replacing files give space back. The change hook is told a file's name
 * when a writable handle is closed or committed, and after a delete or rename.
 */
#include "platform/dos_files.h"

#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

namespace pc {

namespace {

constexpr DosHandle kFirstHandle = 5;  // 0-4 are DOS's standard handles
constexpr uint16_t kDosSeekError = 25;
constexpr uint16_t kDosWriteFault = 29;
constexpr uint16_t kDosReadFault = 30;
constexpr mode_t kCreateMode = 0666;
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// Names come from the program as fixed constants; one with a NUL in it cannot name a host file.
bool UsableName(const std::string& name) {
  // The host calls take C strings, so a NUL would cut the name short and make them act on a
  // different file.
  return !name.empty() && name.find('\0') == std::string::npos;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// DOS tells a missing file (2) from a missing directory on the way to it (3).
uint16_t NotFoundError(const std::string& name) {
  // For "a/b/c.txt" the parent tested is "a/b". A name without a slash lies in the current
  // directory, so only the file can be missing. For "/x" the part before the slash is empty, hence
  // the explicit "/".
  const size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return kDosFileNotFound;
  const std::string parent = slash == 0 ? std::string("/") : name.substr(0, slash);
  return IsDirectory(parent) ? kDosFileNotFound : kDosPathNotFound;
}

// ENOENT is the one errno that covers both a missing file and a missing directory, so it alone
// needs a look at the path.
uint16_t ErrorForName(int error, const std::string& name) {
  return error == ENOENT ? NotFoundError(name) : DosErrorFromErrno(error);
}

// DosErrorFromErrno turns EIO into the read fault, 30; calls that write come through here to get
// 29 instead.
uint16_t WriteErrorFromErrno(int error) {
  return error == EIO ? kDosWriteFault : DosErrorFromErrno(error);
}

// The host's view of a name (a link followed): whether it exists, and if so whether DOS would call
// it read-only, and whether it is a file at all. A folder, a FIFO, a device or a socket is not:
// DOS refuses to open a directory as a file with 5, and the host's other kinds are refused alike,
// since a FIFO or a device would block the program or take its bytes somewhere else.
struct NameInfo {
  bool exists = false;
  bool readOnly = false;
  bool regular = false;
  uint64_t size = 0;
};

// Any failure of stat, a forbidden folder included, comes back as "does not exist". Callers that
// go on to open or unlink then get the real cause from that call's errno.
NameInfo Inspect(const std::string& name) {
  struct stat st {};
  NameInfo info;
  if (::stat(name.c_str(), &st) != 0) return info;
  info.exists = true;
  // Read-only means that nobody has a write bit. Whether this process may write is left to the
  // host call that follows.
  info.readOnly = (st.st_mode & kAnyWriteBit) == 0;
  info.regular = S_ISREG(st.st_mode);
  info.size = info.regular ? static_cast<uint64_t>(st.st_size) : 0;
  return info;
}

// Opens without waiting (a FIFO without its other end, a terminal that would become the
// program's own) and keeps the descriptor only when it is a regular file; it then blocks as usual.
int OpenFileOnly(const std::string& path, int flags, uint16_t& error) {
  // The mode matters only when `flags` holds O_CREAT, and the process's umask still takes bits
  // away from it.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, kCreateMode);
  if (fd < 0) {
    error = ErrorForName(errno, path);
    return -1;
  }
  struct stat st {};
  const int status = ::fcntl(fd, F_GETFL);
  // The test is made on the descriptor, not the path, so it holds for the file actually opened
  // even if the name has come to mean something else since Inspect.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
      ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ::close(fd);
    error = kDosAccessDenied;
    return -1;
  }
  error = kDosOk;
  return fd;
}

int OpenFlags(DosAccess access) {
  switch (access) {
    case DosAccess::kRead:
      return O_RDONLY;
    case DosAccess::kWrite:
      return O_WRONLY;
    case DosAccess::kReadWrite:
      return O_RDWR;
  }
  return O_RDONLY;
}

// Truncating by a write of zero bytes is counted too: `writes` goes up by one and `lastWrite`
// becomes 0.
void CountWrite(FileTraffic& traffic, uint32_t written) {
  ++traffic.writes;
  traffic.bytesWritten += written;
  traffic.lastWrite = written;
}

int Whence(DosOrigin origin) {
  switch (origin) {
    case DosOrigin::kStart:
      return SEEK_SET;
    case DosOrigin::kCurrent:
      return SEEK_CUR;
    case DosOrigin::kEnd:
      return SEEK_END;
  }
  return SEEK_SET;
}

}  // namespace

uint16_t DosErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyFiles;
    case EBADF:
      return kDosInvalidHandle;
    case EXDEV:
      return kDosNotSameDevice;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // past the process's file size limit: to the program, a full disk
      return kDosWriteError;
    case EIO:
      return kDosReadFault;
    default:
      return kDosAccessDenied;  // EACCES, EPERM, EROFS, EISDIR and the rest
  }
}

DosFiles::DosFiles() : slots_(kMaxHandles) {}

// Closing here still runs the change hook for files open for writing, so whatever the hook uses
// must outlive this object.
DosFiles::~DosFiles() {
  CloseAll();
}

// Handle 5 is slot 0. The lower bound is tested first, so the subtraction cannot go below zero. A
// closed handle gives null just as one out of range does.
DosFiles::Slot* DosFiles::Find(DosHandle handle) {
  if (handle < kFirstHandle || handle >= kFirstHandle + slots_.size()) return nullptr;
  Slot& slot = slots_[handle - kFirstHandle];
  return slot.fd >= 0 ? &slot : nullptr;
}

// Takes over `fd`: it ends up in a slot or is closed here. The lowest free slot wins, so the
// number of a closed handle is soon given out again.
uint16_t DosFiles::Attach(int fd, bool canRead, bool canWrite, const std::string& name,
                          DosHandle& handle) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].fd < 0) {
      // try_emplace leaves an existing entry alone, so the counts of a file opened again go on
      // from where they were.
      const auto entry = traffic_.try_emplace(name).first;
      ++entry->second.opens;
      slots_[i] = Slot{fd, canRead, canWrite, &entry->second, &entry->first};
      handle = static_cast<DosHandle>(kFirstHandle + i);
      return kDosOk;
    }
  }
  ::close(fd);
  return kDosTooManyFiles;
}

bool DosFiles::SlotFree() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.fd < 0; });
}

uint16_t DosFiles::Open(std::string_view name, DosAccess access, DosHandle& handle) {
  const std::string path(name);
  if (!UsableName(path)) return kDosFileNotFound;
  // Asked before the host is touched; in Create the same test keeps a full handle table from
  // costing an existing file its content.
  if (!SlotFree()) return kDosTooManyFiles;
  const NameInfo info = Inspect(path);
  const bool wantsWrite = access != DosAccess::kRead;
  // A missing file passes this test on purpose: the open below fails and its errno is sorted into
  // 2 or 3.
  if (info.exists && (!info.regular || (wantsWrite && info.readOnly))) return kDosAccessDenied;
  uint16_t error = kDosOk;
  const int fd = OpenFileOnly(path, OpenFlags(access), error);
  if (fd < 0) return error;
  return Attach(fd, access != DosAccess::kWrite, wantsWrite, path, handle);
}

uint16_t DosFiles::Create(std::string_view name, DosHandle& handle) {
  const std::string path(name);
  if (!UsableName(path)) return kDosPathNotFound;
  if (!SlotFree()) return kDosTooManyFiles;
  const NameInfo info = Inspect(path);
  // This has to come before the open, because O_TRUNC empties the file at once.
  if (info.exists && (!info.regular || info.readOnly)) return kDosAccessDenied;
  uint16_t error = kDosOk;
  const int fd = OpenFileOnly(path, O_CREAT | O_TRUNC | O_RDWR, error);
  if (fd < 0) return error;
  if (diskFree_) *diskFree_ += info.size;  // the old content is gone
  return Attach(fd, true, true, path, handle);
}

uint16_t DosFiles::Seek(DosHandle handle, int32_t offset, DosOrigin origin, uint32_t& position) {
  Slot* slot = Find(handle);
  if (slot == nullptr) return kDosInvalidHandle;
  const off_t before = ::lseek(slot->fd, 0, SEEK_CUR);
  const off_t result = ::lseek(slot->fd, offset, Whence(origin));
  // A target before the file's start makes lseek fail with EINVAL, which becomes 25; the position
  // then stays where it was.
  if (result < 0) return errno == EINVAL ? kDosSeekError : DosErrorFromErrno(errno);
  // DOS positions have 32 bits, so one past 4,294,967,295 cannot be reported, and the move is
  // undone.
  if (result > std::numeric_limits<uint32_t>::max()) {
    ::lseek(slot->fd, before, SEEK_SET);
    return kDosSeekError;
  }
  position = static_cast<uint32_t>(result);
  return kDosOk;
}

// Gathers host reads until `count` bytes are in or the file ends. Reaching the end is no error:
// the caller sees kDosOk with `got` below `count`, or 0.
uint16_t DosFiles::Read(DosHandle handle, void* buffer, uint32_t count, uint32_t& got) {
  got = 0;
  Slot* slot = Find(handle);
  if (slot == nullptr) return kDosInvalidHandle;
  if (!slot->canRead) return kDosAccessDenied;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (got < count) {
    const ssize_t n = ::read(slot->fd, bytes + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    // An error is reported only if nothing was read yet. After some bytes the loop stops and those
    // bytes count as a successful short read.
    if (n < 0 && got == 0) return errno == EIO ? kDosReadFault : DosErrorFromErrno(errno);
    if (n <= 0) break;
    got += static_cast<uint32_t>(n);
  }
  ++slot->traffic->reads;
  slot->traffic->bytesRead += got;
  slot->traffic->lastRead = got;
  return kDosOk;
}

uint16_t DosFiles::Write(DosHandle handle, const void* buffer, uint32_t count, uint32_t& written) {
  written = 0;
  Slot* slot = Find(handle);
  if (slot == nullptr) return kDosInvalidHandle;
  if (!slot->canWrite) return kDosAccessDenied;
  struct stat st {};
  // Position and size are taken before writing, since both the allowance and the space charged
  // afterwards are measured against the old end of the file.
  const off_t position = ::lseek(slot->fd, 0, SEEK_CUR);
  if (position < 0 || ::fstat(slot->fd, &st) != 0) return WriteErrorFromErrno(errno);
  if (count == 0) {
    const uint16_t error = Truncate(*slot, position, st.st_size);
    if (error == kDosOk) CountWrite(*slot->traffic, 0);
    return error;
  }
  // A full emulated disk shows as a short count with kDosOk, not as an error code; WriteAll is
  // what turns that into kDosWriteError.
  const uint32_t allowed = Allowance(position, count, st.st_size);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  uint16_t result = kDosOk;
  while (written < allowed) {
    const ssize_t n = ::write(slot->fd, bytes + written, allowed - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A host disk that fills up part way reports what went out; the next write gets the error.
      if (written == 0) result = n < 0 ? WriteErrorFromErrno(errno) : kDosWriteError;
      break;
    }
    written += static_cast<uint32_t>(n);
  }
  // Writing 50 bytes at 100 into a file of 120 charges 30. A write that stays inside the file
  // gives a negative growth, which Consume ignores.
  Consume(position + static_cast<int64_t>(written) - st.st_size);
  if (result == kDosOk) CountWrite(*slot->traffic, written);
  return result;
}

// DOS truncates (or extends) a file at the handle's position when asked to write nothing.
uint16_t DosFiles::Truncate(Slot& slot, int64_t position, int64_t size) {
  // Position 500 in a file of 300 gives 200, space to be paid for; position 100 gives -200, space
  // handed back once ftruncate has succeeded.
  const int64_t growth = position - size;
  if (diskFree_ && growth > 0 && static_cast<uint64_t>(growth) > *diskFree_) return kDosOk;
  if (::ftruncate(slot.fd, position) != 0) return WriteErrorFromErrno(errno);
  if (diskFree_) {
    if (growth > 0) {
      Consume(growth);
    } else {
      *diskFree_ += static_cast<uint64_t>(-growth);
    }
  }
  return kDosOk;
}

// How many of `count` bytes written at `position` fit the emulated free space: only bytes beyond
// the file's end (and any gap before them) take space.
uint32_t DosFiles::Allowance(int64_t position, uint32_t count, int64_t size) const {
  // Without an emulated limit the host's own disk decides, and the write loop meets its errors.
  if (!diskFree_) return count;
  const int64_t end = position + static_cast<int64_t>(count);
  if (end <= size) return count;
  const auto growth = static_cast<uint64_t>(end - size);
  if (growth <= *diskFree_) return count;
  // Size 1000, position 1200, count 500 and 400 free: the growth is 700, the excess 300, so 200
  // bytes may go out, the gap of 200 having used the rest. With 150 free the excess is 550, more
  // than the count, and nothing fits.
  const uint64_t excess = growth - *diskFree_;
  return excess >= count ? 0 : static_cast<uint32_t>(count - excess);
}

void DosFiles::Consume(int64_t growth) {
  if (!diskFree_ || growth <= 0) return;
  *diskFree_ -= std::min<uint64_t>(*diskFree_, static_cast<uint64_t>(growth));
}

uint16_t DosFiles::Close(DosHandle handle) {
  Slot* slot = Find(handle);
  if (slot == nullptr) return kDosInvalidHandle;
  // The slot is emptied before the host close and the hook, so the handle is gone even if the
  // close fails, and a hook that opens files finds the slot free. The copy keeps what is still
  // needed; its name pointer leads to the key in traffic_, not into the slot.
  const Slot closed = *slot;
  ++slot->traffic->closes;
  *slot = Slot{};
  const uint16_t result = ::close(closed.fd) == 0 ? kDosOk : WriteErrorFromErrno(errno);
  if (closed.canWrite) Changed(*closed.name);
  return result;
}

void DosFiles::Changed(std::string_view name) const {
  if (changeHook_) changeHook_(name);
}

uint16_t DosFiles::Delete(std::string_view name) {
  const std::string path(name);
  if (!UsableName(path)) return kDosFileNotFound;
  const NameInfo info = Inspect(path);
  if (info.exists && (!info.regular || info.readOnly)) return kDosAccessDenied;
  if (::unlink(path.c_str()) != 0) return ErrorForName(errno, path);
  if (diskFree_) *diskFree_ += info.size;
  Changed(path);
  return kDosOk;
}

uint16_t DosFiles::Rename(std::string_view from, std::string_view to) {
  const std::string source(from);
  const std::string target(to);
  if (!UsableName(source) || !UsableName(target)) return kDosFileNotFound;
  const NameInfo sourceInfo = Inspect(source);
  if (!sourceInfo.exists) return kDosFileNotFound;
  if (!sourceInfo.regular) return kDosAccessDenied;
  std::string replaced;
  // The host's rename would replace a link itself, so the checks and the rename work on the name
  // FollowLinks delivers in `replaced`.
  if (!FollowLinks(target, replaced)) return kDosAccessDenied;
  const NameInfo targetInfo = Inspect(replaced);
  if (targetInfo.exists && (!targetInfo.regular || targetInfo.readOnly)) return kDosAccessDenied;
  // The source was seen to exist above, so ENOENT points to the target's folder, and the target's
  // path is the one examined for 2 or 3.
  if (::rename(source.c_str(), replaced.c_str()) != 0) return ErrorForName(errno, replaced);
  if (diskFree_ && targetInfo.exists) *diskFree_ += targetInfo.size;
  Changed(source);
  Changed(replaced);
  return kDosOk;
}

// The handle stays open, and the hook runs for a writable one even when fsync reports an error.
uint16_t DosFiles::Commit(DosHandle handle) {
  Slot* slot = Find(handle);
  if (slot == nullptr) return kDosInvalidHandle;
  const uint16_t result = ::fsync(slot->fd) == 0 ? kDosOk : WriteErrorFromErrno(errno);
  if (slot->canWrite) Changed(*slot->name);
  return result;
}

uint16_t DosFiles::FileSize(DosHandle handle, uint32_t& size) {
  Slot* slot = Find(handle);
  if (slot == nullptr) return kDosInvalidHandle;
  const off_t here = ::lseek(slot->fd, 0, SEEK_CUR);
  const off_t end = here < 0 ? -1 : ::lseek(slot->fd, 0, SEEK_END);
  if (end < 0) return DosErrorFromErrno(errno);
  // The old position is put back before the size is judged, so a file too large for 32 bits also
  // leaves the handle where it was.
  if (::lseek(slot->fd, here, SEEK_SET) < 0) return DosErrorFromErrno(errno);
  if (end > std::numeric_limits<uint32_t>::max()) return kDosSeekError;
  size = static_cast<uint32_t>(end);
  return kDosOk;
}

// On a short read the bytes that did arrive are in the buffer and the position has moved past
// them.
uint16_t DosFiles::ReadExact(DosHandle handle, void* buffer, uint32_t count) {
  uint32_t got = 0;
  const uint16_t error = Read(handle, buffer, count, got);
  if (error != kDosOk) return error;
  return got < count ? kDosReadError : kDosOk;
}

uint16_t DosFiles::WriteAll(DosHandle handle, const void* buffer, uint32_t count) {
  uint32_t written = 0;
  const uint16_t error = Write(handle, buffer, count, written);
  if (error != kDosOk) return error;
  return written < count ? kDosWriteError : kDosOk;
}

int DosFiles::OpenCount() const {
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.fd >= 0; }));
}

void DosFiles::CloseAll() {
  for (Slot& slot : slots_) {
    if (slot.fd >= 0) {
      ::close(slot.fd);
      ++slot.traffic->closes;
      if (slot.canWrite) Changed(*slot.name);
    }
    slot = Slot{};
  }
}

const FileTraffic& DosFiles::Traffic(std::string_view name) const {
  // Lets a reference be returned for a name that was never opened. Names are compared as they were
  // given to Open or Create, so "a" and "./a" have separate counts.
  static const FileTraffic kUnused;
  const auto found = traffic_.find(name);
  return found == traffic_.end() ? kUnused : found->second;
}

void DosFiles::ClearTraffic() {
  // The entries are zeroed in place, not erased, because open slots point at them. A file still
  // open then counts a close without an open.
  for (auto& entry : traffic_) entry.second = FileTraffic{};
}

}  // namespace pc
