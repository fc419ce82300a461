// The operations of the device's window system and shell that the host uses, in
// the device's terms. The host is written against this seam so that its message
// handling can be checked against a recording fake; the program plugs in the
// device layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DeviceTypes.h"

namespace host {

using platform::HMENU;
using platform::HWND;
using platform::LONG;
using platform::LPARAM;
using platform::LRESULT;
using platform::RECT;
using platform::UINT;
using platform::WPARAM;

struct PopupItem {
  std::u16string text;  // empty for a separator
  UINT command = 0;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  virtual LRESULT defWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) = 0;
  virtual bool postMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp) = 0;
  // Synchronous: runs on the window's thread and returns its answer.
  virtual void postQuitMessage(int code) = 0;
  // The notification code of a WM_NOTIFY's header at lParam.
  virtual int32_t notifyCode(LPARAM lp) = 0;

  virtual bool isWindow(HWND w) = 0;
  virtual bool isWindowVisible(HWND w) = 0;
  virtual void showWindow(HWND w, int cmd) = 0;
  virtual bool destroyWindow(HWND w) = 0;
  virtual int32_t windowId(HWND w) = 0;
  virtual void setWindowText(HWND w, std::u16string_view text) = 0;
  virtual RECT clientRect(HWND w) = 0;
  virtual void moveWindow(HWND w, int x, int y, int width, int height) = 0;
  virtual HWND getFocus() = 0;

  // Paint: validate the window's update region; `paint` runs in between with the
  // painted rectangle. The host fills and copies its backing bitmap there.
  virtual void paint(HWND w) = 0;
  // Fill the screen area of the main window with white (and the backing bitmap).
  virtual void clearScreen(HWND main) = 0;

  // Modal boxes owned by `owner` (0: no owner). Answers are button ids.
  virtual int messageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT style) = 0;
  // Pop-up menu tracked with TPM_RETURNCMD at a screen point; the chosen command, 0 for none.
  virtual UINT trackPopup(HWND owner, const std::vector<PopupItem>& items, int x, int y) = 0;

  // The console: a hidden, read-only, multi-line EDIT child.
  virtual HWND createConsole(HWND parent, const RECT& placement, int32_t id) = 0;
  virtual void editAppend(HWND edit, std::u16string_view text) = 0;  // EM_SETSEL -1,-1; EM_REPLACESEL
  virtual void editClear(HWND edit) = 0;                             // WM_SETTEXT with no text

  // Control subclassing: the control's procedure is replaced by the forwarding
  // procedure of class `classIndex` (0 EDIT, 1 BUTTON, 2 COMBOBOX, 3 LISTBOX,
  // 4 SCROLLBAR, 5 STATIC), which hands key and pointer input to `forward` first;
  // the replaced procedure goes to that class's one slot.
  virtual void subclassControl(HWND control, int classIndex) = 0;

  // The shell's menu bar from menu resource 203 or 205; 0 on failure.
  virtual HWND createMenuBar(HWND owner, int resource, bool hidden) = 0;
  virtual HMENU menuOfButton(HWND menuBar) = 0;
  virtual bool deleteMenu(HMENU menu, UINT position, UINT flags) = 0;
  // Hide the task bar and input-panel button for this window.
  virtual void fullScreen(HWND w) = 0;
  virtual RECT windowRect(HWND w) = 0;

  // The launcher's list view (LVS_LIST): all items removed, one inserted (its index
  // or -1), and whether item i is selected.
  virtual HWND createListView(HWND parent, int32_t id) = 0;
  virtual void listViewClear(HWND lv) = 0;
  virtual int listViewInsert(HWND lv, int index, std::u16string_view text) = 0;
  virtual bool listViewSelected(HWND lv, int index) = 0;

  // Another runtime main window (this device root) with this class and title, brought
  // forward; when there is none, the title is this window's for the others' look-ups
  // from then on (one step for all processes).
  virtual bool raiseOtherWindow(std::u16string_view className, std::u16string_view title) = 0;
  // Start vcshell itself (or vcshellv2) with a device applet path.
  virtual void startRuntime(std::u16string_view appletPath) = 0;
  virtual bool deleteFile(std::u16string_view devicePath) = 0;
  // Applets of the whole device file system, depth-first.
  virtual std::vector<std::u16string> scanApplets() = 0;
  // Delete the temporary files of the applet's embedded resources.
  virtual void deleteResourceFiles() = 0;
};

}  // namespace host
