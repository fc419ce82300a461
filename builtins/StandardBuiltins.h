// The builtin table with every builtin this runtime provides.
#pragma once

#include "builtins/BuiltinTable.h"

namespace builtins {

// Fill `table` with the functions of every builtin family.
void addStandardBuiltins(BuiltinTable& table);

}  // namespace builtins
