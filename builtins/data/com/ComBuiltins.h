// The automation builtins: create objects from class names, look up member ids,
// get and set properties, call methods with the pending argument list, release
// objects, and register server libraries. Objects are handles of ComBuiltinState.
#pragma once

#include "builtins/BuiltinTable.h"

namespace builtins::data {

void addComBuiltins(BuiltinTable& table);

}  // namespace builtins::data
