// Events, timers and waiting: the consumer side of the event queue.
#pragma once

#include "builtins/BuiltinTable.h"

namespace interaction {

void addEventBuiltins(builtins::BuiltinTable& table);

}  // namespace interaction
