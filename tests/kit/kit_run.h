// The kit's command line in-process, as tl2kit's main has it: the exit code of one command.
#pragma once

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>
#include <vector>

#include "kit_commands.h"

namespace kit_fixture {

inline int RunKit(std::vector<std::string> args) {
  CLI::App kit{"tl2kit"};
  int exitCode = 0;
  tl2::kit::AddKitCommands(kit, exitCode);
  std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first
  try {
    kit.parse(args);
  } catch (const CLI::ParseError& error) {
    return kit.exit(error);
  }
  return exitCode;
}

}  // namespace kit_fixture
