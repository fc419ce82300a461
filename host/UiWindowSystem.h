// The host's windows on the device's window system: the main window of class
// "VELMARC_MAIN" (its procedure is the host's), the console (the EDIT control),
// the shell menu bar from menu resources 203 and 205, message boxes, the input
// dialog and pop-up menus, the launcher's list view, and the host thread's message
// loop with the screen shown and its input taken.
#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "host/InstanceRegistry.h"
#include "host/Settings.h"
#include "host/WindowSystem.h"

namespace platform::fs {
class FileSystem;
}
namespace platform::display {
class Display;
class DisplayPump;
}

namespace host {

class BackingBitmap;
class HostApp;

class UiWindowSystem : public WindowSystem {
 public:
  UiWindowSystem(const Settings& settings, InstanceRegistry* registry);
  ~UiWindowSystem() override;

  void setHost(HostApp* app);
  void setFileSystem(platform::fs::FileSystem* files) { files_ = files; }
  // Call on the host thread: its waits, modal loops included, take the display's
  // input and show the screen from now on.
  void setDisplay(platform::display::Display* display);
  // Applet mode: the window repaints from it, and clearing the screen clears it.
  void setBacking(BackingBitmap* backing) { backing_ = backing; }
  // Registers the class and creates the main window (WM_CREATE reaches the host).
  HWND createMainWindow();
  // The host thread's loop until the quit message; its code.
  int runMessageLoop();
  // `menu File>Item` of the automation: the item of the File menu of the menu bar.
  bool pickMenu(const std::vector<std::u16string>& path);
  // Bring the main window forward, as another instance asked (any thread).
  void bringToFront();
  std::function<void()> onCleanup;

  // WindowSystem
  LRESULT defWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) override;
  bool postMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp) override;
  void postQuitMessage(int code) override;
  int32_t notifyCode(LPARAM lp) override;
  bool isWindow(HWND w) override;
  bool isWindowVisible(HWND w) override;
  void showWindow(HWND w, int cmd) override;
  bool destroyWindow(HWND w) override;
  int32_t windowId(HWND w) override;
  void setWindowText(HWND w, std::u16string_view text) override;
  RECT clientRect(HWND w) override;
  void moveWindow(HWND w, int x, int y, int width, int height) override;
  HWND getFocus() override;
  void paint(HWND w) override;
  void clearScreen(HWND main) override;
  int messageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT style) override;
  UINT trackPopup(HWND owner, const std::vector<PopupItem>& items, int x, int y) override;
  HWND createConsole(HWND parent, const RECT& placement, int32_t id) override;
  void editAppend(HWND edit, std::u16string_view text) override;
  void editClear(HWND edit) override;
  void subclassControl(HWND control, int classIndex) override;
  HWND createMenuBar(HWND owner, int resource, bool hidden) override;
  HMENU menuOfButton(HWND menuBar) override;
  bool deleteMenu(HMENU menu, UINT position, UINT flags) override;
  void fullScreen(HWND w) override;
  RECT windowRect(HWND w) override;
  HWND createListView(HWND parent, int32_t id) override;
  void listViewClear(HWND lv) override;
  int listViewInsert(HWND lv, int index, std::u16string_view text) override;
  bool listViewSelected(HWND lv, int index) override;
  bool raiseOtherWindow(std::u16string_view className, std::u16string_view title) override;
  void startRuntime(std::u16string_view appletPath) override;
  bool deleteFile(std::u16string_view devicePath) override;
  std::vector<std::u16string> scanApplets() override;
  void deleteResourceFiles() override {
    if (onCleanup) onCleanup();
  }

 private:
  bool onHostThread() const;

  Settings settings_;
  InstanceRegistry* registry_;
  platform::fs::FileSystem* files_ = nullptr;
  std::unique_ptr<platform::display::DisplayPump> pump_;
  BackingBitmap* backing_ = nullptr;
  HWND main_ = 0;
  // Per control class: the forwarding procedure and the procedure it replaced last.
  LONG forwarders_[6] = {};
  LONG kept_[6] = {};
  std::thread::id hostThread_;
};

}  // namespace host
