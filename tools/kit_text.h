// Namespace: tl2::kit.
// Wording shared by the kit's messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tl2::kit {

// "1 page", "2 pages": a count with its noun in the number it takes.
inline std::string Counted(int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

inline std::string Counted(int64_t count, std::string_view one) {
  return Counted(count, one, std::string(one) + "s");
}

}  // namespace tl2::kit
