/*
 * Holds the single SystemRecords in a function-local static, built on first use; a reset assigns
 * over it, so references to it stay valid.
 */
#include "records/records.h"

namespace tl2 {
namespace {

SystemRecords& Storage() {
  static SystemRecords records;
  return records;
}

}  // namespace

SystemRecords& Records() {
  return Storage();
}

void ResetRecords() {
  Storage() = SystemRecords{};
}

void AllocateCopyBuffer() {
  std::vector<uint8_t>& buffer = Storage().copyBuffer;
  if (buffer.empty()) buffer.assign(kCopyBlockSize, 0);
}

}  // namespace tl2
