#include "mod_format.h"

#include <algorithm>
#include <cstring>

namespace tl2::kit {

namespace {

constexpr int kSampleCount = 31;
constexpr size_t kSampleInfoOffset = 20;
constexpr size_t kSampleInfoSize = 30;
constexpr size_t kSampleLengthField = 22;  // big-endian count of 16-bit words
constexpr size_t kOrderTableOffset = 952;
constexpr size_t kOrderTableSize = 128;
constexpr size_t kPatternSize = 64 * 4 * 4;  // 64 rows of four channels, 4 bytes a note
constexpr char kSignature[] = "M.K.";

}  // namespace

bool HasModSignature(const uint8_t* bytes, size_t size) {
  return size >= kModHeaderSize && std::memcmp(bytes + kModSignatureOffset, kSignature, 4) == 0;
}

size_t ModDataSize(const uint8_t* bytes, size_t size) {
  if (size < kModHeaderSize) return 0;
  const uint8_t* orders = bytes + kOrderTableOffset;
  const size_t patterns =
      static_cast<size_t>(*std::max_element(orders, orders + kOrderTableSize)) + 1;
  size_t total = kModHeaderSize + patterns * kPatternSize;
  for (int i = 0; i < kSampleCount; ++i) {
    const uint8_t* field = bytes + kSampleInfoOffset + i * kSampleInfoSize + kSampleLengthField;
    total += 2 * static_cast<size_t>((field[0] << 8) | field[1]);
  }
  return total;
}

bool CheckMod(const uint8_t* bytes, size_t size, std::string& error) {
  if (!HasModSignature(bytes, size)) {
    error = "no \"M.K.\" signature at 1080 (not a four-channel module)";
    return false;
  }
  const size_t needed = ModDataSize(bytes, size);
  if (needed > size) {
    error = "its header names " + std::to_string(needed) + " bytes of patterns and samples, " +
            "but it has " + std::to_string(size);
    return false;
  }
  return true;
}

bool PadMod(std::vector<uint8_t>& mod, size_t length, std::string& error) {
  if (!CheckMod(mod.data(), mod.size(), error)) return false;
  if (mod.size() > length) {
    error = "is " + std::to_string(mod.size()) + " bytes, more than the " + std::to_string(length) +
            " of its slot";
    return false;
  }
  mod.resize(length, 0);
  return true;
}

}  // namespace tl2::kit
