// The control builtins: creating controls in the main window (or in a parent
// control) through the host thread, destroying them, focus, text, checks, showing
// and moving, the list box and combo box messages, and any message (`ctlsend`).
#pragma once

#include "builtins/BuiltinTable.h"

namespace interaction {

void addControlBuiltins(builtins::BuiltinTable& table);

}  // namespace interaction
