#include "kit_file_io.h"

#include <fstream>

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
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    error = path.string() + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace tl2::kit
