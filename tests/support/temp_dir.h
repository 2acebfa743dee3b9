// A fresh directory, made the current one for the life of the object and removed afterwards: the
// program works in the current directory, so every test that touches files gets its own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tl2::testing {

class TempWorkDir {
 public:
  explicit TempWorkDir(std::string_view tag = "tl2_test");
  ~TempWorkDir();
  TempWorkDir(const TempWorkDir&) = delete;
  TempWorkDir& operator=(const TempWorkDir&) = delete;

  // Empty when the directory could not be made or entered.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace tl2::testing
