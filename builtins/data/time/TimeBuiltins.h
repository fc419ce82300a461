// Builtins of the tick count, the local date and time, and the conversions between
// time parts in applet cells, file times and automation dates.
#pragma once

#include "builtins/BuiltinTable.h"

namespace builtins::data {

void addTimeBuiltins(BuiltinTable& table);

}  // namespace builtins::data
