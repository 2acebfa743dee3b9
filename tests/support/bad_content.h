// Damaged folders for whole-magazine runs, and a run in a child process of its own: limits and a
// plain user's rights apply to it alone, and a crash or a hang ends the child, not the test.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/catalogue_table.h"
#include "records/archive_layout.h"

namespace tl2::testing {

// --- bytes of the folder ---

inline std::vector<uint8_t> FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void PutFileBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void PutLe16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes.at(at) = uint8_t(value);
  bytes.at(at + 1) = uint8_t(value >> 8);
}

inline void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  PutLe16(bytes, at, uint16_t(value));
  PutLe16(bytes, at + 2, uint16_t(value >> 16));
}

inline uint32_t Le32At(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes.at(at)) | uint32_t(bytes.at(at + 1)) << 8 |
         uint32_t(bytes.at(at + 2)) << 16 | uint32_t(bytes.at(at + 3)) << 24;
}

// Reads the content file, lets `change` damage it, and writes it back.
inline void ChangeContent(const std::function<void(std::vector<uint8_t>&)>& change) {
  const std::string name(kArchiveFileName);
  std::vector<uint8_t> bytes = FileBytes(name);
  change(bytes);
  PutFileBytes(name, bytes);
}

// Where picture item n starts in a content file of the standard size.
inline size_t PictureStart(int item) {
  return size_t(kPictureAreaOffset + CatalogueEntry(item).picture->offset);
}

// Where frame `frame` (1-based) of the intro starts in the content file.
inline size_t IntroFrameStart(const std::vector<uint8_t>& content, int frame) {
  constexpr size_t kFileHeaderSize = 128;
  size_t at = size_t(kIntroAnimationOffset) + kFileHeaderSize;
  for (int f = 1; f < frame; ++f) at += Le32At(content, at);
  return at;
}

// Every entry of the current folder: a file's bytes (behind a link too), or nothing for what is
// not a file (a folder, a FIFO, a device), which is not read.
using FolderSnapshot = std::map<std::string, std::optional<std::vector<uint8_t>>>;

inline FolderSnapshot SnapshotFolder() {
  FolderSnapshot snapshot;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file()) {
      snapshot[name] = FileBytes(name);
    } else {
      snapshot[name] = std::nullopt;
    }
  }
  return snapshot;
}

// --- a run in a child process ---

struct ChildResult {
  bool finished = false;  // exited normally with status 0, having reported
  std::string status;     // how it ended, in words
  std::string output;     // everything it wrote to stdout and stderr
  std::string report;     // the body's report line
};

inline constexpr uid_t kNobody = 65534;
inline constexpr unsigned kChildGuardSeconds = 100;
inline constexpr const char* kReportMark = "\n@report ";

inline bool RunningAsRoot() {
  return ::geteuid() == 0;
}

// In the child: a file may not grow past `fileSizeLimit` (RLIMIT_FSIZE, a write past it fails
// with EFBIG), and root becomes nobody, whom the folder's permissions bind. False when either
// could not be had.
inline bool TakeIsolation(std::optional<rlim_t> fileSizeLimit) {
  if (fileSizeLimit) {
    const rlimit limit{*fileSizeLimit, *fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    ::signal(SIGXFSZ, SIG_IGN);
  }
  if (RunningAsRoot()) {
    if (::setgroups(0, nullptr) != 0) return false;
    if (::setresgid(kNobody, kNobody, kNobody) != 0) return false;
    if (::setresuid(kNobody, kNobody, kNobody) != 0) return false;
  }
  return true;
}

// The current folder and all in it handed to the user a child of RunIsolated runs as: as root,
// nobody. False when that could not be done.
inline bool HandFolderToChild() {
  if (!RunningAsRoot()) return true;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".", error)) {
    if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
  }
  return !error && ::chown(".", kNobody, kNobody) == 0;
}

inline void WriteAllTo(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

[[noreturn]] inline void RunChild(int out, std::optional<rlim_t> fileSizeLimit,
                                  const std::function<std::string()>& body) {
  ::dup2(out, STDOUT_FILENO);
  ::dup2(out, STDERR_FILENO);
  ::close(out);
  ::alarm(kChildGuardSeconds);  // a hang ends the child by SIGALRM
  if (!TakeIsolation(fileSizeLimit)) {
    WriteAllTo(STDERR_FILENO, "the child's limits or user could not be set\n");
    ::_exit(90);
  }
  const std::string report = body();
  std::fflush(stdout);
  std::fflush(stderr);
  WriteAllTo(STDERR_FILENO, kReportMark + report + "\n");
  ::_exit(0);
}

inline std::string DescribeStatus(int status) {
  if (WIFSIGNALED(status)) {
    return WTERMSIG(status) == SIGALRM ? "hung (killed after the guard time)"
                                       : "killed by signal " + std::to_string(WTERMSIG(status));
  }
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

// Runs `body` in a forked child under the limits of TakeIsolation; its one-line report and its
// output come back.
inline ChildResult RunIsolated(std::optional<rlim_t> fileSizeLimit,
                               const std::function<std::string()>& body) {
  ChildResult result;
  int fds[2];
  if (::pipe(fds) != 0) {
    result.status = "no pipe";
    return result;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    RunChild(fds[1], fileSizeLimit, body);
  }
  ::close(fds[1]);
  char chunk[4096];
  for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) != 0;) {
    if (n > 0) result.output.append(chunk, size_t(n));
    if (n < 0 && errno != EINTR) break;
  }
  ::close(fds[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
    result.status = "no child";
    return result;
  }
  result.status = DescribeStatus(status);
  const size_t mark = result.output.rfind(kReportMark);
  result.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0 && mark != std::string::npos;
  if (mark != std::string::npos) {
    const size_t from = mark + std::string(kReportMark).size();
    result.report = result.output.substr(from, result.output.find('\n', from) - from);
  }
  return result;
}

}  // namespace tl2::testing
