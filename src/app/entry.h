// The magazine's entry, as every backend runs it.
#pragma once

namespace pc {
class Machine;
}

namespace tl2 {

// Runs the magazine from the DOS prompt to its end.
void RunMagazine();

// What a backend does with a fresh machine before the magazine starts: the program's records join
// the machine's snapshot.
void PrepareMachine(pc::Machine& machine);

}  // namespace tl2
