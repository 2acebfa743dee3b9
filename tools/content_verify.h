// Namespace: tl2::kit.
// Checking a content file against the layout: every region where it belongs and valid in its
// format, the text area's pages and page table, the pictures' headers and sizes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content_pack.h"

namespace tl2::kit {

// The intro animation as the layout has it.
inline constexpr int kIntroFrameCount = 231;
inline constexpr int kIntroSpeed = 6;

struct VerifyReport {
  std::vector<std::string> problems;  // one line each; none means the file is good
  std::vector<std::string> notes;     // worth saying, not wrong (appended bytes)
  std::vector<std::string> summary;   // what was found, for a good file
};

// Checks the content file held in `bytes`. Never reads outside it, whatever it holds.
VerifyReport VerifyContent(const std::vector<uint8_t>& bytes);

// Reads and checks `path`; a file that cannot be read is one problem.
VerifyReport VerifyContentFile(const std::filesystem::path& path);

// What is wrong with the header of the picture in `slot` when the picture area starts at `base`:
// no PCX of the magazine's kind there, or not of the catalogue's size; empty when it is right.
std::string PictureHeaderProblem(const std::vector<uint8_t>& bytes, size_t base,
                                 const PictureSlot& slot);

// The page starts of a content file (567 absolute offsets), if its page table rises strictly
// inside the text area; false with a reason otherwise.
bool ReadPageStarts(const std::vector<uint8_t>& bytes, std::vector<int32_t>& starts,
                    std::string& error);

}  // namespace tl2::kit
