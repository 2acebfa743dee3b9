#include "kit_file_io.h"

#include <fstream>
#include <string_view>

#include "platform/whole_file.h"

namespace tl2::kit {

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                   std::string& error) {
  std::error_code code;
  if (!std::filesystem::is_regular_file(path, code)) {
    error = path.string() + ": no such file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  const auto size = std::filesystem::file_size(path, code);
  if (!in || code) {
    error = path.string() + ": cannot be read";
    return false;
  }
  bytes.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<size_t>(in.gcount()) != bytes.size()) {
    error = path.string() + ": cannot be read";
    return false;
  }
  return true;
}

bool WriteWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
  return pc::WriteWholeFile(
      path.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
      &error);
}

}  // namespace tl2::kit
