// Items of the catalogue written to files of their own in the current directory: pictures as
// stored, articles as decoded text, and SaveItem, the save mode's choice of an item.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "archive/content_archive.h"

namespace tl2 {

// "tl_2_" + n + extension, n in decimal without leading zeros.
std::string ItemFileName(int n, std::string_view extension);

// Picture item n to "tl_2_<n>.pcx", from PictureAreaBase plus its relative offset.
uint16_t CopyPictureSlice(int n, FailurePolicy policy = FailurePolicy::kStop);

// Article n to "tl_2_<n>.txt": its own pages and no byte more, decoded, each page break written as
// a space.
uint16_t ExtractArticleText(int n, FailurePolicy policy = FailurePolicy::kStop);

// Save mode: writes item n as its kind asks (headers and the music item write nothing), each file
// whole or not at all; a utility article's text is written even when its archive cannot be.
// Shows nothing and never ends the program: false tells that a file could not be written, for
// the caller to show.
bool SaveItem(int n);

}  // namespace tl2
