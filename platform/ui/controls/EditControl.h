// The EDIT window class: single- and multi-line text entry with a caret and a
// selection, read-only mode, a text limit, and the EN_ notifications to its parent.
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::ui::controls {

void registerEditClass();

}  // namespace platform::ui::controls
