// The window of an applet's control id: 1 is the main window (unless
// `idOneIsMainWindow` is false, as in the older runtime), then a child of the main
// window with that id, then the last top-level window (in z-order from the
// first) with that id; 0 when none. Controls made inside another control are not
// children of the main window and so are not found.
#pragma once

#include <cstdint>

#include "platform/DeviceTypes.h"

namespace interaction {

platform::HWND windowOfId(platform::HWND mainWindow, int32_t id, bool idOneIsMainWindow = true);
// GWL_ID of a window, 0 for none.
int32_t idOfWindow(platform::HWND window);

}  // namespace interaction
