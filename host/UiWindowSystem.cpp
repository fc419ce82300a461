/*
 * Carries out the host's window operations on the device's window system. Messages for the main
 * window go from runMessageLoop through mainProc to the HostApp, and the host's answers come back
 * through the methods here. As a window procedure is a plain function, the host is reached through
 * a file-level pointer, which setHost fills and the destructor clears. Set the host before
 * createMainWindow, or WM_CREATE goes to the default procedure. Text passed to the device is first
 * copied into a string that ends in NUL and outlives the call.
 */
#include "host/UiWindowSystem.h"

#include <spawn.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "host/AppletScan.h"
#include "host/BackingBitmap.h"
#include "host/HostApp.h"
#include "host/HostMessages.h"
#include "host/Startup.h"
#include "platform/display/DisplayPump.h"
#include "platform/fs/FileSystem.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowDC.h"
#include "platform/shell/MenuBar.h"
#include "platform/shell/MenuText.h"
#include "platform/shell/ShellApi.h"
#include "platform/text/Utf8.h"
#include "platform/ui/EditConstants.h"
#include "platform/ui/MenuConstants.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Dialog.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/ListViewConstants.h"
#include "platform/ui/controls/Menu.h"
#include "platform/ui/controls/MessageBox.h"

extern char** environ;

namespace host {
namespace {

namespace ui = platform::ui;
namespace gdi = platform::gdi;
namespace controls = platform::ui::controls;
namespace shell = platform::shell;
using platform::HDC;

// Menu resources are registered under this instance and looked up with it again in createMenuBar,
// so both places must use the same value.
constexpr platform::HINSTANCE kInstance = 1;
// Another instance asked this one to come forward.
constexpr UINT kRaiseMessage = 0x8001;

HostApp* theHost = nullptr;
UiWindowSystem* theSystem = nullptr;

// The raise request is answered here and never reaches the host. Without a host, messages get the
// default handling, so a window that outlives its host still works.
LRESULT mainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kRaiseMessage) {
    ui::SetForegroundWindow(w);
    std::fprintf(stderr, "foreground\n");
    std::fflush(stderr);
    return 0;
  }
  return theHost ? theHost->windowProc(w, msg, wp, lp) : ui::DefWindowProcW(w, msg, wp, lp);
}

// Menu resources 203 (applet) and 205 (launcher): one drop-down button "File".
void registerMenuResources() {
  // The button's popupIndex 0 points at the only pop-up in r.menu, and its command is the one
  // menuOfButton asks for later.
  auto resource = [](std::vector<shell::MenuItemTemplate> items) {
    shell::MenuBarResource r;
    r.menu = {shell::menuPopup(u"File", std::move(items))};
    shell::MenuBarButtonTemplate file;
    file.command = IDM_MENUBUTTON;
    file.text = u"File";  // string 40009
    file.popupIndex = 0;
    r.buttons = {file};
    return r;
  };
  shell::registerMenuBarResource(kInstance, kAppletMenu,
                                 resource({shell::menuItem(u"About", IDM_ABOUT), shell::menuItem(u"Console", IDM_CONSOLE),
                                           shell::menuSeparator(), shell::menuItem(u"Exit", IDM_EXIT)}));
  shell::registerMenuBarResource(kInstance, kLauncherMenu,
                                 resource({shell::menuItem(u"Remove", IDM_ERASE), shell::menuItem(u"Refresh", IDM_REFRESH),
                                           shell::menuSeparator(), shell::menuItem(u"Exit", IDM_EXIT)}));
}

}  // namespace

UiWindowSystem::UiWindowSystem(const Settings& settings, InstanceRegistry* registry)
    : settings_(settings), registry_(registry), hostThread_(std::this_thread::get_id()) {
  theSystem = this;
}

UiWindowSystem::~UiWindowSystem() {
  theSystem = nullptr;
  theHost = nullptr;
}

void UiWindowSystem::setHost(HostApp* app) { theHost = app; }

bool UiWindowSystem::onHostThread() const { return std::this_thread::get_id() == hostThread_; }

HWND UiWindowSystem::createMainWindow() {
  controls::registerControlClasses();
  registerMenuResources();
  ui::WNDCLASSW wc;
  wc.style = ui::CS_HREDRAW | ui::CS_VREDRAW;
  wc.lpfnWndProc = mainProc;
  wc.hInstance = kInstance;
  // A class brush may be a system colour index plus one; the one keeps colour index 0 apart from a
  // null brush.
  wc.hbrBackground = platform::HBRUSH(ui::COLOR_WINDOW + 1);
  wc.lpszClassName = kMainClass;
  if (!ui::RegisterClassW(&wc)) return 0;

  // WM_CREATE arrives inside this call, while main_ is still 0. A title the host sets at that
  // point changes the window but is not passed to the registry.
  main_ = ui::CreateWindowExW(0, kMainClass, kInitialTitle, ui::WS_VISIBLE, ui::CW_USEDEFAULT, ui::CW_USEDEFAULT,
                              ui::CW_USEDEFAULT, ui::CW_USEDEFAULT, 0, 0, kInstance, 0);
  if (main_) ui::SetWindowLongW(main_, ui::GWL_ID, kMainWindowId);
  return main_;
}

void UiWindowSystem::setDisplay(platform::display::Display* display) {
  // The old pump is gone before a new one is built, so two never exist side by side; a null
  // display just removes it.
  pump_.reset();
  if (display) pump_ = std::make_unique<platform::display::DisplayPump>(*display);
}

int UiWindowSystem::runMessageLoop() {
  // Taken again here, as the loop may run on another thread than the one that built this object.
  hostThread_ = std::this_thread::get_id();
  ui::MSG m;
  // GetMessageW gives 0 for the quit message and a negative value on failure, and both end the
  // loop. After postQuitMessage(3) the quit message carries 3 in wParam, which becomes the result.
  while (ui::GetMessageW(&m, 0, 0, 0) > 0) {
    ui::TranslateMessage(&m);
    ui::DispatchMessageW(&m);
  }
  return int(m.wParam);
}

bool UiWindowSystem::pickMenu(const std::vector<std::u16string>& path) { return shell::pickMenuBarItem(path); }

void UiWindowSystem::bringToFront() {
  // Posted rather than called directly, so that the window comes forward on its own thread
  // whichever thread asks.
  if (main_) ui::PostMessageW(main_, kRaiseMessage, 0, 0);
}

LRESULT UiWindowSystem::defWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  return ui::DefWindowProcW(w, msg, wp, lp);
}
bool UiWindowSystem::postMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return ui::PostMessageW(w, msg, wp, lp); }
void UiWindowSystem::postQuitMessage(int code) { ui::PostQuitMessage(code); }
bool UiWindowSystem::isWindow(HWND w) { return w && ui::IsWindow(w); }
bool UiWindowSystem::isWindowVisible(HWND w) { return w && ui::IsWindowVisible(w) == 1; }
void UiWindowSystem::showWindow(HWND w, int cmd) { ui::ShowWindow(w, cmd); }
bool UiWindowSystem::destroyWindow(HWND w) { return ui::DestroyWindow(w); }
int32_t UiWindowSystem::windowId(HWND w) { return w ? ui::GetWindowLongW(w, ui::GWL_ID) : 0; }

void UiWindowSystem::setWindowText(HWND w, std::u16string_view text) {
  std::u16string t(text);
  ui::SetWindowTextW(w, t.c_str());
  // Only the main window's title is published, since other instances look for a running applet by
  // it.
  if (w == main_ && registry_) registry_->setTitle(t);
}

RECT UiWindowSystem::clientRect(HWND w) {
  RECT r{};
  ui::GetClientRect(w, &r);
  return r;
}

RECT UiWindowSystem::windowRect(HWND w) {
  RECT r{};
  ui::GetWindowRect(w, &r);
  return r;
}

void UiWindowSystem::moveWindow(HWND w, int x, int y, int width, int height) { ui::MoveWindow(w, x, y, width, height, 1); }
HWND UiWindowSystem::getFocus() { return ui::GetFocus(); }


void UiWindowSystem::paint(HWND w) {
  ui::PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even when there is nothing to copy: they validate the update
  // region, and without them WM_PAINT would keep coming back.
  HDC dc = ui::BeginPaint(w, &ps);
  if (backing_ && w == main_) backing_->repaint(dc);
  ui::EndPaint(w, &ps);
}

void UiWindowSystem::clearScreen(HWND main) {
  HDC dc = gdi::GetDC(main);
  RECT r = clientRect(main);
  gdi::FillRect(dc, &r, platform::HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
  gdi::ReleaseDC(main, dc);
  // The backing bitmap is cleared along with the screen; otherwise the next paint would bring the
  // old picture back.
  if (backing_) backing_->clear();
}

void UiWindowSystem::fullScreen(HWND w) { shell::SHFullScreen(w, shell::SHFS_HIDETASKBAR | shell::SHFS_HIDESIPBUTTON); }

// --- modal boxes --------------------------------------------------------------------

int UiWindowSystem::messageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT style) {
  std::u16string t(text), cap(caption);
  return controls::MessageBoxW(owner, t.c_str(), cap.c_str(), style);
}

UINT UiWindowSystem::trackPopup(HWND owner, const std::vector<PopupItem>& items, int x, int y) {
  HMENU menu = controls::CreatePopupMenu();
  for (size_t i = 0; i < items.size(); ++i) {
    const PopupItem& item = items[i];
    // An item without text becomes a separator. If an insertion fails, the menu is shown with the
    // items added so far.
    UINT flags = ui::MF_BYPOSITION | (item.text.empty() ? ui::MF_SEPARATOR : ui::MF_STRING);
    if (!controls::InsertMenuW(menu, UINT(i), flags, item.command, item.text.empty() ? nullptr : item.text.c_str()))
      break;
  }
  // TPM_RETURNCMD makes the result the chosen command itself, and TPM_NONOTIFY keeps the owner
  // from getting messages about it as well. Closing the menu without a choice gives 0.
  int chosen = controls::TrackPopupMenuEx(menu, ui::TPM_RETURNCMD | ui::TPM_NONOTIFY, x, y, owner, nullptr);
  controls::DestroyMenu(menu);
  return chosen > 0 ? UINT(chosen) : 0;
}

// --- console ------------------------------------------------------------------------

HWND UiWindowSystem::createConsole(HWND parent, const RECT& r, int32_t id) {
  // WS_VISIBLE is left out, so the console starts hidden until showWindow is called. ES_READONLY
  // stops typing but not the EM_REPLACESEL of editAppend.
  constexpr platform::DWORD kStyle = ui::WS_CHILD | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_HSCROLL | ui::ES_READONLY |
                                     ui::ES_NOHIDESEL | ui::ES_AUTOHSCROLL | ui::ES_AUTOVSCROLL | ui::ES_MULTILINE;
  HWND edit = ui::CreateWindowExW(0, u"EDIT", u"", kStyle, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                                  platform::HMENU(id), kInstance, 0);
  if (edit) ui::SetWindowLongW(edit, ui::GWL_ID, id);
  return edit;
}

void UiWindowSystem::editAppend(HWND edit, std::u16string_view text) {
  // Dropping the selection first makes EM_REPLACESEL insert; with a range still selected it would
  // overwrite that text.
  ui::SendMessageW(edit, ui::EM_SETSEL, WPARAM(-1), -1);
  std::u16string copy(text);
  // The parameter object and the copy must both live until SendMessageW returns, since the control
  // reads the text during the call.
  ui::PointerParam param{std::u16string_view(copy)};
  ui::SendMessageW(edit, ui::EM_REPLACESEL, 0, param.value());
}

void UiWindowSystem::editClear(HWND edit) { ui::SendMessageW(edit, ui::WM_SETTEXT, 0, 0); }

// --- control subclassing ------------------------------------------------------------

void UiWindowSystem::subclassControl(HWND control, int classIndex) {
  if (classIndex < 0 || classIndex >= 6 || !ui::IsWindow(control)) return;
  // One forwarder is registered per control class and reused for later controls of that class. It
  // looks up kept_ at each message, so it calls whatever procedure was stored last for the class.
  if (!forwarders_[classIndex]) {
    forwarders_[classIndex] = ui::registerWindowProc([this, classIndex](HWND w, UINT msg, WPARAM wp, LPARAM lp) {
      // The host sees the message first, but the control's own procedure still runs and its answer
      // is the one returned.
      if (theHost) theHost->forwardControlInput(w, msg, wp, lp);
      return ui::CallWindowProcW(kept_[classIndex], w, msg, wp, lp);
    });
  }
  kept_[classIndex] = ui::SetWindowLongW(control, ui::GWL_WNDPROC, forwarders_[classIndex]);
}

// --- menu bar -----------------------------------------------------------------------

HWND UiWindowSystem::createMenuBar(HWND owner, int resource, bool hidden) {
  shell::SHMENUBARINFO mb;
  mb.hwndParent = owner;
  mb.dwFlags = hidden ? shell::SHCMBF_HIDDEN : 0;
  mb.nToolBarId = UINT(resource);
  mb.hInstRes = kInstance;
  // hwndMB is meaningful only after success, so a failure is turned into 0.
  return shell::SHCreateMenuBar(&mb) ? mb.hwndMB : 0;
}

HMENU UiWindowSystem::menuOfButton(HWND menuBar) {
  return HMENU(ui::SendMessageW(menuBar, shell::SHCMBM_GETSUBMENU, 0, IDM_MENUBUTTON));
}

bool UiWindowSystem::deleteMenu(HMENU menu, UINT position, UINT flags) { return controls::DeleteMenu(menu, position, flags); }

// --- the launcher's list view --------------------------------------------------------

HWND UiWindowSystem::createListView(HWND parent, int32_t id) {
  constexpr platform::DWORD kStyle = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP | ui::LVS_LIST;
  // Created with no size, so nothing shows until moveWindow gives it a place.
  HWND lv = ui::CreateWindowExW(0, ui::WC_LISTVIEWW, u"", kStyle, 0, 0, 0, 0, parent, platform::HMENU(id), kInstance, 0);
  if (lv) ui::SetWindowLongW(lv, ui::GWL_ID, id);
  return lv;
}

void UiWindowSystem::listViewClear(HWND lv) { ui::SendMessageW(lv, ui::LVM_DELETEALLITEMS, 0, 0); }

int UiWindowSystem::listViewInsert(HWND lv, int index, std::u16string_view text) {
  std::u16string copy(text);
  // The length takes in the closing NUL: for "abc" the view and cchTextMax both count 4.
  ui::PointerParam textParam(std::u16string_view(copy.c_str(), copy.size() + 1));
  ui::LVITEMW item;
  item.mask = ui::LVIF_TEXT;
  item.iItem = index;
  item.iSubItem = 0;
  item.pszText = uint32_t(textParam.value());
  item.cchTextMax = int(copy.size() + 1);
  ui::PointerParam itemParam(&item);
  int at = int(ui::SendMessageW(lv, ui::LVM_INSERTITEMW, 0, itemParam.value()));
  // The update uses the index the control answered with, which may differ from the one asked for;
  // -1 means there is no item to update.
  if (at != -1) ui::SendMessageW(lv, ui::LVM_UPDATE, WPARAM(at), 0);
  return at;
}

bool UiWindowSystem::listViewSelected(HWND lv, int index) {
  // The control returns only the state bits named in the mask, so the answer is either
  // LVIS_SELECTED or 0.
  return ui::SendMessageW(lv, ui::LVM_GETITEMSTATE, WPARAM(index), ui::LVIS_SELECTED) == LRESULT(ui::LVIS_SELECTED);
}

int32_t UiWindowSystem::notifyCode(LPARAM lp) {
  const ui::NMHDR* header = controls::notifyHeader(lp);
  // Common control codes are negative numbers kept in an unsigned field: NM_CLICK is stored as
  // 0xFFFFFFFE and comes out as -2. A missing header gives 0.
  return header ? int32_t(header->code) : 0;
}

// --- across processes and files ------------------------------------------------------

bool UiWindowSystem::raiseOtherWindow(std::u16string_view className, std::u16string_view title) {
  if (!registry_) return false;
  // Found or claimed in one step: of applets claiming one title at once, one keeps it.
  long id = registry_->claimTitle(className, std::u16string(title));
  // An id of 0 means no other window held the title. False therefore also covers a window that was
  // found but could not be raised.
  return id != 0 && registry_->raise(id);
}

void UiWindowSystem::startRuntime(std::u16string_view appletPath) {
  std::error_code ec;
  // The link names the running executable, so the child is the same program whatever the current
  // folder or PATH.
  std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  std::vector<std::string> args = commandLineFor(settings_, platform::text::utf16ToUtf8(appletPath));
  args.insert(args.begin(), self);
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here on; that is why the
  // program name is inserted before this loop. The list has to end in a null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ);  // not reported, as on the device
}

bool UiWindowSystem::deleteFile(std::u16string_view devicePath) { return files_ && files_->deleteFile(devicePath); }

// Until setFileSystem has been called there is nothing to scan and the list is empty, just as
// deleteFile answers false.
std::vector<std::u16string> UiWindowSystem::scanApplets() { return files_ ? host::scanApplets(*files_) : std::vector<std::u16string>{}; }

}  // namespace host
