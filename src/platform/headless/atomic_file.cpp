/*
 * Puts the bytes in a sibling file, the path with .tmp added, and lets a rename move them into
 * place. A write, close or rename that fails removes the sibling, and the optional error string
 * names the final path, not the temporary one.
 */
#include "platform/headless/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pc {

namespace {

void SetError(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what;
}

std::string SystemError(const std::string& action, const std::string& path, int code) {
  return "cannot " + action + " " + path + ": " + std::strerror(code);
}

}  // namespace

std::string TemporaryPathFor(const std::string& path) {
  return path + ".tmp";
}

bool CommitTemporaryFile(const std::string& path, std::string* error) {
  const std::string temporary = TemporaryPathFor(path);
  if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  // The message is built before std::remove runs, since that call may overwrite errno.
  SetError(error, SystemError("write", path, errno));
  std::remove(temporary.c_str());
  return false;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  const std::string temporary = TemporaryPathFor(path);
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    SetError(error, SystemError("write", path, errno));
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Saved at once because fclose may change errno. Buffered bytes may reach the disk only in
  // fclose, so a full disk can show up there after a good fwrite.
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    SetError(error, SystemError("write", path, written ? errno : writeErrno));
    std::remove(temporary.c_str());
    return false;
  }
  return CommitTemporaryFile(path, error);
}

}  // namespace pc
