#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

namespace pc {

namespace {

constexpr int kMaxLinkHops = 40;  // as many as the host's own path lookup follows
constexpr int kTemporaryAttempts = 100;
constexpr size_t kTemporaryNameKeep = 200;  // of the target's name, so the temporary one fits
constexpr mode_t kNewFileMode = 0666;       // less the umask, as for any file created
constexpr mode_t kModeBits = 07777;
constexpr std::string_view kSuffixLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kSuffixLength = 8;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string UniqueSuffix() {
  thread_local std::mt19937_64 random(std::random_device{}() ^ static_cast<uint64_t>(::getpid()));
  std::uniform_int_distribution<size_t> pick(0, kSuffixLetters.size() - 1);
  std::string suffix;
  for (int i = 0; i < kSuffixLength; ++i) suffix += kSuffixLetters[pick(random)];
  return suffix;
}

// Only a regular file or a free name may be renamed over; anything else may have taken the name
// while the bytes were being written.
bool MayReplace(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

// The rename reaches the disk too, not only the file's bytes.
void SyncFolder(const std::string& path) {
  const std::string folder = FolderOf(path);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A new file takes the place of an old one with the old one's permissions and, where the writer
// may give it, its owner.
void TakeOverAttributes(int fd, const struct stat& old) {
  if (::fchmod(fd, old.st_mode & kModeBits) != 0 || ::geteuid() != 0) return;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) return;  // then it stays the writer's
}

}  // namespace

bool FollowLinks(const std::string& path, std::string& resolved) {
  resolved = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(resolved.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<size_t>(length) >= link.size()) return false;
    link.resize(static_cast<size_t>(length));
    resolved = link.front() == '/' ? link : FolderOf(resolved) + link;
  }
  return false;
}

WholeFileWriter::~WholeFileWriter() {
  Abandon();
}

bool WholeFileWriter::Open(const std::string& path, std::string* error) {
  Abandon();
  path_ = path;
  failed_ = false;
  failure_ = 0;
  if (path.empty()) return Fail(ENOENT, error);
  if (!FollowLinks(path, target_)) return Fail(ELOOP, error);
  struct stat st {};
  if (::stat(target_.c_str(), &st) != 0) {
    return errno == ENOENT ? OpenTemporary(nullptr, error) : Fail(errno, error);
  }
  if (S_ISDIR(st.st_mode)) return Fail(EISDIR, error);
  if (!S_ISREG(st.st_mode)) return OpenInPlace(error);
  if (::access(target_.c_str(), W_OK) != 0) return Fail(errno, error);
  return OpenTemporary(&st, error);
}

// Non-blocking only for the open: a FIFO without a reader answers at once (ENXIO), a terminal
// does not become the process's controlling one; the writes then wait as a stream's writes do.
bool WholeFileWriter::OpenInPlace(std::string* error) {
  const int fd = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENXIO) return Fail("no process is reading from it", error);
    return Fail(errno, error);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int code = errno;
    ::close(fd);
    return Fail(code, error);
  }
  file_ = ::fdopen(fd, "w");
  if (file_ == nullptr) {
    const int code = errno;
    ::close(fd);
    return Fail(code, error);
  }
  return true;
}

bool WholeFileWriter::OpenTemporary(const struct stat* old, std::string* error) {
  const std::string stem = FolderOf(target_) + "." + NameOf(target_).substr(0, kTemporaryNameKeep);
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const std::string name = stem + "." + UniqueSuffix();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return Fail(errno, error);
    if (old != nullptr) TakeOverAttributes(fd, *old);
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
      const int code = errno;
      ::close(fd);
      ::unlink(name.c_str());
      return Fail(code, error);
    }
    temporary_ = name;
    return true;
  }
  return Fail(EEXIST, error);
}

bool WholeFileWriter::Write(std::string_view bytes) {
  if (file_ == nullptr || failed_) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
  failed_ = true;
  failure_ = errno != 0 ? errno : EIO;
  return false;
}

bool WholeFileWriter::Commit(std::string* error) {
  if (file_ == nullptr) return Fail(EBADF, error);
  int code = failed_ ? failure_ : 0;
  if (code == 0 && std::fflush(file_) != 0) code = errno;
  if (code == 0 && !temporary_.empty() && ::fsync(::fileno(file_)) != 0) code = errno;
  if (std::fclose(file_) != 0 && code == 0) code = errno;
  file_ = nullptr;
  if (code == 0 && !temporary_.empty()) {
    if (!MayReplace(target_)) {
      Abandon();
      return Fail("it is no longer a regular file", error);
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) code = errno;
  }
  if (code != 0) {
    Abandon();
    return Fail(code, error);
  }
  if (!temporary_.empty()) SyncFolder(target_);
  temporary_.clear();
  return true;
}

void WholeFileWriter::Abandon() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool WholeFileWriter::Fail(int code, std::string* error) {
  return Fail(std::string(std::strerror(code)), error);
}

bool WholeFileWriter::Fail(const std::string& reason, std::string* error) {
  if (error != nullptr) *error = "cannot write " + path_ + ": " + reason;
  return false;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
  WholeFileWriter writer;
  if (!writer.Open(path, error)) return false;
  writer.Write(bytes);
  return writer.Commit(error);
}

}  // namespace pc
