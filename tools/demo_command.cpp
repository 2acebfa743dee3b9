// `tl2kit demo DIR`: the demo magazine, made from the generators in the demo_*.cpp files.
#include <iostream>
#include <memory>
#include <string>

#include "demo_magazine.h"
#include "kit_commands.h"

namespace tl2::kit {

void AddDemoCommand(CLI::App& kit, int& exitCode) {
  auto dir = std::make_shared<std::string>();
  CLI::App* demo = kit.add_subcommand(
      "demo", "Write the demo magazine to DIR: \"tl#2.exe\", \"tl#2_1.mod\" and \"tl#2_2.mod\"");
  demo->add_option("DIR", *dir, "The folder to write to (created if missing)")
      ->type_name("DIR")
      ->required();
  demo->callback([dir, &exitCode] {
    std::string error;
    const bool ok = tl2::kit::MakeDemoMagazine(*dir, error);
    if (!ok) std::cerr << "tl2kit demo: " << error << '\n';
    exitCode = ok ? 0 : 1;
  });
}

}  // namespace tl2::kit
