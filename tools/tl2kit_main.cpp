// tl2kit: the tools around the magazine. Each subcommand lives in a file of its own.
#include <CLI/CLI.hpp>

#include "kit_commands.h"

namespace {

// What the kit returns for a command line it cannot make sense of.
constexpr int kUsageExitCode = 2;

}  // namespace

int main(int argc, char** argv) {
  CLI::App kit{"Tools for the TOLIVARDO #2 magazine", "tl2kit"};
  kit.require_subcommand(1);
  int exitCode = 0;
  tl2::kit::AddKitCommands(kit, exitCode);
  try {
    kit.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return kit.exit(error) == 0 ? 0 : kUsageExitCode;
  }
  return exitCode;
}
