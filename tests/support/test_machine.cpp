#include "support/test_machine.h"

#include "music/module_player.h"
#include "records/records.h"

namespace tl2::testing {

pc::HeadlessOptions QuietHeadlessOptions() {
  pc::HeadlessOptions options;
  options.echoConsole = false;
  return options;
}

TestMachine::TestMachine(const pc::MachineOptions& options, const pc::HeadlessOptions& headless)
    : host_(headless), machine_(host_, options), scope_(machine_) {
  host_.Attach(machine_);
}

MachineTest::MachineTest() {
  ShutDownPlayer();
  ResetRecords();
}

// The player is the machine's sound source: it lets go of it before the machine goes.
MachineTest::~MachineTest() {
  ShutDownPlayer();
}

}  // namespace tl2::testing
