// Builtins on applet memory as such (malloc, free, settype, typeof, memcpy) and the
// small ones about the run: apppath, restempname, sethook, onexit.
#pragma once

#include "builtins/BuiltinTable.h"

namespace builtins::data {

void addMemoryBuiltins(BuiltinTable& table);

}  // namespace builtins::data
