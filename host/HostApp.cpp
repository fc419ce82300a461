#include "host/HostApp.h"

#include <thread>

#include "platform/ui/Messages.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/WindowStyles.h"

namespace host {
namespace {

using platform::ui::IDNO;
using platform::ui::kBarHeight;
using platform::ui::MB_OK;
using platform::ui::MB_YESNO;
using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;

uint16_t low(uint32_t v) { return uint16_t(v & 0xFFFF); }

}  // namespace

RECT consoleRectFor(int w, int h) {
  double a = h - 2 * kBarHeight;
  int height = int(0.75 * a);
  RECT r;
  r.left = int((w - w) / 2.0);
  r.top = int((a - height) / 2.0);
  r.right = r.left + w;
  r.bottom = r.top + height;
  return r;
}

HostApp::HostApp(WindowSystem& ws, const StartupChoice& choice, int screenWidth, int screenHeight)
    : ws_(ws), choice_(choice) {
  consoleRect_ = consoleRectFor(screenWidth, screenHeight);
}

std::u16string HostApp::title() const {
  std::lock_guard<std::mutex> guard(textMutex_);
  return title_;
}

void HostApp::setTitle(std::u16string_view t) {
  std::u16string copy(t.substr(0, 255));
  {
    std::lock_guard<std::mutex> guard(textMutex_);
    title_ = copy;
  }
  if (mainWindow_) ws_.setWindowText(mainWindow_, copy);
}

std::u16string HostApp::aboutText() const {
  std::lock_guard<std::mutex> guard(textMutex_);
  return aboutText_;
}

void HostApp::setAboutText(std::u16string_view t) {
  std::lock_guard<std::mutex> guard(textMutex_);
  aboutText_ = t;
}

void HostApp::queue(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  interaction::EventRecord r;
  r.window = w;
  r.message = msg;
  r.wParam = wp;
  r.lParam = lp;
  events_.queue(r);
}

LRESULT HostApp::windowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  const bool applet = !choice_.launcherMode;
  switch (msg) {
    case WM_CREATE:
      if (!mainWindow_) mainWindow_ = w;
      if (choice_.menuBarWanted) createMenuBar();
      return 0;
    case WM_SIZE:
      if (!applet) fitListView();
      return 0;
    case WM_PAINT:
      ws_.paint(w);
      if (applet) queue(w, msg, wp, lp);
      return 0;
    case WM_CLOSE:
      close();
      return 0;
    case WM_NOTIFY:
      if (!applet && ws_.notifyCode(lp) == LVN_ITEMACTIVATE) runSelected();
      return 0;
    case WM_KEYDOWN: case WM_KEYUP: case WM_TIMER: case WM_MOUSEMOVE: case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_HIBERNATE:
      if (applet) queue(w, msg, wp, lp);
      return 0;
    case WM_CHAR:
      if (applet) {
        interaction::EventRecord r{w, msg, wp, lp};
        events_.character(r, low(uint32_t(ws_.windowId(ws_.getFocus()))));
      }
      return 0;
    case WM_LBUTTONUP:
      if (applet) {
        interaction::EventRecord r{w, msg, wp, lp};
        events_.penUp(r);
      }
      return 0;
    case WM_COMMAND:
      return command(wp, lp);
    default: {
      bool handled = false;
      LRESULT r = hostMessage(msg, wp, lp, handled);
      return handled ? r : ws_.defWindowProc(w, msg, wp, lp);
    }
  }
}

void HostApp::forwardControlInput(HWND control, UINT msg, WPARAM wp, LPARAM lp) {
  if ((msg >= WM_KEYDOWN && msg <= WM_CHAR) || (msg >= WM_MOUSEMOVE && msg <= WM_LBUTTONDBLCLK))
    windowProc(control, msg, wp, lp);
}

void HostApp::subclassControl(HWND control, std::u16string className) {
  static constexpr std::u16string_view kClasses[] = {u"EDIT", u"BUTTON", u"COMBOBOX", u"LISTBOX", u"SCROLLBAR", u"STATIC"};
  for (char16_t& c : className)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  for (int i = 0; i < 6; ++i)
    if (className == kClasses[i]) {
      ws_.subclassControl(control, i);
      return;
    }
}

LRESULT HostApp::command(WPARAM wp, LPARAM lp) {
  const uint16_t id = low(wp);
  if (choice_.launcherMode) {
    switch (id) {
      case IDM_EXIT: cleanup(); ws_.postQuitMessage(0); break;
      case IDM_ERASE: eraseMenu(); break;
      case IDM_REFRESH: refresh(); break;
    }
    return 0;
  }
  switch (id) {
    case IDM_EXIT: ws_.postMessage(mainWindow_, WM_CLOSE, 0, 0); break;
    case IDM_ABOUT:
      deliverConsoleText();
      ws_.messageBox(mainWindow_, aboutText(), title(), MB_OK);
      break;
    case IDM_CONSOLE: toggleConsole(); break;
    default: queue(mainWindow_, WM_COMMAND, wp, lp); break;
  }
  return 0;
}

LRESULT HostApp::hostMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  handled = true;
  switch (msg) {
    case HM_MENUBAR_SHOW:
      if (choice_.menuBarWanted) recreateMenuBar(true);
      return 0;
    case HM_MENUBAR_HIDE:
      if (choice_.menuBarWanted) {
        recreateMenuBar(false);
        ws_.clearScreen(mainWindow_);
      }
      return 0;
    case HM_MENU_DELETE:
      if (!choice_.menuBarWanted || !menuBar_) return 0;
      if (HMENU menu = ws_.menuOfButton(menuBar_)) return ws_.deleteMenu(menu, wp, UINT(lp)) ? 1 : 0;
      return 0;
    case HM_LAUNCHER_START:
      launcherStart();
      return 0;
    case HM_CONSOLE_TEXT:
      deliverConsoleText();
      return 0;
  }
  if (const builtins::HostHandler* handler = hostHandlers_ ? hostHandlers_->find(msg) : nullptr) return (*handler)(wp, lp);
  handled = false;
  return 0;
}

void HostApp::close() {
  if (!appletThread_ || !appletThread_->isRunning()) {
    cleanup();
    ws_.postQuitMessage(0);
    return;
  }
  const bool firstClose = !runner_ || !runner_->stopRequested();
  if (firstClose && runner_) {
    // Close-after-run goes first: a machine that sees the stop flag may return at
    // once and must find it. The stop flag is set before the close record wakes the
    // applet: woken first, it could take the record and be back in its wait before
    // the flag is seen, and the close would be lost.
    runner_->setCloseAfterRun();
    runner_->requestStop();
  }
  queue(mainWindow_, interaction::kCloseMessage, 0, 0);
  std::this_thread::yield();
  // A first close lets the applet stop at its next instruction; the applet thread
  // closes the window again when the machine has returned. Closed again before
  // that (the applet is blocked in a builtin): quit now.
  if (firstClose) return;
  cleanup();
  ws_.postQuitMessage(0);
}

void HostApp::cleanup() {
  deliverConsoleText();
  ws_.deleteResourceFiles();
  if (menuBar_) {
    ws_.destroyWindow(menuBar_);
    menuBar_ = 0;
  }
  if (console_ && ws_.isWindow(console_)) ws_.destroyWindow(console_);
  console_ = 0;
  if (mainWindow_ && ws_.isWindow(mainWindow_)) ws_.destroyWindow(mainWindow_);
  mainWindow_ = 0;
}

void HostApp::applyFullScreen() {
  RECT r = ws_.windowRect(mainWindow_);
  ws_.fullScreen(mainWindow_);
  if (menuBar_) ws_.showWindow(menuBar_, SW_HIDE);
  ws_.moveWindow(mainWindow_, r.left, r.top - kBarHeight, r.right, r.bottom + kBarHeight);
}

bool HostApp::createConsole() {
  console_ = ws_.createConsole(mainWindow_, consoleRect_, kConsoleId);
  consoleVisible_ = false;
  return console_ != 0;
}

void HostApp::setConsoleVisible(bool visible) {
  if (consoleVisible_ == visible) return;
  consoleVisible_ = visible;
  ws_.showWindow(console_, visible ? SW_SHOW : SW_HIDE);
}

void HostApp::toggleConsole() {
  if (!ws_.isWindow(console_)) createConsole();
  setConsoleVisible(!ws_.isWindowVisible(console_));
}

void HostApp::consoleAppend(std::u16string_view text) {
  if (consoleEcho_) consoleEcho_->add(text);
  if (consoleFeed_.add(text) && mainWindow_) ws_.postMessage(mainWindow_, HM_CONSOLE_TEXT, 0, 0);
}

void HostApp::consoleFlush() {
  if (consoleFeed_.busy()) platform::ui::SendMessageW(mainWindow_, HM_CONSOLE_TEXT, 0, 0);
  if (consoleEcho_) consoleEcho_->flush();
}

void HostApp::deliverConsoleText() {
  while (std::optional<std::u16string> text = consoleFeed_.take())
    if (console_ && ws_.isWindow(console_)) ws_.editAppend(console_, *text);
  if (consoleEcho_) consoleEcho_->flush();
}

void HostApp::createMenuBar() {
  menuBar_ = ws_.createMenuBar(mainWindow_, choice_.launcherMode ? kLauncherMenu : kAppletMenu, false);
  if (!menuBar_) ws_.messageBox(mainWindow_, u"SHCreateMenuBar Failed", u"Error", MB_OK);
}

void HostApp::recreateMenuBar(bool visible) {
  if (menuBar_) ws_.destroyWindow(menuBar_);
  menuBar_ = ws_.createMenuBar(mainWindow_, choice_.launcherMode ? kLauncherMenu : kAppletMenu, !visible);
  if (!menuBar_) ws_.messageBox(mainWindow_, u"SHCreateMenuBar Failed", u"Error", MB_OK);
}

void HostApp::launcherStart() {
  listView_ = ws_.createListView(mainWindow_, kListViewId);
  if (listView_) fitListView();
  refresh();
  if (listView_) ws_.showWindow(listView_, SW_SHOW);
}

void HostApp::fitListView() {
  if (!listView_) return;
  RECT c = ws_.clientRect(mainWindow_);
  ws_.moveWindow(listView_, c.left, c.top, c.right, c.bottom - kBarHeight);
}

void HostApp::refresh() {
  applets_ = ws_.scanApplets();
  if (!listView_) return;
  ws_.listViewClear(listView_);
  for (size_t i = 0; i < applets_.size(); ++i)
    if (ws_.listViewInsert(listView_, int(i), appletItemText(applets_[i])) == -1) break;
}

void HostApp::runSelected() {
  for (size_t i = 0; i < applets_.size(); ++i)
    if (ws_.listViewSelected(listView_, int(i))) ws_.startRuntime(applets_[i]);
}

void HostApp::eraseMenu() {
  std::vector<PopupItem> items{{u"Erase", 1}, {u"", 0}};
  for (size_t i = 0; i < applets_.size(); ++i) items.push_back({appletItemText(applets_[i]), UINT(i + 1)});
  UINT chosen = ws_.trackPopup(mainWindow_, items, 0, 25);
  if (chosen == 0 || chosen > applets_.size()) return;
  const std::u16string path = applets_[chosen - 1];
  if (ws_.messageBox(mainWindow_, path, u"Delete File", MB_YESNO) == IDNO) return;
  ws_.deleteFile(path);
  refresh();
}

}  // namespace host
