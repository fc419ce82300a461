// Floating-point functions and the random builtins (frand, rand).
#pragma once

#include "builtins/BuiltinTable.h"

namespace builtins::data {

void addMathBuiltins(BuiltinTable& table);

}  // namespace builtins::data
