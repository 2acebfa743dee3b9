#include "archive/unpack_all.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "archive/archive_fixture.h"
#include "archive/item_extraction.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "records/archive_layout.h"

namespace tl2::testing {
namespace {

using UnpackAllTest = ArchiveTest;

constexpr size_t kFilesWritten = 148;
constexpr size_t kLinesPrinted = 134;

TEST_F(UnpackAllTest, WritesEveryTextPictureAndArchiveWithItsLine) {
  InstallContent();
  UnpackAll();
  const std::vector<std::string> files = DirectoryListing();
  EXPECT_EQ(files.size(), kFilesWritten + 1);
  for (const char* absent : {"scat.mod", "tl2.fli", "tl2.mod", "tl_2_139.txt", "tl_2_1.txt",
                             "tl_2_156.txt", "alarmc10.zip", "tel_13.zip"}) {
    EXPECT_EQ(std::count(files.begin(), files.end(), absent), 0) << absent;
  }
  EXPECT_EQ(std::count(files.begin(), files.end(), "tl_2_13.pcx"), 1);

  const std::vector<std::string> lines = host_.Lines();
  ASSERT_EQ(lines.size(), kLinesPrinted);
  EXPECT_EQ(lines.front(), "tl_2_2.txt..DONE!");
  EXPECT_EQ(lines.back(), "tl_2_157.txt..DONE!");
  const auto keydef = std::find(lines.begin(), lines.end(), "keydef.zip..DONE!");
  ASSERT_NE(keydef, lines.end());
  EXPECT_EQ(*(keydef + 1), "tl_2_146.txt..DONE!");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "tel.zip..DONE!"), 1);
  EXPECT_EQ(ReadHostFile("tl_2_2.txt").size(), 1'780u);
}

TEST_F(UnpackAllTest, ArchivesMatchTheSingleSavesUnderTheirOwnNames) {
  InstallContent();
  UnpackAll();
  const std::vector<uint8_t> xorcoder = ReadHostFile("xorcoder.zip");
  const std::vector<uint8_t> keydef = ReadHostFile("keydef.zip");
  for (const int n : {145, 146, 147, 148}) ASSERT_TRUE(SaveItem(n));
  EXPECT_EQ(ReadHostFile("xorcoder.zip"), xorcoder);
  EXPECT_EQ(ReadHostFile("keydef.zip"), keydef);
  EXPECT_EQ(ReadHostFile("alarmc10.zip"), ReadHostFile("aclock.zip"));
  EXPECT_EQ(ReadHostFile("tel_13.zip"), ReadHostFile("tel.zip"));
  EXPECT_EQ(ReadHostFile("tel.zip").size(), 46'201u);
}

TEST_F(UnpackAllTest, FullDiskStopsTheUnpackWithTheRunTimeError) {
  InstallContent();
  machine_.dos.SetDiskFree(100'000);
  EXPECT_EQ(ExitCodeOf([] { UnpackAll(); }), 101);
  EXPECT_NE(host_.Console().find("Runtime error 101 at "), std::string::npos);
  EXPECT_TRUE(HostFileExists("tl_2_2.txt"));
  // What was written before the failure is whole; the file that failed is not left cut short.
  EXPECT_EQ(FilesNotWhole(), std::vector<std::string>{});
}

TEST(NoVgaOfferTexts, AreTheQuotedLinesInCodePage437) {
  EXPECT_EQ(pc::Utf8FromCp437(kNoVgaQuestion),
            "VGA not detected! Kitömörítsem az újság tartalmát? (Y/N)");
  EXPECT_EQ(pc::Utf8FromCp437(kUnpackDone), "Minden cikk,kép, és utility kirakva! Jó olvasást!");
  EXPECT_EQ(pc::Utf8FromCp437(kUnpackFarewell),
            "És ne felejtsd el odaadni az újságot a haverjaidnak!");
}

class NoVgaOfferTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    InstallContent();
    WriteHostFile("tl2.mod", std::vector<uint8_t>(100, 1));
    // Upper-case answers and a key whose scan code is the code of 'n' (Alt+F7) are not answers.
    PressChars("YNq");
    machine_.keyboard.Push(pc::Keystroke{0x6E00});
  }
};

TEST_F(NoVgaOfferTest, NoLeavesEverythingAsItWas) {
  PressChars("n");
  EXPECT_EQ(ExitCodeOf([] { RunNoVgaOffer(); }), 0);
  EXPECT_EQ(host_.Lines(), std::vector<std::string>{std::string(kNoVgaQuestion)});
  EXPECT_EQ(DirectoryListing(),
            (std::vector<std::string>{std::string(kArchiveFileName), "tl2.mod"}));
}

TEST_F(NoVgaOfferTest, YesUnpacksRemovesTheIntroFilesAndWaitsForAKey) {
  PressChars("y ");
  EXPECT_EQ(ExitCodeOf([] { RunNoVgaOffer(); }), 0);
  EXPECT_FALSE(machine_.keyboard.Available());
  const std::vector<std::string> lines = host_.Lines();
  ASSERT_EQ(lines.size(), kLinesPrinted + 3);
  EXPECT_EQ(lines[0], kNoVgaQuestion);
  EXPECT_EQ(lines[1], "tl_2_2.txt..DONE!");
  EXPECT_EQ(lines[kLinesPrinted + 1], kUnpackDone);
  EXPECT_EQ(lines[kLinesPrinted + 2], kUnpackFarewell);
  EXPECT_FALSE(HostFileExists("tl2.mod"));
  EXPECT_EQ(DirectoryListing().size(), kFilesWritten + 1);
}

}  // namespace
}  // namespace tl2::testing
