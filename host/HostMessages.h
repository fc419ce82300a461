// Private messages that builtins send to the main window so that the host thread
// does the work, and the menu commands of the main window.
#pragma once

#include <cstdint>

namespace host {

enum HostMessage : uint32_t {
  HM_CREATE_CONTROL = 1124,
  HM_WAIT_CURSOR = 1125,
  HM_DESTROY_CONTROL = 1126,
  HM_DESTROY_CONTROLS = 1127,
  HM_MENUBAR_SHOW = 1128,
  HM_MENUBAR_HIDE = 1129,
  HM_POPUP_AT_PEN = 1130,
  HM_POPUP_AT = 1131,
  HM_MENU_DELETE = 1132,
  HM_SET_FOCUS = 1133,
  // 1134 has no handler
  HM_GET_FOCUS = 1135,
  HM_LAUNCHER_START = 1136,
};

enum MenuCommand : uint16_t {
  IDM_EXIT = 40001,
  IDM_ABOUT = 40002,
  IDM_CONSOLE = 40003,
  IDM_ERASE = 40006,
  IDM_REFRESH = 40007,
  IDM_MENUBUTTON = 40008,
};

// Menu resources: the applet's and the launcher's.
inline constexpr int kAppletMenu = 203;
inline constexpr int kLauncherMenu = 205;

// Window ids.
inline constexpr int32_t kMainWindowId = 1;
inline constexpr int32_t kConsoleId = 2;
inline constexpr int32_t kListViewId = 1001;

// Window messages the main window handles.
enum : uint32_t {
  WM_CREATE = 0x0001, WM_SIZE = 0x0005, WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_NOTIFY = 0x004E,
  WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_COMMAND = 0x0111, WM_TIMER = 0x0113,
  WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
  WM_HIBERNATE = 0x03FF,
};

inline constexpr int32_t LVN_ITEMACTIVATE = -114;

}  // namespace host
