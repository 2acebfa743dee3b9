#include "content_pack.h"

#include <gtest/gtest.h>
#include <xmp.h>

#include "archive/text_encoding.h"
#include "kit/kit_fixture.h"

namespace tl2::kit {
namespace {

using kit_fixture::Bytes;
using kit_fixture::KitTest;
namespace fs = std::filesystem;

int32_t Le32(const Bytes& bytes, size_t at) {
  return static_cast<int32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                              (static_cast<uint32_t>(bytes[at + 3]) << 24));
}

class ContentPack : public KitTest {};

TEST_F(ContentPack, PacksEveryRegionAtItsOffsetAndLength) {
  const Bytes bytes = PackFixture();
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kArchiveFileSize));
  EXPECT_EQ(bytes[kFillerOffset], 13);
  EXPECT_EQ(bytes[kFillerOffset + 1], 10);
  EXPECT_EQ(Le32(bytes, kIntroAnimationOffset), kIntroAnimationLength);  // FLI size field
  EXPECT_EQ(bytes[kFirstModuleOffset + 1080], 'M');
  EXPECT_EQ(bytes[kSampleModuleOffset + 1083], '.');
  // The page table ends at itself; item 2 starts the text with the CP437 "á" in stored form.
  EXPECT_EQ(Le32(bytes, kPageTableOffset + 4 * (kPageCount - 1)) + kTextAreaBase, kPageTableOffset);
  EXPECT_EQ(DecodeStoredByte(bytes[kTextAreaBase]), 0xA0);
  EXPECT_EQ(DecodeStoredByte(bytes[kPageTableOffset - 1]), kPageBreak);
  const VerifyReport report = VerifyContent(bytes);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  EXPECT_TRUE(report.notes.empty());
}

TEST_F(ContentPack, BothModulesLoadInTheModulePlayer) {
  const Bytes bytes = PackFixture();
  for (auto [offset, length] : {std::pair{kFirstModuleOffset, kFirstModuleLength},
                                std::pair{kSampleModuleOffset, kSampleModuleLength}}) {
    xmp_context context = xmp_create_context();
    EXPECT_EQ(xmp_load_module_from_memory(context, bytes.data() + offset, length), 0);
    xmp_release_module(context);
    xmp_free_context(context);
  }
}

TEST_F(ContentPack, PicturesFillTheirSlotsAndKeepTheirPixels) {
  const Bytes bytes = PackFixture();
  for (const PictureSlot& slot : PictureSlots()) {
    const uint8_t* data = bytes.data() + kPictureAreaOffset + slot.slice->offset;
    PcxDecoded decoded;
    std::string error;
    ASSERT_TRUE(DecodePcx(data, slot.slice->length, decoded, error)) << slot.stem << error;
    EXPECT_EQ(decoded.dataEnd + kPcxTrailerSize, static_cast<size_t>(slot.slice->length));
    EXPECT_EQ(decoded.image.pixels,
              kit_fixture::BandImage(slot.slice->width, slot.slice->height).pixels)
        << slot.stem;
  }
}

// Each fault of the source folder is refused with a line that names the item and the figures.
TEST_F(ContentPack, RefusesBadSourcesNamingTheItem) {
  struct Case {
    const char* name;
    void (*spoil)(const fs::path& src);
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"missing article",
       [](const fs::path& s) { fs::remove(s / "articles/027.txt"); },
       {"item 27", "027.txt"}},
      {"wrong page count",
       [](const fs::path& s) { kit_fixture::WriteText(s / "articles/157.txt", "one\fand two"); },
       {"item 157 (articles/157.txt) has 2 pages; the catalogue says 1"}},
      {"one page where the catalogue has two",
       [](const fs::path& s) { kit_fixture::WriteText(s / "articles/002.txt", "only one"); },
       {"item 2 (articles/002.txt) has 1 page; the catalogue says 2"}},
      {"text area short",
       [](const fs::path& s) { kit_fixture::WriteText(s / "articles/157.txt", "short"); },
       {"text area", "428808"}},
      {"page break in text",
       [](const fs::path& s) { kit_fixture::WriteText(s / "articles/157.txt", "a\xF0z\xff"); },
       {"item 157, page 1", "240"}},
      {"picture too large",
       [](const fs::path& s) { kit_fixture::WriteBytes(s / "pictures/151.pcx", Bytes(5'000, 0)); },
       {"item 151 (pictures/151.pcx) is 5000 bytes", "4075"}},
      {"picture of another size",
       [](const fs::path& s) {
         fs::remove(s / "pictures/049.pcx");
         fs::remove(s / "pictures/049.png");
         std::string error;
         WriteIndexedPng(s / "pictures/049.png", kit_fixture::BandImage(320, 240), error);
       },
       {"item 49", "320x240", "320x200"}},
      {"truecolour png",
       [](const fs::path& s) {
         fs::remove(s / "pictures/049.pcx");
         kit_fixture::WriteText(s / "pictures/049.png", "not a png at all");
       },
       {"item 49 (pictures/049.png): ", "PNG"}},
      {"module too large",
       [](const fs::path& s) { kit_fixture::WriteBytes(s / "sample.mod", Bytes(300'000, 1)); },
       {"item 139", "300000", "201678"}},
      {"zip with other members",
       [](const fs::path& s) {
         kit_fixture::WriteBytes(s / "utilities/146.zip", kit_fixture::TinyZip(3));
       },
       {"item 146 (utilities/146.zip) holds 3 members"}},
      {"zip with one member",
       [](const fs::path& s) {
         kit_fixture::WriteBytes(s / "utilities/147.zip", kit_fixture::TinyZip(1));
       },
       {"item 147 (utilities/147.zip) holds 1 member;"}},
  };
  kit_fixture::WriteSourceFolder(Src());
  const fs::path pristine = dir_ / "pristine";
  fs::copy(Src(), pristine, fs::copy_options::recursive);
  for (const Case& c : cases) {
    fs::remove_all(Src());
    fs::copy(pristine, Src(), fs::copy_options::recursive);
    c.spoil(Src());
    const std::string error = PackError();
    for (const std::string& mention : c.mentions) {
      EXPECT_NE(error.find(mention), std::string::npos) << c.name << ": " << error;
    }
  }
}

TEST_F(ContentPack, WarnsOfAPageTallerThanTheScreen) {
  kit_fixture::WriteSourceFolder(Src());
  // Item 157: one page of the same length, as 40 short lines.
  const size_t length = kit_fixture::PageTextLength(kPageCount - 1);
  std::string text;
  while (text.size() + 3 <= length) text += "x\r\n";
  text.resize(length, 'y');
  kit_fixture::WriteText(Src() / "articles/157.txt", text);
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(PackContent(Src(), Out(), error, &warnings)) << error;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("item 157, page 1"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace tl2::kit
