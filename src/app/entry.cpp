#include "app/entry.h"

#include "app/startup.h"
#include "app/state_snapshot.h"
#include "music/module_player.h"
#include "platform/machine.h"

namespace tl2 {
namespace {

// The player lets go of the mixer and the machine's sound output on every way out of the run,
// the program's end included, which unwinds through here.
class PlayerShutDown {
 public:
  PlayerShutDown() = default;
  PlayerShutDown(const PlayerShutDown&) = delete;
  PlayerShutDown& operator=(const PlayerShutDown&) = delete;
  ~PlayerShutDown() { ShutDownPlayer(); }
};

}  // namespace

void RunMagazine() {
  const PlayerShutDown shutDown;
  RunStartup();
}

void PrepareMachine(pc::Machine& machine) {
  machine.SetStateReporter(WriteSystemState);
}

}  // namespace tl2
