// The device's shell library, as applets and the host reach it: the menu bar
// (MenuBar.h), full screen and the input panel under their device names, and the
// start of the shell's own windows.
#pragma once

#include "platform/shell/ShellConstants.h"
#include "platform/shell/TaskBar.h"

namespace platform::shell {

struct ShellOptions {
  ClockText clock;  // the task bar's clock; the host's local time when empty
};

// On the host thread, after the screen size is set: the task bar, the input panel
// and its button; the work area (where CW_USEDEFAULT puts a window) becomes the
// screen between the task bar and the menu bar.
void startShell(const ShellOptions& options = {});
// Destroys the shell's windows (on the thread that started it).
void stopShell();
HWND taskBarWindow();
// Brings the chrome up to date with the applications now (the task bar's title and
// clock; bars hidden by a window that is gone come back); it also happens on a timer.
// On the shell's thread.
void refreshShell();

// Hides or shows the task bar, the input-panel button (and the start icon, which
// this shell does not have) for `hwnd`, so that it may cover their area. What it
// hid comes back when `hwnd` is destroyed or asks for it. FALSE for no window.
BOOL SHFullScreen(HWND hwnd, DWORD flags);
bool taskBarHidden();
bool inputButtonHidden();

// Input panel. SipGetInfo/SipSetInfo fail for a record whose cbSize is not 48.
BOOL SipGetInfo(SIPINFO* info);
BOOL SipSetInfo(const SIPINFO* info);
BOOL SipShowIM(DWORD flags);  // SIPF_ON or SIPF_OFF
// The input-panel information function: SPI_GETSIPINFO or SPI_SETSIPINFO with a
// SIPINFO record in pvParam; FALSE for any other action.
BOOL SHSipInfo(UINT action, UINT param, void* pvParam, UINT winIni);

}  // namespace platform::shell
