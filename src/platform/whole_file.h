// Files on the host written whole or not at all, without ever replacing what is not a file.
//
// A regular file, or a name that does not exist yet, is written under a unique temporary name in
// its own folder, flushed to the disk and renamed into place: a reader sees the old file or the
// new one, never half of one, and a failed write leaves the old file as it was. A device, a FIFO
// or a terminal is written in place, as a stream: renaming over one would turn it into a plain
// file (/dev/null among them). A symbolic link is written through to the file it names, so the
// link stays a link. A FIFO that no process reads fails at once rather than waiting for a reader.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

struct stat;

namespace pc {

// `path` with its symbolic links followed to a name that is not a link (one that may not exist
// yet). False for a chain of links that does not end.
bool FollowLinks(const std::string& path, std::string& resolved);

class WholeFileWriter {
 public:
  WholeFileWriter() = default;
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // Readies `path` for writing; false with "cannot write PATH: reason" when it cannot be.
  bool Open(const std::string& path, std::string* error);
  // Where the bytes go until Commit; null when not open.
  std::FILE* Stream() const { return file_; }
  // Writes `bytes` to the stream; false once any write has failed.
  bool Write(std::string_view bytes);
  bool Failed() const { return failed_; }
  // Puts the written bytes in place; false, with the old file left as it was, when any step of
  // writing them failed.
  bool Commit(std::string* error);
  // Drops what was written; the old file stays.
  void Abandon();

 private:
  bool OpenInPlace(std::string* error);
  // `old`: the file being replaced, whose permissions the new one takes; null for a new name.
  bool OpenTemporary(const struct stat* old, std::string* error);
  bool Fail(int code, std::string* error);
  bool Fail(const std::string& reason, std::string* error);

  std::string path_;       // as given, for messages
  std::string target_;     // the name the bytes end up under
  std::string temporary_;  // empty when written in place
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  int failure_ = 0;
};

// The whole of `bytes` to `path`, as WholeFileWriter does it.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace pc
