// Namespace: tl2::kit.
// Whole files in and out of memory, for the kit's commands.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tl2::kit {

// Reads all of `path`; false with a one-line reason if it is missing or unreadable.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                   std::string& error);

// Writes `bytes` to `path` whole or not at all (see platform/whole_file.h): a failed write leaves
// the old file as it was and says "cannot write PATH: reason".
bool WriteWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                    std::string& error);

}  // namespace tl2::kit
