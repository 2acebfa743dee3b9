#include "archive/text_encoding.h"

namespace tl2 {

uint8_t DecodeStoredByte(uint8_t stored) {
  return static_cast<uint8_t>(stored - kTextKey);
}

uint8_t EncodePlainByte(uint8_t plain) {
  return static_cast<uint8_t>(plain + kTextKey);
}

}  // namespace tl2
