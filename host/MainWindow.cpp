/*
 * Registers the window class and menu resources, creates the main window and pumps its messages. A
 * MainWindow must exist before messages can reach the HostApp: its constructor sets theHost,
 * through which mainProc passes them on, including those sent during creation. bringToFront() only
 * posts kRaiseMessage, so the raise itself happens on the thread that runs the loop.
 */
#include "host/MainWindow.h"

#include <cstdio>

#include "host/HostMessages.h"
#include "platform/shell/MenuBar.h"
#include "platform/shell/MenuText.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/Controls.h"

namespace host {
namespace {

namespace ui = platform::ui;
namespace shell = platform::shell;

// Another instance asked this one to come forward.
constexpr UINT kRaiseMessage = 0x8001;

// The window procedure is a plain function without an object, so the HostApp is reached through
// this pointer; while it is null, DefWindowProcW takes over.
HostApp* theHost = nullptr;

LRESULT mainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kRaiseMessage) {
    ui::SetForegroundWindow(w);
    std::fprintf(stderr, "foreground\n");
    std::fflush(stderr);
    return 0;
  }
  return theHost ? theHost->windowProc(w, msg, wp, lp) : ui::DefWindowProcW(w, msg, wp, lp);
}

// Menu resources 203 (applet) and 205 (launcher): one drop-down button each.
void registerMenuResources(const MenuTexts& t) {
  auto resource = [](const std::u16string& button, std::vector<shell::MenuItemTemplate> items) {
    shell::MenuBarResource r;
    r.menu = {shell::menuPopup(button, std::move(items))};
    shell::MenuBarButtonTemplate file;
    file.command = IDM_MENUBUTTON;
    file.text = button;  // string 40009
    file.popupIndex = 0;
    r.buttons = {file};
    return r;
  };
  shell::registerMenuBarResource(kHostInstance, kAppletMenu,
                                 resource(t.appletButton, {shell::menuItem(t.about, IDM_ABOUT), shell::menuItem(t.console, IDM_CONSOLE),
                                                           shell::menuSeparator(), shell::menuItem(t.exit, IDM_EXIT)}));
  shell::registerMenuBarResource(kHostInstance, kLauncherMenu,
                                 resource(t.launcherButton, {shell::menuItem(t.remove, t.removeCommand), shell::menuItem(t.refresh, t.refreshCommand),
                                                             shell::menuSeparator(), shell::menuItem(t.exit, IDM_EXIT)}));
}

}  // namespace

MainWindow::MainWindow(HostApp& app, MenuTexts menus) : menus_(std::move(menus)) { theHost = &app; }

MainWindow::~MainWindow() { theHost = nullptr; }

HWND MainWindow::create() {
  ui::controls::registerControlClasses();
  registerMenuResources(menus_);
  ui::WNDCLASSW wc;
  wc.style = ui::CS_HREDRAW | ui::CS_VREDRAW;
  wc.lpfnWndProc = mainProc;
  wc.hInstance = kHostInstance;
  // A class brush may be a system colour index plus one, so that index 0 is not mistaken for no
  // brush.
  wc.hbrBackground = platform::HBRUSH(ui::COLOR_WINDOW + 1);
  wc.lpszClassName = kMainClass;
  if (!ui::RegisterClassW(&wc)) return 0;

  window_ = ui::CreateWindowExW(0, kMainClass, kInitialTitle, ui::WS_VISIBLE, ui::CW_USEDEFAULT, ui::CW_USEDEFAULT,
                                ui::CW_USEDEFAULT, ui::CW_USEDEFAULT, 0, 0, kHostInstance, 0);
  // The id is set only once creation has returned, so WM_CREATE runs before the window has it.
  if (window_) ui::SetWindowLongW(window_, ui::GWL_ID, kMainWindowId);
  return window_;
}

int MainWindow::runMessageLoop() {
  ui::MSG m;
  // The test ends the loop on WM_QUIT, where GetMessageW returns 0, and also on an error, where it
  // returns -1.
  while (ui::GetMessageW(&m, 0, 0, 0) > 0) {
    ui::TranslateMessage(&m);
    ui::DispatchMessageW(&m);
  }
  return int(m.wParam);
}

void MainWindow::bringToFront() {
  if (window_) ui::PostMessageW(window_, kRaiseMessage, 0, 0);
}

}  // namespace host
