// Console text, message boxes, the input dialog, title, about text, debugger output
// and appexit.
#pragma once

#include "builtins/BuiltinTable.h"
#include "platform/DeviceTypes.h"

namespace interaction {

void addConsoleBuiltins(builtins::BuiltinTable& table);

// Where inputline's dialog goes on this screen: x, y, width and height.
platform::RECT inputDialogPlacement();

}  // namespace interaction
