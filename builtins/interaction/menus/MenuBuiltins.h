// The menu and input-device builtins: pop-up menus from item strings (shown by the
// host thread), the items of the menu bar's menu, showing and hiding the menu bar,
// the input panel, the hardware keyboard and synthesized key strokes.
#pragma once

#include "builtins/BuiltinTable.h"

namespace interaction {

void addMenuBuiltins(builtins::BuiltinTable& table);

}  // namespace interaction
