#include "app/entry.h"

#include "app/platform_demo.h"
#include "app/state_snapshot.h"
#include "platform/machine.h"

namespace tl2 {

void RunMagazine() {
  // The magazine's own start-up takes this place; until then the machine runs its check program.
  RunPlatformDemo();
}

void PrepareMachine(pc::Machine& machine) { machine.SetStateReporter(WriteSystemState); }

}  // namespace tl2
