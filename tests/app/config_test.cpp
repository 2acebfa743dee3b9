/*
 * Checks how the settings record is decoded, encoded, brought into range and read from disk. The
 * first tests work on values in memory; the ReadConfig tests write a real file into a temporary
 * folder and read it back through the emulated machine. Each Config literal lists sound device,
 * mixing rate, video card, volume and colour level, in stored order.
 */
#include "app/config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace tl2::testing {
namespace {

TEST(ConfigBytesTest, FiveLittleEndianSignedWordsBothWays) {
  // Low byte first: 0x7A, 0x27 is 0x277A, or 10106. The pairs FE FF and 00 80 give -2 and -32768,
  // so sign extension is covered too.
  const ConfigBytes bytes = {0xFF, 0x00, 0x7A, 0x27, 0xFE, 0xFF, 0xC3, 0x00, 0x00, 0x80};
  const Config config = DecodeConfig(bytes);
  EXPECT_EQ(config, (Config{255, 10'106, -2, 195, -32'768}));
  EXPECT_EQ(EncodeConfig(config), bytes);
}

struct MendCase {
  const char* what;
  Config stored;
  Config mended;
};

class MendConfigTest : public ::testing::TestWithParam<MendCase> {};

TEST_P(MendConfigTest, BringsEachFieldIntoRange) {
  EXPECT_EQ(MendConfig(GetParam().stored), GetParam().mended) << GetParam().what;
}

// The rate's lower bound depends on the mended device: device 1 with rate 100 gets 7995, but
// device 15 becomes 255 and its rate 9 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, MendConfigTest,
    ::testing::Values(
        MendCase{"in range", {7, 16'510, 24, 195, 48}, {7, 16'510, 24, 195, 48}},
        MendCase{"speaker, panel rate", {0, 30'030, 0, 0, 0}, {0, 30'030, 0, 0, 0}},
        MendCase{"no sound as the setup leaves it", {255, 0, 3, 0, 20}, {255, 0, 3, 0, 20}},
        MendCase{"reserved device", {6, 10'010, 0, 100, 0}, {255, 10'010, 0, 100, 0}},
        MendCase{"device past the table", {15, 9, 0, 100, 0}, {255, 0, 0, 100, 0}},
        MendCase{"negative device", {-1, 7'995, 0, 100, 0}, {255, 7'995, 0, 100, 0}},
        MendCase{"rate too low", {1, 100, 0, 100, 0}, {1, 7'995, 0, 100, 0}},
        MendCase{"rate too high", {1, 32'000, 0, 100, 0}, {1, 30'030, 0, 100, 0}},
        MendCase{"card out of the table", {1, 7'995, 25, 100, 0}, {1, 7'995, 0, 100, 0}},
        MendCase{"negative card", {1, 7'995, -3, 100, 0}, {1, 7'995, 0, 100, 0}},
        MendCase{"volume and level too high", {1, 7'995, 0, 300, 60}, {1, 7'995, 0, 195, 48}},
        MendCase{"volume and level negative", {1, 7'995, 0, -5, -1}, {1, 7'995, 0, 0, 0}}));

class ReadConfigTest : public MachineTest {
 protected:
  void SetUp() override {
    work_.emplace("config_test");
    ASSERT_FALSE(work_->path().empty());
  }
  void TearDown() override {
    // Runs after each test, so a ReadConfig that leaves its file open fails even on the short-file
    // path.
    EXPECT_EQ(machine().dos.OpenCount(), 0);
    work_.reset();
  }
  static void WriteCfg(const std::vector<uint8_t>& bytes) {
    std::ofstream out(std::string(kConfigFileName), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  std::optional<TempWorkDir> work_;
};

TEST_F(ReadConfigTest, MissingOrShortFileIsAFirstStart) {
  Config config{1, 2, 3, 4, 5};
  EXPECT_FALSE(ReadConfig(config));
  // Nine bytes, one short of the full record; the caller's config must stay untouched.
  WriteCfg({7, 0, 0x7A, 0x27, 3, 0, 100, 0, 20});
  EXPECT_FALSE(ReadConfig(config));
  EXPECT_EQ(config, (Config{1, 2, 3, 4, 5}));
}

TEST_F(ReadConfigTest, ReadsTheFiveValuesMendedAndIgnoresWhatFollows) {
  // The volume bytes FF 7F decode to 32767, which is mended to 195.
  WriteCfg({7, 0, 0x7A, 0x27, 3, 0, 0xFF, 0x7F, 20, 0, 0xAA, 0xBB});
  Config config;
  ASSERT_TRUE(ReadConfig(config));
  EXPECT_EQ(config, (Config{7, 10'106, 3, 195, 20}));
}

}  // namespace
}  // namespace tl2::testing
