// The kit's subcommands. Each adds itself to the kit's command line; when chosen, its callback
// stores the exit code the kit returns.
#pragma once

#include <CLI/CLI.hpp>

namespace tl2kit {

// `play SCRIPT`: runs the magazine on the headless machine, driven by a script.
void AddPlayCommand(CLI::App& kit, int& exitCode);

}  // namespace tl2kit
