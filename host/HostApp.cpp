/*
 * Runs the main window in two modes. In applet mode windowProc turns input into records on
 * events_, and forwarders put on the applet's controls feed the same procedure; in launcher mode
 * it keeps a list of applets to start or erase. Console text arrives from the applet thread
 * through consoleFeed_, is announced by HM_CONSOLE_TEXT and goes into the EDIT control on the host
 * thread. Closing is staged: a first close asks the run to stop, and a later one, or one that
 * finds no running thread, cleans up and quits.
 */
#include "host/HostApp.h"

#include <thread>

#include "host/BackingBitmap.h"
#include "host/InstanceRegistry.h"
#include "platform/fs/FileSystem.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowDC.h"
#include "platform/shell/MenuBar.h"
#include "platform/shell/ShellApi.h"
#include "platform/ui/ListViewConstants.h"
#include "platform/ui/MenuConstants.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Menu.h"
#include "platform/ui/controls/MessageBox.h"

namespace host {
namespace {

namespace ui = platform::ui;
namespace gdi = platform::gdi;
namespace controls = platform::ui::controls;
namespace shell = platform::shell;

using ui::IDNO;
using ui::kBarHeight;
using ui::MB_OK;
using ui::MB_YESNO;
using ui::SW_HIDE;
using ui::SW_SHOW;

uint16_t low(uint32_t v) { return uint16_t(v & 0xFFFF); }

bool isWindow(HWND w) { return w && ui::IsWindow(w); }

bool isVisible(HWND w) { return w && ui::IsWindowVisible(w) == 1; }

int32_t windowId(HWND w) { return w ? ui::GetWindowLongW(w, ui::GWL_ID) : 0; }

int messageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT style) {
  std::u16string t(text), cap(caption);
  return controls::MessageBoxW(owner, t.c_str(), cap.c_str(), style);
}

HWND createChild(const char16_t* className, platform::DWORD style, const RECT& r, HWND parent, int32_t id) {
  HWND w = ui::CreateWindowExW(0, className, u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                               HMENU(id), kHostInstance, 0);
  if (w) ui::SetWindowLongW(w, ui::GWL_ID, id);
  return w;
}

// The launcher's list view (LVS_LIST): one item inserted, its index or -1.
int listViewInsert(HWND lv, int index, std::u16string_view text) {
  std::u16string copy(text);
  // The view takes in the terminating null, as cchTextMax does: for "abc" both count 4 units.
  ui::PointerParam textParam(std::u16string_view(copy.c_str(), copy.size() + 1));
  ui::LVITEMW item;
  item.mask = ui::LVIF_TEXT;
  item.iItem = index;
  item.iSubItem = 0;
  item.pszText = uint32_t(textParam.value());
  item.cchTextMax = int(copy.size() + 1);
  ui::PointerParam itemParam(&item);
  int at = int(ui::SendMessageW(lv, ui::LVM_INSERTITEMW, 0, itemParam.value()));
  if (at != -1) ui::SendMessageW(lv, ui::LVM_UPDATE, WPARAM(at), 0);
  return at;
}

bool listViewSelected(HWND lv, int index) {
  return ui::SendMessageW(lv, ui::LVM_GETITEMSTATE, WPARAM(index), ui::LVIS_SELECTED) == LRESULT(ui::LVIS_SELECTED);
}

int32_t notifyCode(LPARAM lp) {
  const ui::NMHDR* header = controls::notifyHeader(lp);
  return header ? int32_t(header->code) : 0;
}

}  // namespace

// The console is as wide as the screen and takes three quarters of the height left between two
// bars, centred in it. If that height is 268, the console is 201 high, its top is int(33.5) = 33
// and its bottom 234.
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

HostApp::HostApp(const StartupChoice& choice, int screenWidth, int screenHeight) : choice_(choice) {
  consoleRect_ = consoleRectFor(screenWidth, screenHeight);
}

std::u16string HostApp::title() const {
  std::lock_guard<std::mutex> guard(textMutex_);
  return title_;
}

// Keeps at most 255 units. The lock covers only the stored copy and is released before the window
// and the registry are called, so title() does not wait for them. Before the main window exists
// the title is only stored.
void HostApp::setTitle(std::u16string_view t) {
  std::u16string copy(t.substr(0, 255));
  {
    std::lock_guard<std::mutex> guard(textMutex_);
    title_ = copy;
  }
  if (mainWindow_) {
    ui::SetWindowTextW(mainWindow_, copy.c_str());
    if (registry_) registry_->setTitle(copy);
  }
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

// Input becomes event records in applet mode and is dropped in launcher mode. Messages without a
// case go to hostMessage first and reach DefWindowProcW only when it reports them unhandled.
LRESULT HostApp::windowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  const bool applet = !choice_.launcherMode;
  switch (msg) {
    case WM_CREATE:
      // Set before the menu bar is made, because makeMenuBar uses mainWindow_ as the parent. A
      // later WM_CREATE does not replace it.
      if (!mainWindow_) mainWindow_ = w;
      if (choice_.menuBarWanted) createMenuBar();
      return 0;
    case WM_SIZE:
      if (!applet) fitListView();
      return 0;
    case WM_PAINT:
      // The backing's picture goes in before the applet is told of the paint, so the record is
      // queued when the window is already restored.
      paint(w);
      if (applet) queue(w, msg, wp, lp);
      return 0;
    case WM_CLOSE:
      close();
      return 0;
    case WM_NOTIFY:
      if (!applet && notifyCode(lp) == LVN_ITEMACTIVATE) runSelected();
      return 0;
    case WM_KEYDOWN: case WM_KEYUP: case WM_TIMER: case WM_MOUSEMOVE: case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_HIBERNATE:
      if (applet) queue(w, msg, wp, lp);
      return 0;
    case WM_CHAR:
      if (applet) {
        interaction::EventRecord r{w, msg, wp, lp};
        // The record carries the id of the control with the focus, cut to 16 bits, or 0 when no
        // window has it.
        events_.character(r, low(uint32_t(windowId(ui::GetFocus()))));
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
      return handled ? r : ui::DefWindowProcW(w, msg, wp, lp);
    }
  }
}

void HostApp::forwardControlInput(HWND control, UINT msg, WPARAM wp, LPARAM lp) {
  // The two ranges cover key down, key up and character, then pointer move through double click.
  // The result of windowProc is dropped, so the control's own procedure still decides what the
  // message returns.
  if ((msg >= WM_KEYDOWN && msg <= WM_CHAR) || (msg >= WM_MOUSEMOVE && msg <= WM_LBUTTONDBLCLK))
    windowProc(control, msg, wp, lp);
}

void HostApp::subclassControl(HWND control, std::u16string className) {
  static constexpr std::u16string_view kClasses[] = {u"EDIT", u"BUTTON", u"COMBOBOX", u"LISTBOX", u"SCROLLBAR", u"STATIC"};
  // The table is in upper case, so ASCII letters are folded first: 'e' (101) less 32 is 'E' (69),
  // and "Edit" matches index 0. Other characters stay as they are.
  for (char16_t& c : className)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  int index = 0;
  while (index < 6 && className != kClasses[index]) ++index;
  if (index == 6 || !ui::IsWindow(control)) return;
  // One forwarding procedure per class, which hands the input on and then calls the
  // class's own procedure.
  if (!forwarders_[index]) {
    // The forwarder reads kept_ when a message arrives, not when it is registered, so kept_ may be
    // filled afterwards. It captures this, so the HostApp must outlive the controls that use it.
    forwarders_[index] = ui::registerWindowProc([this, index](HWND w, UINT msg, WPARAM wp, LPARAM lp) {
      forwardControlInput(w, msg, wp, lp);
      return ui::CallWindowProcW(kept_[index], w, msg, wp, lp);
    });
  }
  // Once only: a second time would make the forwarder its own previous procedure.
  if (ui::GetWindowLongW(control, ui::GWL_WNDPROC) == forwarders_[index]) return;
  kept_[index] = ui::SetWindowLongW(control, ui::GWL_WNDPROC, forwarders_[index]);
}

void HostApp::paint(HWND w) {
  // BeginPaint and EndPaint run even with no backing to draw: they validate the window, and
  // without them WM_PAINT would keep coming.
  ui::PAINTSTRUCT ps;
  platform::HDC dc = ui::BeginPaint(w, &ps);
  if (backing_ && w == mainWindow_) backing_->repaint(dc);
  ui::EndPaint(w, &ps);
}

void HostApp::clearScreen() {
  platform::HDC dc = gdi::GetDC(mainWindow_);
  RECT r{};
  ui::GetClientRect(mainWindow_, &r);
  gdi::FillRect(dc, &r, platform::HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
  gdi::ReleaseDC(mainWindow_, dc);
  // The backing is whitened along with the window; otherwise the next repaint while mirroring
  // would bring the old picture back.
  if (backing_) backing_->clear();
}

// In launcher mode there is no run to stop, so Exit cleans up and quits at once. In applet mode it
// posts WM_CLOSE and so goes through close(). Ids the host does not know are queued for the applet
// with both parameters unchanged.
LRESULT HostApp::command(WPARAM wp, LPARAM lp) {
  const uint16_t id = low(wp);
  if (choice_.launcherMode) {
    if (id == IDM_EXIT) {
      cleanup();
      ui::PostQuitMessage(0);
    } else if (id == launcherCommands_.remove) {
      eraseMenu();
    } else if (id == launcherCommands_.refresh) {
      refresh();
    }
    return 0;
  }
  switch (id) {
    case IDM_EXIT: ui::PostMessageW(mainWindow_, WM_CLOSE, 0, 0); break;
    case IDM_ABOUT:
      // Pending text is moved and the echo flushed before the message box blocks this call.
      deliverConsoleText();
      messageBox(mainWindow_, aboutText(), title(), MB_OK);
      break;
    case IDM_CONSOLE: toggleConsole(); break;
    default: queue(mainWindow_, WM_COMMAND, wp, lp); break;
  }
  return 0;
}

// Handlers set by setHostHandlers come first and can take over a message listed below. `handled`
// starts out true and is reset only at the end, so each early return counts as handled, even one
// that did nothing because no menu bar is wanted.
LRESULT HostApp::hostMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  handled = true;
  // A runtime's own handler replaces the host's (vcshellv2's menu bar messages).
  LRESULT result = 0;
  if (hostHandlers_ && hostHandlers_->run(mainWindow_, msg, wp, lp, &result)) return result;
  switch (msg) {
    case HM_MENUBAR_SHOW:
      if (choice_.menuBarWanted) recreateMenuBar(true);
      return 0;
    case HM_MENUBAR_HIDE:
      if (choice_.menuBarWanted) {
        recreateMenuBar(false);
        clearScreen();
      }
      return 0;
    case HM_MENU_DELETE:
      if (!choice_.menuBarWanted || !menuBar_) return 0;
      if (HMENU menu = HMENU(ui::SendMessageW(menuBar_, shell::SHCMBM_GETSUBMENU, 0, IDM_MENUBUTTON)))
        return controls::DeleteMenu(menu, wp, UINT(lp)) ? 1 : 0;
      return 0;
    case HM_LAUNCHER_START:
      launcherStart();
      return 0;
    case HM_CONSOLE_TEXT:
      deliverConsoleText();
      return 0;
  }
  if (msg == builtins::HM_SUBCLASS_CONTROL) {
    subclassControl(HWND(wp), ui::className(HWND(wp)));
    return 0;
  }
  handled = false;
  return 0;
}

void HostApp::close() {
  // With a shut wait set, the thread gets at most that many milliseconds to end. The next test
  // then cleans up and quits whether or not it did, so the staged close below applies only while
  // shutWaitMs_ is negative.
  if (shutWaitMs_ >= 0 && appletThread_ && appletThread_->isRunning()) {
    if (runner_) runner_->requestStop();
    appletThread_->stopWithin(shutWaitMs_);
  }
  if (shutWaitMs_ >= 0 || !appletThread_ || !appletThread_->isRunning()) {
    cleanup();
    ui::PostQuitMessage(0);
    return;
  }
  // Must be read before requestStop below, which sets the flag it looks at. A first close finds it
  // clear, sets it and returns. When the run has returned, AppletThread::run asks for another
  // close: that one either finds the thread ended and quits above, or finds the flag set and quits
  // at the end of this method.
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
  ui::PostQuitMessage(0);
}

// Gathered text is delivered first, while the console still exists. Each handle is zeroed once its
// window is gone, so a second call passes over the windows, though onCleanup runs on each call.
void HostApp::cleanup() {
  deliverConsoleText();
  if (onCleanup) onCleanup();
  if (menuBar_) {
    ui::DestroyWindow(menuBar_);
    menuBar_ = 0;
  }
  if (isWindow(console_)) ui::DestroyWindow(console_);
  console_ = 0;
  if (isWindow(mainWindow_)) ui::DestroyWindow(mainWindow_);
  mainWindow_ = 0;
}

void HostApp::applyFullScreen() {
  RECT r{};
  ui::GetWindowRect(mainWindow_, &r);
  shell::SHFullScreen(mainWindow_, shell::SHFS_HIDETASKBAR | shell::SHFS_HIDESIPBUTTON);
  if (menuBar_) ui::ShowWindow(menuBar_, SW_HIDE);
  // MoveWindow takes a width and a height, so r.right serves as the width for a window whose left
  // edge is 0. One reaching from y = kBarHeight down to H - kBarHeight moves to y = 0 with height
  // H, covering both bars.
  ui::MoveWindow(mainWindow_, r.left, r.top - kBarHeight, r.right, r.bottom + kBarHeight, 1);
}

HWND createConsoleEdit(HWND parent, const RECT& r, int32_t id) {
  // A hidden, read-only, multi-line EDIT child.
  constexpr platform::DWORD kStyle = ui::WS_CHILD | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_HSCROLL | ui::ES_READONLY |
                                     ui::ES_NOHIDESEL | ui::ES_AUTOHSCROLL | ui::ES_AUTOVSCROLL | ui::ES_MULTILINE;
  return createChild(u"EDIT", kStyle, r, parent, id);
}

void appendAtEnd(HWND edit, std::u16string_view text) {
  // The selection goes to the end first, because EM_REPLACESEL overwrites whatever is selected,
  // and a user may have marked text in the console. Its wParam of 0 keeps the insertion out of the
  // undo buffer.
  ui::SendMessageW(edit, ui::EM_SETSEL, WPARAM(-1), -1);
  ui::PointerParam param{text};
  ui::SendMessageW(edit, ui::EM_REPLACESEL, 0, param.value());
}

bool HostApp::createConsole() {
  console_ = createConsoleEdit(mainWindow_, consoleRect_, consoleId_);
  // A new control starts hidden, and the flag has to agree: left true from an earlier console, it
  // would make setConsoleVisible(true) return without showing this one.
  consoleVisible_ = false;
  return console_ != 0;
}

void HostApp::setConsoleVisible(bool visible) {
  if (consoleVisible_ == visible) return;
  consoleVisible_ = visible;
  ui::ShowWindow(console_, visible ? SW_SHOW : SW_HIDE);
}

void HostApp::toggleConsole() {
  // A console whose window is gone is made again, empty, and the toggle then shows it.
  if (!isWindow(console_)) createConsole();
  setConsoleVisible(!isVisible(console_));
  if (onConsoleToggled) onConsoleToggled(consoleVisible_);
}

// The shell's menu bar from the menu resource of the mode; 0 on failure.
HWND HostApp::makeMenuBar(bool hidden) {
  shell::SHMENUBARINFO mb;
  mb.hwndParent = mainWindow_;
  mb.dwFlags = hidden ? shell::SHCMBF_HIDDEN : 0;
  mb.nToolBarId = UINT(choice_.launcherMode ? kLauncherMenu : kAppletMenu);
  mb.hInstRes = kHostInstance;
  HWND bar = shell::SHCreateMenuBar(&mb) ? mb.hwndMB : 0;
  if (!bar) messageBox(mainWindow_, u"SHCreateMenuBar Failed", u"Error", MB_OK);
  return bar;
}

// The echo gets each piece directly, whether or not a console exists. A message is posted only
// when the feed was idle. Text added before there is a main window posts nothing and stays
// gathered until the next consoleFlush or deliverConsoleText.
void HostApp::consoleAppend(std::u16string_view text) {
  if (consoleEcho_) consoleEcho_->add(text);
  if (consoleFeed_.add(text) && mainWindow_) ui::PostMessageW(mainWindow_, HM_CONSOLE_TEXT, 0, 0);
}

void HostApp::consoleFlush() {
  // SendMessageW returns only after the host thread has handled the message, which PostMessageW
  // would not wait for. Testing busy rather than for gathered text also covers a batch that has
  // been taken but is still being inserted.
  if (consoleFeed_.busy()) ui::SendMessageW(mainWindow_, HM_CONSOLE_TEXT, 0, 0);
  if (consoleEcho_) consoleEcho_->flush();
}

// Everything gathered goes into the console at its end, one insertion a batch.
void HostApp::deliverConsoleText() {
  // Text added during an insertion posts no message, since the feed is still busy, so the loop
  // must go on until take returns nothing. With no console window the batch is dropped here, but
  // the echo has already received it.
  while (std::optional<std::u16string> text = consoleFeed_.take()) {
    if (isWindow(console_)) appendAtEnd(console_, *text);
  }
  if (consoleEcho_) consoleEcho_->flush();
}

void HostApp::createMenuBar() { menuBar_ = makeMenuBar(false); }

void HostApp::recreateMenuBar(bool visible) {
  if (menuBar_) ui::DestroyWindow(menuBar_);
  menuBar_ = makeMenuBar(!visible);
}

void HostApp::launcherStart() {
  constexpr platform::DWORD kStyle = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP | ui::LVS_LIST;
  // The empty rectangle is only a placeholder: fitListView sizes the control before it is filled.
  // refresh runs even when the control could not be made, so applets_ is still read.
  listView_ = createChild(ui::WC_LISTVIEWW, kStyle, RECT{}, mainWindow_, kListViewId);
  if (listView_) fitListView();
  refresh();
  if (listView_) ui::ShowWindow(listView_, SW_SHOW);
}

void HostApp::fitListView() {
  if (!listView_) return;
  RECT c{};
  ui::GetClientRect(mainWindow_, &c);
  // Client coordinates begin at 0, so right and bottom are also the width and height. A strip of
  // kBarHeight stays free at the bottom.
  ui::MoveWindow(listView_, c.left, c.top, c.right, c.bottom - kBarHeight, 1);
}

// Row i of the list must stand for applets_[i], which runSelected relies on. Filling stops at the
// first failed insertion, so the rows already there keep their numbers.
void HostApp::refresh() {
  applets_ = files_ ? scanApplets(*files_) : std::vector<std::u16string>{};
  if (!listView_) return;
  ui::SendMessageW(listView_, ui::LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < applets_.size(); ++i)
    if (listViewInsert(listView_, int(i), appletItemText(applets_[i])) == -1) break;
}

void HostApp::runSelected() {
  // Each selected row is started, so one activation with several selected starts several applets.
  for (size_t i = 0; i < applets_.size(); ++i)
    if (listViewSelected(listView_, int(i)) && startApplet) startApplet(applets_[i]);
}

void HostApp::eraseMenu() {
  // A caption item, a separator, then the applets; the chosen command names the
  // applet (the caption item the first one).
  std::vector<std::pair<std::u16string, UINT>> items{{u"Erase", 1}, {u"", 0}};
  // Commands are index plus one, because 0 has to mean that nothing was picked. With three applets
  // the commands are 1 to 3, and 3 leads to applets_[2].
  for (size_t i = 0; i < applets_.size(); ++i) items.emplace_back(appletItemText(applets_[i]), UINT(i + 1));
  HMENU menu = controls::CreatePopupMenu();
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& [text, command] = items[i];
    UINT flags = ui::MF_BYPOSITION | (text.empty() ? ui::MF_SEPARATOR : ui::MF_STRING);
    if (!controls::InsertMenuW(menu, UINT(i), flags, command, text.empty() ? nullptr : text.c_str())) break;
  }
  // TPM_RETURNCMD makes the call return the chosen command instead of sending WM_COMMAND; 0 means
  // the menu was dismissed or failed.
  int picked = controls::TrackPopupMenuEx(menu, ui::TPM_RETURNCMD | ui::TPM_NONOTIFY, 0, 25, mainWindow_, nullptr);
  controls::DestroyMenu(menu);
  const UINT chosen = picked > 0 ? UINT(picked) : 0;
  if (chosen == 0 || chosen > applets_.size()) return;
  // A copy, so that the path outlasts any refresh, which replaces applets_.
  const std::u16string path = applets_[chosen - 1];
  if (messageBox(mainWindow_, path, u"Delete File", MB_YESNO) == IDNO) return;
  if (files_) files_->deleteFile(path);
  refresh();
}

}  // namespace host
