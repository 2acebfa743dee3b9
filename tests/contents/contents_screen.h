// The contents screen on a headless machine: the demo magazine in a temporary folder, the 640×480
// 16-colour screen with the interface sprites captured, and the catalogue built, as the start-up
// leaves them before the first contents page.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/content_archive.h"
#include "demo_magazine.h"
#include "platform/machine.h"
#include "records/records.h"
#include "support/planes.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"
#include "toolkit/button_bar.h"
#include "toolkit/graphics_surface.h"

namespace tl2::testing {

class ContentsScreenTest : public MachineTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(kit::MakeDemoMagazine(dir_.path(), error)) << error;
    InitGraph(kVgaDriver, kVgaHiMode, "");
    LoadInterfaceSprites();
    LoadPageTable();
    BuildCatalogue();
  }

  // The colour of one pixel, read back from the four planes.
  int Pixel(int x, int y) { return testing::PlanarPixel(machine().vga, x, y); }

  std::vector<int> Screen() {
    std::vector<int> pixels(static_cast<size_t>(kScreenWidth * kScreenHeight));
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x)
        pixels[static_cast<size_t>(y * kScreenWidth + x)] = Pixel(x, y);
    }
    return pixels;
  }

  TempWorkDir dir_{"tl2_contents"};
};

}  // namespace tl2::testing
