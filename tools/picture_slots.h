// Namespace: tl2::kit.
// The pictures of a content file's picture area, as the kit names them in its messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/catalogue_table.h"

namespace tl2::kit {

// One picture of the picture area: the interface's three and the 14 picture items.
struct PictureSlot {
  int item;          // 0 for an interface picture
  std::string stem;  // file name without extension in SRC/pictures
  const PictureSlice* slice;
};

// The 17 pictures in the order of the catalogue (interface pictures first).
const std::vector<PictureSlot>& PictureSlots();

// "item 49" or "the card screen": how messages name a picture.
std::string PictureName(const PictureSlot& slot);

// "item 49 (pictures/049.pcx)" or "the card screen (pictures/card)": a picture with its source
// file, when `extension` is given with its dot.
std::string DescribePicture(const PictureSlot& slot, std::string_view extension = "");

}  // namespace tl2::kit
