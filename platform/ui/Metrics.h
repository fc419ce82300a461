// Sizes of the device screen and of window parts, as GetSystemMetrics reports them.
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::ui {

int GetSystemMetrics(int index);
UINT GetDoubleClickTime();  // the longest time between the two taps of a double tap

// Set by the display at start-up (240 by 320 until then); the work area, where
// windows of default size go, is the screen without the task bar and the menu bar.
void setScreenSize(int width, int height);
void setWorkArea(const RECT& area);
RECT workArea();

}  // namespace platform::ui
