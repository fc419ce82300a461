// Bookkeeping shared by the shell's windows: their classes, and telling them apart
// from application windows.
#pragma once

#include "platform/ui/UiTypes.h"

namespace platform::shell {

// Registers a system class of the shell once (white background, double taps off).
void registerShellClass(const char16_t* name, ui::WNDPROC proc);
// A window of one of the shell's classes (task bar, menu bar, input panel).
bool isShellWindow(HWND hwnd);
// The application window that `w` belongs to: the end of its owner chain.
HWND applicationOf(HWND w);

}  // namespace platform::shell
