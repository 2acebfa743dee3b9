// The kit's check of a content file, built for the web page: the page asks it about a reader's
// own tl#2.exe (and modules) before keeping them, and refuses a file with the same lines
// `tl2kit verify` prints.
#include <cstdint>
#include <string>
#include <vector>

#include "content_verify.h"
#include "mod_format.h"

namespace {

std::string gAnswer;

}  // namespace

// The problems of the `size` bytes at `bytes`, one a line; empty for a good content file.
extern "C" __attribute__((used, visibility("default"))) const char* tl2_verify_content(
    const uint8_t* bytes, uint32_t size) {
  const std::vector<uint8_t> content(bytes, bytes + size);
  const tl2::kit::VerifyReport report = tl2::kit::VerifyContent(content);
  gAnswer.clear();
  for (const std::string& problem : report.problems) {
    if (!gAnswer.empty()) gAnswer += '\n';
    gAnswer += problem;
  }
  return gAnswer.c_str();
}

// What is wrong with a module the reader gave beside the content file; empty for a good one.
extern "C" __attribute__((used, visibility("default"))) const char* tl2_verify_module(
    const uint8_t* bytes, uint32_t size) {
  std::string error;
  gAnswer = tl2::kit::CheckMod(bytes, size, error) ? std::string() : error;
  return gAnswer.c_str();
}

int main() {
  return 0;
}
