// A small window system of the host's own: the main window, the console, the menu
// bar and the launcher's list, one message queue for the host thread, timers and
// sends across threads. Message boxes, the input dialog and pop-up menus are
// answered through the automation's modal hooks (their default answer when none
// are installed). It lets vcshell run headless before the device's own window
// layer carries the host; `device()` is the automation's way in.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/InstanceRegistry.h"
#include "host/Settings.h"
#include "host/WindowSystem.h"
#include "platform/automation/Device.h"
#include "platform/automation/ModalHooks.h"

namespace platform::fs {
class FileSystem;
}
namespace platform::display {
class Display;
}

namespace host {

class HostApp;

class SimpleWindowSystem : public WindowSystem {
 public:
  using Clock = std::chrono::steady_clock;

  SimpleWindowSystem(const Settings& settings, InstanceRegistry* registry);
  ~SimpleWindowSystem() override;

  void setHost(HostApp* app) { app_ = app; }
  // The screen on the host: shown and asked for input by the message loop, and
  // read by screenshots.
  void setDisplay(platform::display::Display* display) { display_ = display; }
  // The device file system, for the launcher's deletions.
  void setFileSystem(platform::fs::FileSystem* files) { files_ = files; }
  // Creates the main window (WM_CREATE reaches the host) and gives it the focus.
  HWND createMainWindow(bool fullScreen);
  // Runs until the quit message; its code.
  int runMessageLoop();
  // Input, menus and close as the automation driver gives them (any thread).
  platform::automation::Device& device();

  // WindowSystem
  LRESULT defWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) override { return 0; }
  bool postMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp) override;
  LRESULT sendMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp) override;
  void postQuitMessage(int code) override;
  int32_t notifyCode(LPARAM lp) override { return lp; }
  bool isWindow(HWND w) override;
  bool isWindowVisible(HWND w) override;
  void showWindow(HWND w, int cmd) override;
  bool destroyWindow(HWND w) override;
  int32_t windowId(HWND w) override;
  HWND windowFromId(int32_t id) override;
  void setWindowText(HWND w, std::u16string_view text) override;
  RECT clientRect(HWND w) override;
  void moveWindow(HWND w, int x, int y, int width, int height) override;
  HWND getFocus() override;
  HWND setFocus(HWND w) override;
  void setWaitCursor(bool on) override {}
  UINT setTimer(HWND w, UINT id, UINT ms) override;
  bool killTimer(HWND w, UINT id) override;
  void paint(HWND w) override {}
  void clearScreen(HWND main) override {}
  int messageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT style) override;
  std::u16string inputDialog(HWND owner, std::u16string_view prompt, const RECT& placement) override;
  UINT trackPopup(HWND owner, const std::vector<PopupItem>& items, int x, int y) override;
  HWND createConsole(HWND parent, const RECT& placement, int32_t id) override;
  void editAppend(HWND edit, std::u16string_view text) override;
  void editClear(HWND edit) override;
  HWND createMenuBar(HWND owner, int resource, bool hidden) override;
  HMENU menuOfButton(HWND menuBar) override { return 0; }
  bool deleteMenu(HMENU menu, UINT position, UINT flags) override { return false; }
  void fullScreen(HWND w) override {}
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
  std::function<void()> onCleanup;

  // The console text (the edit control's contents).
  std::u16string consoleText();
  // Bring the main window forward, as another instance asked (any thread).
  void bringToFront();

  static constexpr size_t kEditLimit = 30000;
  static constexpr int kBarHeight = 26;
  static constexpr int kListRowHeight = 16;

 private:
  class ScriptDevice;
  class DisplayInput;
  enum class Kind { main, console, menuBar, listView };
  struct Window {
    Kind kind = Kind::main;
    int32_t id = 0;
    bool visible = false;
    HWND parent = 0;
    RECT rect{};  // client coordinates of the parent (screen for top-level windows)
    std::u16string text;
    int menuResource = 0;
    std::vector<std::u16string> items;  // list view
    std::vector<bool> selected;
  };
  struct Item {
    HWND window;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    std::promise<LRESULT>* reply = nullptr;
    bool screenPen = false;  // pen input at screen coordinates, placed on the host thread
  };
  struct Timer {
    UINT interval;
    Clock::time_point due;
  };

  HWND addWindow(Window w);
  LRESULT dispatch(const Item& item);
  bool takeItem(Item& out);
  bool fireDueTimer();
  // Handles messages until `done` (a modal loop) or the quit message (done null).
  void pump(const std::function<bool()>& done);
  // Runs a modal box through the hooks; keeps the host thread's messages flowing.
  platform::automation::ModalAnswer runModal(platform::automation::ModalRequest request,
                                             const platform::automation::ModalAnswer& fallback);
  // Pen input at a screen point: queued, then given to the window under it.
  void pen(UINT msg, int x, int y);
  void routePen(UINT msg, int x, int y, bool doubleTap = false);
  bool pickMenu(const std::vector<std::u16string>& path);
  void flush();
  bool onHostThread() const { return std::this_thread::get_id() == hostThread_; }
  void wake() { cv_.notify_all(); }

  Settings settings_;
  InstanceRegistry* registry_;
  HostApp* app_ = nullptr;
  platform::fs::FileSystem* files_ = nullptr;
  platform::display::Display* display_ = nullptr;
  std::thread::id hostThread_;
  std::unique_ptr<ScriptDevice> device_;

  std::mutex mutex_;  // windows, queue, timers
  std::condition_variable cv_;
  std::map<HWND, Window> windows_;
  HWND nextHandle_ = 0x10010;
  HWND main_ = 0;
  HWND focus_ = 0;
  std::deque<Item> queue_;
  std::map<UINT, Timer> timers_;
  bool quit_ = false;
  int quitCode_ = 0;
};

}  // namespace host
