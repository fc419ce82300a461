// The main window's messages, menu commands, menu resources and window ids.
#pragma once

#include <cstdint>

#include "builtins/HostMessages.h"
#include "platform/ui/ControlConstants.h"
#include "platform/ui/WindowMessages.h"

namespace host {

using builtins::HM_CONSOLE_TEXT;
using builtins::HM_LAUNCHER_START;
using builtins::HM_MENU_DELETE;
using builtins::HM_MENUBAR_HIDE;
using builtins::HM_MENUBAR_SHOW;

using builtins::IDM_ABOUT;
using builtins::IDM_CONSOLE;
using builtins::IDM_ERASE;
using builtins::IDM_EXIT;
using builtins::IDM_MENUBUTTON;
using builtins::IDM_REFRESH;

// The module instance that the host's menu resources are registered under.
inline constexpr platform::HINSTANCE kHostInstance = 1;

// Menu resources: the applet's and the launcher's.
inline constexpr int kAppletMenu = 203;
inline constexpr int kLauncherMenu = 205;

// Window ids.
inline constexpr int32_t kMainWindowId = 1;
inline constexpr int32_t kConsoleId = 2;
inline constexpr int32_t kListViewId = 1001;

// The window messages the main window handles.
using platform::ui::WM_CHAR;
using platform::ui::WM_CLOSE;
using platform::ui::WM_COMMAND;
using platform::ui::WM_CREATE;
using platform::ui::WM_HIBERNATE;
using platform::ui::WM_KEYDOWN;
using platform::ui::WM_KEYUP;
using platform::ui::WM_LBUTTONDBLCLK;
using platform::ui::WM_LBUTTONDOWN;
using platform::ui::WM_LBUTTONUP;
using platform::ui::WM_MOUSEMOVE;
using platform::ui::WM_NOTIFY;
using platform::ui::WM_PAINT;
using platform::ui::WM_SIZE;
using platform::ui::WM_TIMER;
using platform::ui::LVN_ITEMACTIVATE;

}  // namespace host
