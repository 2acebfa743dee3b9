#include <iostream>
#include <memory>

#include "content_pack.h"
#include "kit_commands.h"

namespace tl2::kit {

namespace {

struct PackOptions {
  std::string src;
  std::string out;
};

}  // namespace

void AddPackCommand(CLI::App& kit, int& exitCode) {
  auto options = std::make_shared<PackOptions>();
  CLI::App* pack = kit.add_subcommand(
      "pack", "Build a content file from a source folder of one file per region");
  pack->add_option("SRC", options->src, "The source folder (see docs/CONTENT_KIT.md)")
      ->type_name("DIR")
      ->required();
  pack->add_option("OUT", options->out, "The content file to write")->type_name("FILE")->required();
  pack->callback([options, &exitCode] {
    std::string error;
    std::vector<std::string> warnings;
    const bool ok = tl2::kit::PackContent(options->src, options->out, error, &warnings);
    for (const std::string& warning : warnings)
      std::cerr << "tl2kit pack: warning: " << warning << '\n';
    if (!ok) std::cerr << "tl2kit pack: " << error << '\n';
    exitCode = ok ? 0 : 1;
  });
}

}  // namespace tl2::kit
