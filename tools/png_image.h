// Namespace: tl2::kit.
// Indexed (palette) PNG images, read and written with libpng.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tl2::kit {

// An 8-bit indexed image: one palette index per pixel, rows top to bottom, and a palette of 256
// RGB colours (unused entries black).
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;         // width * height
  std::array<uint8_t, 768> palette{};  // r, g, b for each of 256 colours
};

// Reads an 8-bit indexed PNG. Anything else (truecolour, grey, fewer bits per pixel, damaged)
// is refused: returns false with a one-line reason in `error`.
bool ReadIndexedPng(const std::filesystem::path& path, IndexedImage& image, std::string& error);

// Decodes an 8-bit indexed PNG held in memory; the same rules as ReadIndexedPng.
bool DecodeIndexedPng(const std::vector<uint8_t>& bytes, IndexedImage& image, std::string& error);

// Writes `image` as an 8-bit indexed PNG with a 256-colour palette.
bool WriteIndexedPng(const std::filesystem::path& path, const IndexedImage& image,
                     std::string& error);

}  // namespace tl2::kit
