// Files the runner writes appear whole or not at all: each is written under a temporary name beside
// its place and renamed when complete, so a checker never reads half a shot.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// The temporary name a file is written under before it takes its place.
std::string TemporaryPathFor(const std::string& path);
// Moves the finished temporary file to `path`, replacing what was there.
bool CommitTemporaryFile(const std::string& path, std::string* error);
// Writes `bytes` to `path` by way of its temporary file.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace pc
