#include "kit_commands.h"

namespace tl2::kit {

void AddKitCommands(CLI::App& kit, int& exitCode) {
  AddPlayCommand(kit, exitCode);
  AddPackCommand(kit, exitCode);
  AddVerifyCommand(kit, exitCode);
  AddListCommand(kit, exitCode);
  AddLintCommand(kit, exitCode);
  AddDemoCommand(kit, exitCode);
  AddRenderCommand(kit, exitCode);
  AddExportCommand(kit, exitCode);
}

}  // namespace tl2::kit
