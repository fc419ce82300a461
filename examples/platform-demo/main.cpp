// platform-demo: the device shell on its own, for people and tests. A main window
// between the task bar and a menu bar (File > Hello, Exit) holds an edit box;
// File > Hello opens a message box from a worker thread, as an applet would.
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "DemoOptions.h"
#include "platform/automation/Activity.h"
#include "platform/automation/Session.h"
#include "platform/display/Display.h"
#include "platform/display/DisplayPump.h"
#include "platform/display/WindowSystemBridge.h"
#include "platform/shell/MenuBar.h"
#include "platform/shell/ShellApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/MessageBox.h"

namespace {

using namespace platform;

constexpr UINT kHello = 101;
constexpr UINT kExit = 40001;
constexpr UINT kFileButton = 40008;
constexpr UINT kMenuBarId = 203;
constexpr int kEditId = 200;
constexpr HINSTANCE kInstance = 1;

std::thread worker;
std::atomic<bool> boxOpen{false};

void registerMenuBar() {
  shell::MenuBarResource r;
  r.menu = {shell::menuPopup(u"File", {shell::menuItem(u"Hello", kHello), shell::menuSeparator(),
                                       shell::menuItem(u"Exit", kExit)})};
  shell::MenuBarButtonTemplate file;
  file.command = kFileButton;
  file.text = u"File";
  file.popupIndex = 0;
  r.buttons = {file};
  shell::registerMenuBarResource(kInstance, kMenuBarId, r);
}

void sayHello(HWND main) {
  if (boxOpen.exchange(true)) return;
  if (worker.joinable()) worker.join();
  // Off the host thread, so the host thread keeps painting and taking input; the
  // worker counts as the applet, so a script waits for it.
  automation::activity().appletStarted();
  worker = std::thread([main] {
    ui::controls::MessageBoxW(main, u"Hello from the device.\nTap OK.", u"Platform demo", ui::MB_OKCANCEL);
    automation::activity().appletEnded();
    boxOpen = false;
  });
}

LRESULT mainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case ui::WM_CREATE: {
      shell::SHMENUBARINFO mb;
      mb.hwndParent = hwnd;
      mb.nToolBarId = kMenuBarId;
      mb.hInstRes = kInstance;
      if (!shell::SHCreateMenuBar(&mb)) std::fprintf(stderr, "no menu bar\n");
      RECT r;
      ui::GetClientRect(hwnd, &r);
      HWND edit = ui::CreateWindowExW(0, u"EDIT", u"Type here.", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER |
                                          ui::ES_MULTILINE | ui::ES_AUTOVSCROLL | ui::WS_VSCROLL,
                                      8, 8, r.right - 16, r.bottom - 16, hwnd, HMENU(kEditId), kInstance, 0);
      ui::SetFocus(edit);
      return 0;
    }
    case ui::WM_ACTIVATE:
    case ui::WM_ENABLE:
      // Back from a box (which disables its owner) or another window: typing goes on
      // in the edit box.
      if (LOWORD(wp) != 0)
        if (HWND edit = ui::GetDlgItem(hwnd, kEditId)) ui::SetFocus(edit);
      return 0;
    case ui::WM_COMMAND:
      if (LOWORD(wp) == kHello) sayHello(hwnd);
      if (LOWORD(wp) == kExit) ui::PostMessageW(hwnd, ui::WM_CLOSE, 0, 0);
      return 0;
    case ui::WM_DESTROY:  // the menu bar, an owned window, is already gone
      ui::PostQuitMessage(0);
      return 0;
  }
  return ui::DefWindowProcW(hwnd, msg, wp, lp);
}

HWND createMainWindow() {
  ui::WNDCLASSW wc;
  wc.style = ui::CS_HREDRAW | ui::CS_VREDRAW;
  wc.lpfnWndProc = mainProc;
  wc.hInstance = kInstance;
  wc.hbrBackground = HBRUSH(ui::COLOR_WINDOW + 1);
  wc.lpszClassName = u"PlatformDemo";
  ui::RegisterClassW(&wc);
  return ui::CreateWindowExW(0, u"PlatformDemo", u"Platform demo", ui::WS_VISIBLE, ui::CW_USEDEFAULT,
                             ui::CW_USEDEFAULT, ui::CW_USEDEFAULT, ui::CW_USEDEFAULT, 0, 0, kInstance, 0);
}

// The host thread's loop; its waits (the boxes' and menus' loops too) take the
// display's input and show the screen.
int runLoop(display::Display& screen) {
  display::DisplayPump pump(screen);
  ui::MSG m;
  while (ui::GetMessageW(&m, 0, 0, 0) > 0) {
    ui::TranslateMessage(&m);
    ui::DispatchMessageW(&m);
  }
  return int(m.wParam);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = demo::parseDemoOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "platform-demo: %s\n%s", error.c_str(), demo::kDemoHelp);
    return 2;
  }
  if (options->help) {
    std::fputs(demo::kDemoHelp, stdout);
    return 0;
  }
  gdi::configureScreen(options->screen);
  display::DisplayOptions displayOptions;
  displayOptions.headless = options->headless;
  displayOptions.zoom = options->zoom;
  displayOptions.title = "VelmarC platform demo";
  auto screen = display::createDisplay(displayOptions);
  bool headless = screen->kind() == display::DisplayKind::Headless;
  display::connectWindowSystem();
  ui::controls::registerControlClasses();
  shell::startShell();
  registerMenuBar();

  int code = 0;
  {
    automation::Session session({options->script, headless, shell::pickMenuBarItem});
    HWND main = createMainWindow();
    if (!main) {
      std::fprintf(stderr, "platform-demo: no main window\n");
      return 1;
    }
    session.setMainWindow(main);
    if (!session.start()) return 1;
    code = runLoop(*screen);
    // A box still open when the window closed ends with the process.
    if (worker.joinable()) boxOpen ? worker.detach() : worker.join();
  }
  shell::stopShell();
  display::disconnectWindowSystem();
  return code;
}
