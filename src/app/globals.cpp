/*
 * A function-local static holds the records, so the first call constructs them.
 */
#include "app/globals.h"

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

}  // namespace tl2
