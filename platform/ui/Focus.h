// Focus, activation, foreground, capture and enabling.
//
// Focus is kept per thread, as on the device: SetFocus works on windows of the
// calling thread (another thread's window gives 0 and changes nothing), and GetFocus
// gives the calling thread's focus window. A thread that needs another thread's focus
// asks that thread with a message (the host does this for the applet thread). Key
// input goes to the focus window of the thread that owns the foreground window.
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::ui {

HWND SetFocus(HWND hwnd);  // the previous focus window
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
// The pen has one capture for the whole device.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();  // 0 unless the capture window belongs to the calling thread
// Nonzero when the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

}  // namespace platform::ui
