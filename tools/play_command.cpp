#include <memory>

#include "app/entry.h"
#include "kit_commands.h"
#include "platform/headless/headless_host.h"

namespace tl2::kit {

void AddPlayCommand(CLI::App& kit, int& exitCode) {
  auto options = std::make_shared<pc::PlayOptions>();
  CLI::App* play = kit.add_subcommand(
      "play",
      "Run the magazine in the current directory on the headless machine, driven by SCRIPT");
  play->add_option("SCRIPT", options->scriptPath, "Commands to carry out, one a line")
      ->type_name("FILE")
      ->required();
  play->add_option("--shots", options->shotsDir, "Folder for the shot and state files")
      ->type_name("DIR")
      ->capture_default_str();
  play->add_option("--wav", options->wavPath, "Record the sound of the whole run to FILE")
      ->type_name("FILE");
  play->add_flag("--no-display", options->noDisplay,
                 "A machine whose graphics detection finds no VGA");
  play->add_flag("--no-mouse", options->noMouse, "A machine without a mouse");
  play->add_flag("--no-sound", options->noSound, "A machine without audio output");
  play->callback([options, &exitCode] {
    exitCode = pc::RunPlay(tl2::RunMagazine, *options, tl2::PrepareMachine);
  });
}

}  // namespace tl2::kit
