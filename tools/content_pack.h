// Namespace: tl2::kit.
// Building a content file from a source folder that holds one file per region.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "picture_slots.h"

namespace tl2::kit {

// Reads the source folder `src` (program.exe, intro.fli, module1.mod, sample.mod, articles/NNN.txt,
// utilities/NNN.zip, pictures/*.pcx|png) and writes the content file `out`. On failure returns
// false with a one-line reason in `error` and writes nothing usable. Warnings (pages too tall for
// one screen) are appended to `warnings` when it is given.
bool PackContent(const std::filesystem::path& src, const std::filesystem::path& out,
                 std::string& error, std::vector<std::string>* warnings);

}  // namespace tl2::kit
