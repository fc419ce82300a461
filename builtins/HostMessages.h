// Private messages that builtins send to the main window so that the host thread
// does the work: creating and destroying controls, focus, menus, the wait cursor.
// The host answers the ones about what it owns (the menu bar, the launcher); each
// builtin family registers handlers for its own in the table's HostHandlers, and the
// main window runs them on the host thread. A message nobody handles goes to
// DefWindowProcW.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/DeviceTypes.h"

namespace builtins {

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
  HM_CONSOLE_TEXT = 1137,  // console text is waiting to be moved into the console
  // wParam: a control just made for the applet; the host subclasses it so that its
  // input becomes events (only the standard classes).
  HM_SUBCLASS_CONTROL = 1138,
};

// Commands of the main window's menu (the host's), which builtins send too.
enum MenuCommand : uint16_t {
  IDM_EXIT = 40001,
  IDM_ABOUT = 40002,
  IDM_CONSOLE = 40003,
  IDM_ERASE = 40006,
  IDM_REFRESH = 40007,
  IDM_MENUBUTTON = 40008,
};

// Runs on the host thread with the message's wParam and lParam; gives its result.
using HostHandler = std::function<platform::LRESULT(platform::WPARAM, platform::LPARAM)>;

// The same, for a handler that also needs the window the message was sent to (the
// main window: controls are made in it, ids are looked up from it).
using WindowHostHandler = std::function<platform::LRESULT(platform::HWND, platform::WPARAM, platform::LPARAM)>;

class HostHandlers {
 public:
  // One handler a message; a second registration replaces the first.
  void add(uint32_t message, HostHandler handler) {
    windowHandlers_.erase(message);
    handlers_[message] = std::move(handler);
  }
  void addWithWindow(uint32_t message, WindowHostHandler handler) {
    handlers_.erase(message);
    windowHandlers_[message] = std::move(handler);
  }
  // The handler of a message, or null. Registration is over before the host runs.
  const HostHandler* find(uint32_t message) const {
    auto it = handlers_.find(message);
    return it == handlers_.end() ? nullptr : &it->second;
  }
  // Runs the message's handler of either kind; false when it has none.
  bool run(platform::HWND window, uint32_t message, platform::WPARAM wp, platform::LPARAM lp,
           platform::LRESULT* result) const {
    if (const HostHandler* h = find(message)) {
      *result = (*h)(wp, lp);
      return true;
    }
    auto it = windowHandlers_.find(message);
    if (it == windowHandlers_.end()) return false;
    *result = it->second(window, wp, lp);
    return true;
  }

 private:
  std::map<uint32_t, HostHandler> handlers_;
  std::map<uint32_t, WindowHostHandler> windowHandlers_;
};

}  // namespace builtins
