// Builtins of the device's system services: sounds, starting programs and
// documents, scheduled runs, shortcuts and recent documents, the help viewer, the
// idle time-outs and the kind of device and processor.
#pragma once

#include "builtins/BuiltinTable.h"

namespace builtins::data {

void addSystemBuiltins(BuiltinTable& table);

}  // namespace builtins::data
