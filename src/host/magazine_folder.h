// The folder the magazine runs in. The magazine itself opens its files by name in the current
// folder, as it did under DOS; this is where the program, before the magazine starts, decides
// which folder that is and whether a magazine is there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tl2 {

inline constexpr const char* kMagazineFolderName = "tolivardo";

struct FolderRequest {
  std::optional<std::filesystem::path> dir;  // `tolivardo DIR`
  bool readersFolder = false;                // --magazine-folder: never the current folder
  std::filesystem::path current;             // the folder the program was started in
  std::string xdgDataHome;                   // $XDG_DATA_HOME, empty when unset
  std::string home;                          // $HOME, empty when unset
  std::filesystem::path program;             // the running program's own file
};

struct FolderChoice {
  std::filesystem::path folder;  // where the magazine runs
  std::string notice;            // said once on stderr (the demo was copied); may be empty
  std::string problem;           // why the magazine cannot start there (UTF-8, lines by LF)
  int exitCode = 0;              // the program's exit code when there is a problem
};

// DIR when given; else the current folder when it holds the content file (and the reader did not
// ask for the magazine folder); else the reader's magazine folder under the XDG data home, which
// the first such start fills with a copy of the demo magazine installed with the program. Then
// checks that the content file is there and can be read.
FolderChoice ChooseMagazineFolder(const FolderRequest& request);

// The demo magazine installed with `program`: share/tolivardo/demo beside its bin folder, or,
// for a program still in its build folder, share/tolivardo/demo there.
std::optional<std::filesystem::path> InstalledDemo(const std::filesystem::path& program);

}  // namespace tl2
