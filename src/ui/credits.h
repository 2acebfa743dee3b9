// The magazine's credits, as the options panel shows them: five lines at fixed places, each in its
// colour. The names are the demo magazine's own crew.
#pragma once

#include <cstdint>
#include <string>

namespace tl2 {

inline constexpr int kCreditLineCount = 5;

struct CreditLine {
  int16_t x;
  int16_t y;
  uint8_t colour;
  std::string text;  // code page 437
};

// Line 1..5.
CreditLine Credit(int line);

}  // namespace tl2
