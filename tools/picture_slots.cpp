#include "picture_slots.h"

#include <cstdio>

#include "records/archive_layout.h"

namespace tl2::kit {

namespace {

// The three digits of the item's source files (pictures/049.pcx).
std::string ItemStem(int item) {
  char stem[8];
  std::snprintf(stem, sizeof stem, "%03d", item);
  return stem;
}

}  // namespace

const std::vector<PictureSlot>& PictureSlots() {
  static const std::vector<PictureSlot> slots = [] {
    std::vector<PictureSlot> list{{0, "sprites", &kSpriteSheetSlice},
                                  {0, "card", &kCardSlice},
                                  {0, "titlebar", &kTitleBarSlice}};
    for (int item = 1; item <= kItemCount; ++item) {
      if (KindOf(item) != ItemKind::kPicture) continue;
      list.push_back({item, ItemStem(item), CatalogueEntry(item).picture});
    }
    return list;
  }();
  return slots;
}

std::string PictureName(const PictureSlot& slot) {
  if (slot.item != 0) return "item " + std::to_string(slot.item);
  return slot.stem == "sprites" ? "the sprite sheet"
         : slot.stem == "card"  ? "the card screen"
                                : "the title bar";
}

std::string DescribePicture(const PictureSlot& slot, std::string_view extension) {
  return PictureName(slot) + " (pictures/" + slot.stem + std::string(extension) + ")";
}

}  // namespace tl2::kit
