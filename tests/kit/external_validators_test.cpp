// Readers of each format other than our own accept what the kit packs: netpbm and ImageMagick
// for the pictures, unzip for the archives, ffmpeg for the intro.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "demo_magazine.h"
#include "fli_format.h"
#include "kit/kit_fixture.h"

namespace tl2::kit {
namespace {

using kit_fixture::Bytes;
namespace fs = std::filesystem;

bool Installed(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

int RunTool(const std::string& command) {
  return std::system((command + " 2>/dev/null").c_str());
}

Bytes Slice(const Bytes& bytes, size_t offset, size_t length) {
  return Bytes(bytes.begin() + static_cast<long>(offset),
               bytes.begin() + static_cast<long>(offset + length));
}

// A binary PPM (P6, maxval 255): its size and RGB bytes; false if it is not one.
bool ReadPpm(const fs::path& path, int& width, int& height, Bytes& rgb) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  if (!(in >> magic >> width >> height >> maxval) || magic != "P6" || maxval != 255) return false;
  in.get();
  rgb.resize(static_cast<size_t>(width) * height * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return static_cast<size_t>(in.gcount()) == rgb.size();
}

Bytes ExpectedRgb(const IndexedImage& image) {
  Bytes rgb;
  for (uint8_t index : image.pixels) {
    rgb.insert(rgb.end(), image.palette.begin() + index * 3, image.palette.begin() + index * 3 + 3);
  }
  return rgb;
}

// The validators read the demo magazine, the content every user first runs.
class ExternalValidators : public kit_fixture::KitTest {
 protected:
  Bytes PackedDemo() {
    std::string error;
    const fs::path demo = dir_ / "demo";
    fs::create_directories(demo);
    EXPECT_TRUE(tl2::kit::MakeDemoMagazine(demo, error)) << error;
    Bytes bytes;
    EXPECT_TRUE(tl2::kit::ReadWholeFile(demo / std::string(tl2::kArchiveFileName), bytes, error))
        << error;
    return bytes;
  }
};

TEST_F(ExternalValidators, EveryPictureDecodesInNetpbmAndImageMagickAsInOurs) {
  const bool netpbm = Installed("pcxtoppm");
  const bool magick = fs::exists("/usr/bin/convert");
  if (!netpbm && !magick) GTEST_SKIP() << "neither pcxtoppm nor /usr/bin/convert";
  const Bytes bytes = PackedDemo();
  for (const PictureSlot& slot : PictureSlots()) {
    const Bytes pcx = Slice(bytes, kPictureAreaOffset + slot.slice->offset, slot.slice->length);
    const fs::path file = dir_ / (slot.stem + ".pcx");
    kit_fixture::WriteBytes(file, pcx);
    PcxDecoded ours;
    std::string error;
    ASSERT_TRUE(DecodePcx(pcx.data(), pcx.size(), ours, error)) << error;
    const Bytes expected = ExpectedRgb(ours.image);
    std::vector<std::string> commands;
    if (netpbm) commands.push_back("pcxtoppm '" + file.string() + "' > '");
    if (magick) commands.push_back("/usr/bin/convert '" + file.string() + "' ppm:- > '");
    for (const std::string& command : commands) {
      const fs::path ppm = dir_ / (slot.stem + ".ppm");
      fs::remove(ppm);
      EXPECT_EQ(RunTool(command + ppm.string() + "'"), 0) << command;
      int width = 0;
      int height = 0;
      Bytes rgb;
      ASSERT_TRUE(ReadPpm(ppm, width, height, rgb)) << command << " wrote no PPM for " << slot.stem;
      EXPECT_EQ(width, slot.slice->width) << command;
      EXPECT_EQ(height, slot.slice->height) << command;
      EXPECT_TRUE(rgb == expected) << command << " decodes " << slot.stem << " otherwise";
    }
  }
}

TEST_F(ExternalValidators, EveryArchivePassesUnzipWithItsMemberCount) {
  if (!Installed("unzip")) GTEST_SKIP() << "no unzip";
  const Bytes bytes = PackedDemo();
  for (int item = 145; item <= 148; ++item) {
    const ArchiveSlice& slice = *CatalogueEntry(item).archive;
    const fs::path zip = dir_ / ("u" + std::to_string(item) + ".zip");
    kit_fixture::WriteBytes(zip, Slice(bytes, slice.offset, slice.length));
    EXPECT_EQ(RunTool("unzip -tq '" + zip.string() + "' >/dev/null"), 0) << item;
    const fs::path listing = dir_ / "listing.txt";
    ASSERT_EQ(RunTool("unzip -Z1 '" + zip.string() + "' > '" + listing.string() + "'"), 0);
    std::ifstream in(listing);
    int members = 0;
    for (std::string line; std::getline(in, line);) ++members;
    EXPECT_EQ(members, slice.members) << item;
  }
}

TEST_F(ExternalValidators, TheIntroDecodesInFfmpegWithItsRingFrame) {
  if (!Installed("ffmpeg")) GTEST_SKIP() << "no ffmpeg";
  const Bytes bytes = PackedDemo();
  const fs::path fli = dir_ / "intro.fli";
  kit_fixture::WriteBytes(fli, Slice(bytes, kIntroAnimationOffset, kIntroAnimationLength));
  fs::create_directories(dir_ / "frames");
  EXPECT_EQ(RunTool("ffmpeg -nostdin -v error -i '" + fli.string() + "' -f image2 '" +
                    (dir_ / "frames").string() + "/out%03d.png'"),
            0);
  int frames = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "frames")) {
    if (entry.path().extension() == ".png" && fs::file_size(entry.path()) > 0) ++frames;
  }
  EXPECT_EQ(frames, 232);
}

}  // namespace
}  // namespace tl2::kit
