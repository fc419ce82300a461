// The table of window procedures. GetWindowLongW(GWL_WNDPROC) must give a 32-bit
// value that CallWindowProcW can call, and host procedures (pointers, or objects with
// a context) do not fit 32 bits, so every procedure is known by a number from here.
#pragma once

#include "platform/ui/UiTypes.h"

namespace platform::ui {

// The same function always gets the same number.
LONG procValue(WNDPROC proc);
// A new number for each registration; it stays valid for the life of the process.
LONG registerWindowProc(WindowProc proc);
// Calls the procedure of that number; 0 when the number names none.
LRESULT CallWindowProcW(LONG proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace platform::ui
