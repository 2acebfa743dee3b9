// Namespace: tl2::kit.
// The demo magazine: a complete pack source folder made from code, and from it a content file
// with the two background modules beside it. The same bytes on every run.
#pragma once

#include <filesystem>
#include <string>

namespace tl2::kit {

// The background modules that lie beside the content file.
inline constexpr const char* kBackgroundModule1 = "tl#2_1.mod";
inline constexpr const char* kBackgroundModule2 = "tl#2_2.mod";

// Writes the pack source folder `dir` (created if missing): program.exe, intro.fli, module1.mod,
// sample.mod, articles/NNN.txt, utilities/NNN.zip and pictures/*.png. False with a one-line
// reason when a file cannot be written.
bool WriteDemoSource(const std::filesystem::path& dir, std::string& error);

// Writes the demo's source to a temporary folder, packs it into dir/"tl#2.exe" and writes the two
// background modules beside it; the temporary folder is removed again.
bool MakeDemoMagazine(const std::filesystem::path& dir, std::string& error);

}  // namespace tl2::kit
