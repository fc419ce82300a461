// The host's main window on the device's window system: the class "VELMARC_MAIN",
// whose procedure is the HostApp's, the menu resources 203 and 205 that its menu bar
// is made from, the host thread's message loop, and coming forward when another
// instance asks.
#pragma once

#include "host/HostApp.h"

namespace host {

// The texts of the two menu resources (the applet's drop-down and the launcher's),
// and the launcher's Remove and Refresh commands.
struct MenuTexts {
  std::u16string appletButton = u"File", about = u"About", console = u"Console", exit = u"Exit";
  std::u16string launcherButton = u"File", remove = u"Remove", refresh = u"Refresh";
  uint16_t removeCommand = builtins::IDM_ERASE, refreshCommand = builtins::IDM_REFRESH;
};

class MainWindow {
 public:
  // While it lives, the main window's messages go to `app`.
  explicit MainWindow(HostApp& app, MenuTexts menus = {});
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Registers the control classes, the menu resources and the class, and creates
  // the window (WM_CREATE reaches the host); 0 on failure.
  HWND create();
  // The calling thread's loop until the quit message; its code.
  int runMessageLoop();
  // Bring the window forward, as another instance asked (any thread).
  void bringToFront();

 private:
  HWND window_ = 0;
  MenuTexts menus_;
};

}  // namespace host
