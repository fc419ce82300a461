// The EDIT window class: single- and multi-line text entry with a caret and a
// selection, read-only mode, a text limit, and the EN_ notifications to its parent.
// Only the user's edits are announced (EN_UPDATE, EN_CHANGE, EN_MAXTEXT); text set by
// a program (WM_SETTEXT, EM_REPLACESEL) changes quietly.
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::ui::controls {

void registerEditClass();

}  // namespace platform::ui::controls
