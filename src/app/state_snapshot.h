// The program's records as text, for the machine's snapshot, written from each record's field
// list: a record is one key of the snapshot's top-level object, or puts its fields there.
#pragma once

#include "platform/json_writer.h"

namespace tl2 {

void WriteSystemState(pc::JsonWriter& writer);

}  // namespace tl2
