// Full-screen state: which window hid the task bar and the input-panel button.
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::shell {

// Brings back what a destroyed window hid; the task bar's timer calls it.
void restoreIfFullScreenWindowGone();
void resetFullScreen();

}  // namespace platform::shell
