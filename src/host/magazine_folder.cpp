#include "host/magazine_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/whole_file.h"
#include "records/archive_layout.h"

namespace tl2 {

namespace fs = std::filesystem;

namespace {

// Exit codes as the magazine's own start reported these cases: DOS errors 2 and 5.
constexpr int kMissingExitCode = 2;
constexpr int kRefusedExitCode = 5;

constexpr const char* kDemoSubfolder = "share/tolivardo/demo";

bool IsFile(const fs::path& path) {
  std::error_code code;
  return fs::is_regular_file(path, code);
}

// $XDG_DATA_HOME when it is an absolute path (the base directory rules ignore any other), else
// ~/.local/share.
std::optional<fs::path> DataHome(const FolderRequest& request) {
  if (!request.xdgDataHome.empty() && fs::path(request.xdgDataHome).is_absolute()) {
    return fs::path(request.xdgDataHome);
  }
  if (request.home.empty()) return std::nullopt;
  return fs::path(request.home) / ".local" / "share";
}

bool CopyWhole(const fs::path& from, const fs::path& to, std::string& error) {
  std::ifstream in(from, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    error = "cannot read " + from.string();
    return false;
  }
  return pc::WriteWholeFile(to.string(), bytes, &error);
}

// Copies the files of the demo the folder lacks; the reader's own files are never replaced.
bool FillFromDemo(const fs::path& folder, const fs::path& demo, std::string& error) {
  std::error_code code;
  fs::create_directories(folder, code);
  if (code) {
    error = "cannot make " + folder.string() + ": " + code.message();
    return false;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(demo, code)) {
    const fs::path target = folder / entry.path().filename();
    if (!entry.is_regular_file() || fs::exists(fs::symlink_status(target))) continue;
    if (!CopyWhole(entry.path(), target, error)) return false;
  }
  if (code) error = "cannot read " + demo.string() + ": " + code.message();
  return !code;
}

std::string HowToGetOne(const fs::path& folder) {
  return "To get one, make the demo magazine there:\n  tl2kit demo " + folder.string() +
         "\nor copy the original \"" + std::string(kArchiveFileName) +
         "\" (with \"tl#2_1.mod\" and \"tl#2_2.mod\") into it.";
}

// The content file must be a file the magazine can open.
void CheckMagazine(FolderChoice& choice) {
  const fs::path content = choice.folder / kArchiveFileName;
  std::error_code code;
  const fs::file_status status = fs::status(content, code);
  if (!fs::exists(status)) {
    choice.problem = "no magazine in " + choice.folder.string() + ":\n\"" +
                     std::string(kArchiveFileName) + "\" is missing.\n" +
                     HowToGetOne(choice.folder);
    choice.exitCode = kMissingExitCode;
  } else if (!fs::is_regular_file(status)) {
    choice.problem = "no magazine in " + choice.folder.string() + ":\n\"" +
                     std::string(kArchiveFileName) + "\" is not a file.";
    choice.exitCode = kRefusedExitCode;
  } else if (access(content.c_str(), R_OK) != 0) {
    choice.problem = "the magazine in " + choice.folder.string() + " cannot be read:\n\"" +
                     std::string(kArchiveFileName) + "\": " + std::strerror(errno) + ".";
    choice.exitCode = kRefusedExitCode;
  }
}

}  // namespace

std::optional<fs::path> InstalledDemo(const fs::path& program) {
  const fs::path bin = program.parent_path();
  for (const fs::path& demo : {bin.parent_path() / kDemoSubfolder, bin / kDemoSubfolder}) {
    if (IsFile(demo / kArchiveFileName)) return demo;
  }
  return std::nullopt;
}

FolderChoice ChooseMagazineFolder(const FolderRequest& request) {
  FolderChoice choice;
  if (request.dir) {
    std::error_code absolute;
    choice.folder = fs::absolute(*request.dir, absolute).lexically_normal();
    if (absolute) choice.folder = *request.dir;
    std::error_code code;
    if (!fs::is_directory(choice.folder, code)) {
      choice.problem =
          "no magazine folder " + choice.folder.string() + ":\nthere is no such folder.";
      choice.exitCode = kMissingExitCode;
      return choice;
    }
  } else if (!request.readersFolder && IsFile(request.current / kArchiveFileName)) {
    choice.folder = request.current;
  } else {
    const std::optional<fs::path> dataHome = DataHome(request);
    if (!dataHome) {
      choice.problem =
          "no magazine folder: neither XDG_DATA_HOME nor HOME is set.\nStart the program in a "
          "folder that holds a magazine, or name one: tolivardo DIR";
      choice.exitCode = kMissingExitCode;
      return choice;
    }
    choice.folder = *dataHome / kMagazineFolderName;
    const std::optional<fs::path> demo = InstalledDemo(request.program);
    if (!IsFile(choice.folder / kArchiveFileName) && demo) {
      std::string error;
      if (!FillFromDemo(choice.folder, *demo, error)) {
        choice.problem =
            "cannot make the magazine folder " + choice.folder.string() + ":\n" + error;
        choice.exitCode = kRefusedExitCode;
        return choice;
      }
      choice.notice = "tolivardo: your magazine folder " + choice.folder.string() +
                      " now holds a copy of the demo magazine from " + demo->string() + ".";
    }
  }
  CheckMagazine(choice);
  return choice;
}

}  // namespace tl2
