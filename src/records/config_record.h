// The five values of "tl2.cfg" as the run keeps them live; reading, mending and writing them
// belong to the shell.
#pragma once

#include <cstdint>

#include "records/field_list.h"

namespace tl2 {

struct Config {
  int16_t soundDevice = 0;
  int16_t mixRate = 0;
  int16_t videoCard = 0;
  int16_t volume = 0;
  int16_t colourLevel = 0;

  bool operator==(const Config&) const = default;
};

template <class V>
void VisitFields(const Config& c, V&& v) {
  v("soundDevice", c.soundDevice);
  v("mixRate", c.mixRate);
  v("videoCard", c.videoCard);
  v("volume", c.volume);
  v("colourLevel", c.colourLevel);
}

}  // namespace tl2
