/*
 * Makes a uniquely named directory and enters it, then on destruction goes back and deletes the
 * whole tree; if it can't be made or entered, path() stays empty.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <system_error>

namespace tl2::testing {

TempWorkDir::TempWorkDir(std::string_view tag) {
  std::error_code error;
  previous_ = std::filesystem::current_path(error);
  std::string pattern =
      (std::filesystem::temp_directory_path(error) / (std::string(tag) + ".XXXXXX")).string();
  // mkdtemp replaces the X's in place, so from here on pattern holds the real directory name.
  if (::mkdtemp(pattern.data()) == nullptr) return;
  std::filesystem::current_path(pattern, error);
  if (error) {
    std::filesystem::remove_all(pattern, error);
    return;
  }
  path_ = pattern;
}

TempWorkDir::~TempWorkDir() {
  namespace fs = std::filesystem;
  std::error_code ignored;
  // Leave the directory first, so that the process isn't left standing in a folder that is about
  // to go.
  if (!previous_.empty()) fs::current_path(previous_, ignored);
  if (path_.empty()) return;
  // Tests make files and folders read-only on purpose; give them back before removing them.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

}  // namespace tl2::testing
