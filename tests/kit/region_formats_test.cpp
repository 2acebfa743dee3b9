// Padding a region's file to its slot keeps it a valid file of its format.
#include <gtest/gtest.h>
#include <xmp.h>

#include "fli_format.h"
#include "kit/kit_fixture.h"
#include "mod_format.h"
#include "zip_format.h"

namespace tl2::kit {
namespace {

TEST(RegionFormats, PaddedFliKeepsItsFramesAndCountsThePadding) {
  std::vector<uint8_t> fli = kit_fixture::TinyFli();
  std::string error;
  ASSERT_TRUE(PadFli(fli, 122'952, error)) << error;
  ASSERT_EQ(fli.size(), 122'952u);
  FliHeader header;
  ASSERT_TRUE(ReadFliHeader(fli.data(), fli.size(), header));
  EXPECT_EQ(header.size, 122'952u);
  EXPECT_EQ(header.frames, 231);
  EXPECT_EQ(header.speed, 6);
  size_t end = 0;
  EXPECT_TRUE(WalkFliFrames(fli.data(), fli.size(), end, error)) << error;
  EXPECT_EQ(end, kit_fixture::TinyFli().size());
  EXPECT_FALSE(PadFli(fli, 1000, error));
}

TEST(RegionFormats, PaddedZipReopensWithTheSameMembers) {
  for (size_t length : {size_t{1'410}, size_t{46'201}}) {
    std::vector<uint8_t> zip = kit_fixture::TinyZip(5);
    std::string error;
    ASSERT_TRUE(PadZip(zip, length, error)) << error;
    EXPECT_EQ(zip.size(), length);
    EXPECT_EQ(ZipMemberCount(zip, error), 5) << error;
  }
  std::vector<uint8_t> zip = kit_fixture::TinyZip(1);
  std::string error;
  EXPECT_FALSE(PadZip(zip, zip.size() + 70'000, error));
  EXPECT_FALSE(PadZip(zip, 20, error));
  std::vector<uint8_t> notZip(100, 'x');
  EXPECT_EQ(ZipMemberCount(notZip, error), -1);
}

TEST(RegionFormats, PaddedModStillLoadsInTheModulePlayer) {
  std::vector<uint8_t> mod = kit_fixture::TinyMod("padded");
  std::string error;
  ASSERT_TRUE(PadMod(mod, 201'678, error)) << error;
  EXPECT_EQ(mod.size(), 201'678u);
  EXPECT_TRUE(CheckMod(mod.data(), mod.size(), error)) << error;
  xmp_context context = xmp_create_context();
  EXPECT_EQ(xmp_load_module_from_memory(context, mod.data(), static_cast<long>(mod.size())), 0);
  xmp_module_info info;
  xmp_get_module_info(context, &info);
  EXPECT_EQ(info.mod->chn, 4);
  xmp_release_module(context);
  xmp_free_context(context);
  mod[1081] = 'X';
  EXPECT_FALSE(CheckMod(mod.data(), mod.size(), error));
  EXPECT_FALSE(CheckMod(mod.data(), 1100, error));
}

}  // namespace
}  // namespace tl2::kit
