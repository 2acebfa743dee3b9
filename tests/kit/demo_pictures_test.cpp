// The demo's picture items: real pictures, each in a palette of its own.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "archive/catalogue_table.h"
#include "demo_generators.h"
#include "records/archive_layout.h"

namespace tl2::kit {
namespace {

std::vector<int> PictureItems() {
  std::vector<int> items;
  for (int item = 1; item <= kItemCount; ++item) {
    if (KindOf(item) == ItemKind::kPicture) items.push_back(item);
  }
  return items;
}

// A palette shared with another item, or a picture of a handful of colours, is a stand-in.
TEST(DemoPictures, EachItemIsDrawnInManyColoursOfAPaletteOfItsOwn) {
  std::vector<IndexedImage> pictures;
  for (int item : PictureItems()) {
    SCOPED_TRACE(item);
    pictures.push_back(DemoPicture(item));
    const IndexedImage& picture = pictures.back();
    const std::set<uint8_t> used(picture.pixels.begin(), picture.pixels.end());
    EXPECT_GE(used.size(), 8u);
    std::set<std::array<uint8_t, 3>> shades;
    for (uint8_t index : used) {
      shades.insert({picture.palette[index * 3u], picture.palette[index * 3u + 1],
                     picture.palette[index * 3u + 2]});
    }
    EXPECT_GE(shades.size(), 8u) << "colours that look alike on screen";
  }
  for (size_t a = 0; a < pictures.size(); ++a) {
    for (size_t b = a + 1; b < pictures.size(); ++b)
      EXPECT_NE(pictures[a].palette, pictures[b].palette) << a << " and " << b;
  }
}

TEST(DemoPictures, ComeOutTheSameOnEveryCall) {
  for (int item : PictureItems()) {
    SCOPED_TRACE(item);
    const IndexedImage first = DemoPicture(item);
    const IndexedImage second = DemoPicture(item);
    EXPECT_EQ(first.pixels, second.pixels);
    EXPECT_EQ(first.palette, second.palette);
  }
}

}  // namespace
}  // namespace tl2::kit
