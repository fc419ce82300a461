// Steps shared between the parts of the window system; all are called without the lock.
#pragma once

#include <string>

#include "platform/DeviceTypes.h"

namespace platform::ui::detail {

std::u16string upperName(const char16_t* name);

// Focus of the window's own thread; messages go through SendMessageW, so this works
// from any thread. Returns the previous focus of that thread.
HWND setFocusOfThread(DWORD thread, HWND hwnd);
// Makes a top-level window the active window of its thread and the foreground window.
void activate(HWND top);
// Before a window hides or goes away: focus in it moves to its parent (or to none),
// the capture is released, and if it is its thread's active window another top-level
// window of that thread becomes active.
void leaveWindow(HWND hwnd);

}  // namespace platform::ui::detail
