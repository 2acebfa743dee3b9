// The whole magazine on a headless machine, driven by a runner script, in a fresh folder holding
// the demo magazine: what the tests of the contents loop, the intro and the exit start from.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/config.h"
#include "app/entry.h"
#include "demo_magazine.h"
#include "music/module_player.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/script.h"
#include "platform/machine.h"
#include "records/records.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace tl2::testing {

// Puts a "tl2.cfg" holding `c` in the current folder.
inline void PutConfigFile(const Config& c) {
  const ConfigBytes bytes = EncodeConfig(c);
  std::ofstream out(kConfigFileName.data(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
inline std::vector<uint8_t> ReadHostFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline bool Exists(const std::string& name) {
  return std::filesystem::exists(name);
}

class MagazineRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShutDownPlayer();
    ResetRecords();
    std::string error;
    ASSERT_TRUE(kit::MakeDemoMagazine(work_.path(), error)) << error;
  }
  void TearDown() override {
    ShutDownPlayer();
    machine_.reset();
    host_.reset();
  }

  // Runs the magazine with `script` (the runner's commands, plus `extra` appended); the exit code.
  int Run(std::string_view script, std::vector<pc::ScriptCommand> extra = {},
          const pc::MachineOptions& options = {}) {
    std::vector<pc::ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(pc::ParseScript(script, commands, error)) << error;
    commands.insert(commands.end(), extra.begin(), extra.end());
    pc::HeadlessOptions headless = QuietHeadlessOptions();
    headless.shotsDir = work_.path().string();
    host_.emplace(headless);
    host_->onService = onService;
    host_->SetScript(std::move(commands));
    machine_.emplace(*host_, options);
    host_->Attach(*machine_);
    PrepareMachine(*machine_);
    const int code = pc::RunProgram(*machine_, RunMagazine);
    host_->Finish(*machine_);
    EXPECT_TRUE(host_->Errors().empty()) << host_->Errors().front();
    return code;
  }

  TempWorkDir work_{"tl2_magazine"};
  std::function<void(pc::Machine&)> onService;
  std::optional<ObservingHost> host_;
  std::optional<pc::Machine> machine_;
};

// A later start: no sound, card 3, volume 0, the picture's own text level.
inline constexpr Config kSilentLaterStart{255, 0, 3, 0, 20};

}  // namespace tl2::testing
