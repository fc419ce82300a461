// The registry builtins: 32-bit numbers, strings and binary data (as hexadecimal
// text) read from and written to keys named by a root number and a path, and the
// deletion of keys and values. They reach the registry only through
// Runtime::registry (none: reads give their failure result, writes set none).
#pragma once

#include "builtins/BuiltinTable.h"

namespace builtins::data {

void addRegistryBuiltins(BuiltinTable& table);

}  // namespace builtins::data
