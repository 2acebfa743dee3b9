#include "support/test_machine.h"

#include "app/globals.h"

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

MachineTest::MachineTest() { ResetRecords(); }

}  // namespace tl2::testing
