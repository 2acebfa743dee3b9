// Namespace: tl2::kit.
// A reading copy of a magazine: a static folder of HTML pages, the plain texts, the pictures as
// PNG, the intro as a GIF, the modules as Ogg Vorbis beside the modules themselves, and the
// utility archives, all with relative links, the same bytes on every run.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tl2::kit {

struct ExportResult {
  // Set when nothing could be exported: the content file unreadable or DIR unwritable.
  std::string failure;
  // What could not be read or written; the rest was exported. Also in DIR/problems.txt.
  std::vector<std::string> problems;
  int filesWritten = 0;
};

// Called after each file written, from whichever thread wrote it, with the count so far and the
// file's name inside DIR. Calls never overlap.
using ExportProgress = std::function<void(int written, const std::string& name)>;

// Exports the content file `file`, with the background modules beside it, into `dir` (made if
// missing). Every file is written whole or not at all.
ExportResult ExportMagazine(const std::filesystem::path& file, const std::filesystem::path& dir,
                            const ExportProgress& progress);

}  // namespace tl2::kit
