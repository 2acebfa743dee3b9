// Namespace: tl2::kit.
// Building a content file from a source folder that holds one file per region.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tl2::kit {

// Reads the source folder `src` (program.exe, intro.fli, module1.mod, sample.mod, articles/NNN.txt,
// utilities/NNN.zip, pictures/*.pcx|png) and writes the content file `out`. On failure returns
// false with a one-line reason in `error` and writes nothing usable. Warnings (pages too tall for
// one screen) are appended to `warnings` when it is given.
bool PackContent(const std::filesystem::path& src, const std::filesystem::path& out,
                 std::string& error, std::vector<std::string>* warnings);

}  // namespace tl2::kit

#include <cstdint>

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
