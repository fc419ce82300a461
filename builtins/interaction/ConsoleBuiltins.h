// Console text, message boxes, the input dialog, title, about text, debugger output
// and appexit.
#pragma once

#include "builtins/BuiltinTable.h"

namespace interaction {

void addConsoleBuiltins(builtins::BuiltinTable& table);

}  // namespace interaction
