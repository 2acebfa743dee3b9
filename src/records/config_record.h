// The five values of "tl2.cfg" as the run keeps them live; reading, mending and writing them
// belong to the shell.
#pragma once

#include <cstdint>

namespace tl2 {

struct Config {
  int16_t soundDevice = 0;
  int16_t mixRate = 0;
  int16_t videoCard = 0;
  int16_t volume = 0;
  int16_t colourLevel = 0;

  bool operator==(const Config&) const = default;
};

}  // namespace tl2
