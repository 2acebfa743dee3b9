// The program's records as text, for the machine's snapshot: each record is one key of the
// snapshot's top-level object.
#pragma once

#include "platform/json_writer.h"

namespace tl2 {

void WriteSystemState(pc::JsonWriter& writer);

}  // namespace tl2
