// `tl2kit render FILE DIR`: the pictures of a content file and frames of its intro as PNG, as the
// magazine decodes them (for a gallery, or to look at a magazine without running it).
#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content_pack.h"
#include "fli_decode.h"
#include "kit_commands.h"
#include "kit_file_io.h"
#include "pcx_format.h"
#include "picture_slots.h"
#include "records/archive_layout.h"

namespace tl2::kit {
namespace {

namespace fs = std::filesystem;

struct RenderOptions {
  std::string file;
  std::string dir;
  std::vector<int> frames{1, 116, 231};
  bool icons = false;
};

// --- the program's icon, from the masthead of the interface picture ---

// The "#2" of the masthead with the band around it, 128 pixels wide and 96 high, set on a square
// of the band's own blue.
constexpr int kIconSide = 128;
constexpr int kMastheadLeft = 466;
constexpr int kMastheadHeight = 96;
constexpr int kBandSampleX = 466;
constexpr int kBandSampleY = 50;
constexpr std::array<int, 6> kIconSizes = {16, 32, 48, 64, 128, 256};

tl2::kit::IndexedImage IconArt(const tl2::kit::IndexedImage& sheet) {
  tl2::kit::IndexedImage art;
  art.width = art.height = kIconSide;
  art.palette = sheet.palette;
  const uint8_t band = sheet.pixels[static_cast<size_t>(kBandSampleY * sheet.width + kBandSampleX)];
  art.pixels.assign(static_cast<size_t>(kIconSide * kIconSide), band);
  const int top = (kIconSide - kMastheadHeight) / 2;
  for (int y = 0; y < kMastheadHeight; ++y) {
    for (int x = 0; x < kIconSide; ++x) {
      art.pixels[static_cast<size_t>((top + y) * kIconSide + x)] =
          sheet.pixels[static_cast<size_t>(y * sheet.width + kMastheadLeft + x)];
    }
  }
  return art;
}

// Point sampling at the centre of each target pixel keeps the pixels sharp at every size.
tl2::kit::IndexedImage Resampled(const tl2::kit::IndexedImage& art, int size) {
  tl2::kit::IndexedImage icon;
  icon.width = icon.height = size;
  icon.palette = art.palette;
  icon.pixels.resize(static_cast<size_t>(size * size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int sx = (2 * x + 1) * art.width / (2 * size);
      const int sy = (2 * y + 1) * art.height / (2 * size);
      icon.pixels[static_cast<size_t>(y * size + x)] =
          art.pixels[static_cast<size_t>(sy * art.width + sx)];
    }
  }
  return icon;
}

bool RenderIcons(const std::vector<uint8_t>& bytes, const fs::path& dir, std::string& error) {
  const size_t base = bytes.size() - tl2::kPictureAreaSize;
  tl2::kit::PcxDecoded sheet;
  const tl2::kit::PictureSlot& slot = tl2::kit::PictureSlots().front();
  if (!tl2::kit::DecodePcx(bytes.data() + base + slot.slice->offset,
                           static_cast<size_t>(slot.slice->length), sheet, error)) {
    error = tl2::kit::DescribePicture(slot) + ": " + error;
    return false;
  }
  if (sheet.image.width < kMastheadLeft + kIconSide || sheet.image.height < kMastheadHeight) {
    error = "the interface picture is too small for the icon";
    return false;
  }
  const tl2::kit::IndexedImage art = IconArt(sheet.image);
  for (const int size : kIconSizes) {
    const std::string name = "icon-" + std::to_string(size) + ".png";
    if (!tl2::kit::WriteIndexedPng(dir / name, Resampled(art, size), error)) return false;
  }
  return true;
}

bool RenderPictures(const std::vector<uint8_t>& bytes, const fs::path& dir, std::string& error) {
  const size_t base = bytes.size() - tl2::kPictureAreaSize;
  for (const tl2::kit::PictureSlot& slot : tl2::kit::PictureSlots()) {
    tl2::kit::PcxDecoded picture;
    if (!tl2::kit::DecodePcx(bytes.data() + base + slot.slice->offset,
                             static_cast<size_t>(slot.slice->length), picture, error)) {
      error = tl2::kit::DescribePicture(slot) + ": " + error;
      return false;
    }
    if (!tl2::kit::WriteIndexedPng(dir / (slot.stem + ".png"), picture.image, error)) return false;
  }
  return true;
}

bool RenderIntro(const std::vector<uint8_t>& bytes, const fs::path& dir,
                 const std::vector<int>& frames, std::string& error) {
  const std::set<int> wanted(frames.begin(), frames.end());
  bool written = true;
  const bool decoded = tl2::kit::DecodeFliFrames(
      bytes.data() + tl2::kIntroAnimationOffset, tl2::kIntroAnimationLength,
      [&](int frame, const tl2::kit::IndexedImage& screen) {
        if (!written || wanted.count(frame) == 0) return;
        const std::string name = "intro-" + std::to_string(frame) + ".png";
        written = tl2::kit::WriteIndexedPng(dir / name, screen, error);
      },
      error);
  return decoded && written;
}

int Render(const RenderOptions& options) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tl2::kit::ReadWholeFile(options.file, bytes, error)) {
    std::cerr << "tl2kit render: " << error << '\n';
    return 1;
  }
  if (bytes.size() < static_cast<size_t>(tl2::kArchiveFileSize)) {
    std::cerr << "tl2kit render: " << options.file << " is shorter than a content file\n";
    return 1;
  }
  std::error_code made;
  fs::create_directories(options.dir, made);
  const bool rendered = options.icons ? RenderIcons(bytes, options.dir, error)
                                      : RenderPictures(bytes, options.dir, error) &&
                                            RenderIntro(bytes, options.dir, options.frames, error);
  if (!rendered) {
    std::cerr << "tl2kit render: " << error << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

void AddRenderCommand(CLI::App& kit, int& exitCode) {
  auto options = std::make_shared<RenderOptions>();
  CLI::App* command =
      kit.add_subcommand("render", "Write the pictures and intro frames of a content file as PNG");
  command->add_option("FILE", options->file, "The content file")->required();
  command->add_option("DIR", options->dir, "Where the PNG files go")->required();
  command->add_option("--frames", options->frames, "Intro frames to write (1..231)")
      ->delimiter(',');
  command->add_flag(
      "--icons", options->icons,
      "Write the program's icon instead, from the masthead: icon-16.png .. icon-256.png");
  command->callback([options, &exitCode] { exitCode = Render(*options); });
}

}  // namespace tl2::kit
