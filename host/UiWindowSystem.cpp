#include "host/UiWindowSystem.h"

#include <spawn.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "host/AppletScan.h"
#include "host/HostApp.h"
#include "host/HostMessages.h"
#include "host/Startup.h"
#include "host/Utf.h"
#include "platform/display/Display.h"
#include "platform/display/WindowSystemBridge.h"
#include "platform/fs/FileSystem.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowDC.h"
#include "platform/shell/MenuText.h"
#include "platform/shell/ShellApi.h"
#include "platform/ui/WindowSystem.h"

extern char** environ;

namespace host {
namespace {

namespace ui = platform::ui;
namespace gdi = platform::gdi;
namespace automation = platform::automation;
using platform::HDC;

constexpr platform::HINSTANCE kInstance = 1;
constexpr char16_t kListClass[] = u"VELMARC_APPLETLIST";
constexpr char16_t kMenuBarClass[] = u"VELMARC_MENUBAR";
constexpr int kBarHeight = 26;
// Another instance asked this one to come forward.
constexpr UINT kRaiseMessage = 0x8001;

HostApp* theHost = nullptr;
UiWindowSystem* theSystem = nullptr;

LRESULT mainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kRaiseMessage) {
    ui::SetForegroundWindow(w);
    std::fprintf(stderr, "foreground\n");
    std::fflush(stderr);
    return 0;
  }
  return theHost ? theHost->windowProc(w, msg, wp, lp) : ui::DefWindowProcW(w, msg, wp, lp);
}

// The File menus of the two menu resources.
struct MenuEntry {
  const char16_t* text;
  UINT command;
};
const std::vector<MenuEntry>& fileMenu(int resource) {
  static const std::vector<MenuEntry> applet{{u"About", IDM_ABOUT}, {u"Console", IDM_CONSOLE}, {u"Exit", IDM_EXIT}};
  static const std::vector<MenuEntry> launcher{{u"Remove", IDM_ERASE}, {u"Refresh", IDM_REFRESH}, {u"Exit", IDM_EXIT}};
  return resource == kLauncherMenu ? launcher : applet;
}

void drawText(HDC dc, int x, int y, std::u16string_view text) {
  gdi::ExtTextOutW(dc, x, y, 0, nullptr, reinterpret_cast<const platform::WCHAR*>(text.data()), UINT(text.size()),
                   nullptr);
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
  ui::WNDCLASSW wc;
  wc.style = ui::CS_HREDRAW | ui::CS_VREDRAW;
  wc.lpfnWndProc = mainProc;
  wc.hInstance = kInstance;
  wc.hbrBackground = platform::HBRUSH(ui::COLOR_WINDOW + 1);
  wc.lpszClassName = kMainClass;
  if (!ui::RegisterClassW(&wc)) return 0;

  ui::WNDCLASSW list;
  list.style = ui::CS_DBLCLKS;
  list.procValue = ui::registerWindowProc([this](HWND w, UINT m, WPARAM wp, LPARAM lp) { return listProc(w, m, wp, lp); });
  list.hInstance = kInstance;
  list.hbrBackground = platform::HBRUSH(ui::COLOR_WINDOW + 1);
  list.lpszClassName = kListClass;
  ui::RegisterClassW(&list);

  ui::WNDCLASSW bar;
  bar.procValue = ui::registerWindowProc([this](HWND w, UINT m, WPARAM wp, LPARAM lp) { return menuBarProc(w, m, wp, lp); });
  bar.hInstance = kInstance;
  bar.lpszClassName = kMenuBarClass;
  ui::RegisterClassW(&bar);

  main_ = ui::CreateWindowExW(0, kMainClass, kInitialTitle, ui::WS_VISIBLE, ui::CW_USEDEFAULT, ui::CW_USEDEFAULT,
                              ui::CW_USEDEFAULT, ui::CW_USEDEFAULT, 0, 0, kInstance, 0);
  if (main_) ui::SetWindowLongW(main_, ui::GWL_ID, kMainWindowId);
  return main_;
}

bool UiWindowSystem::pumpOnce(int waitMs) {
  ui::MSG m;
  bool any = false;
  while (ui::PeekMessageW(&m, 0, 0, 0, ui::PM_REMOVE)) {
    if (m.message == ui::WM_QUIT) {
      quit_ = true;
      quitCode_ = int(m.wParam);
      return false;
    }
    ui::TranslateMessage(&m);
    ui::DispatchMessageW(&m);
    any = true;
  }
  if (display_) {
    platform::display::WindowSystemInput input;
    display_->present();
    display_->pumpInput(input, any ? 0 : waitMs);
  } else if (!any) {
    ui::WaitMessage();
  }
  return true;
}

int UiWindowSystem::runMessageLoop() {
  hostThread_ = std::this_thread::get_id();
  while (!quit_ && pumpOnce(5)) {
  }
  return quitCode_;
}

bool UiWindowSystem::pickMenu(const std::vector<std::u16string>& path) {
  if (menuResource_ == 0 || path.size() != 2 || !platform::shell::sameMenuText(u"File", path[0])) return false;
  for (const auto& e : fileMenu(menuResource_))
    if (platform::shell::sameMenuText(e.text, path[1])) return ui::PostMessageW(main_, WM_COMMAND, e.command, 0);
  return false;
}

void UiWindowSystem::bringToFront() {
  if (main_) ui::PostMessageW(main_, kRaiseMessage, 0, 0);
}

LRESULT UiWindowSystem::defWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  return ui::DefWindowProcW(w, msg, wp, lp);
}
bool UiWindowSystem::postMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return ui::PostMessageW(w, msg, wp, lp); }
LRESULT UiWindowSystem::sendMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return ui::SendMessageW(w, msg, wp, lp); }
void UiWindowSystem::postQuitMessage(int code) { ui::PostQuitMessage(code); }
bool UiWindowSystem::isWindow(HWND w) { return w && ui::IsWindow(w); }
bool UiWindowSystem::isWindowVisible(HWND w) { return w && ui::IsWindowVisible(w) == 1; }
void UiWindowSystem::showWindow(HWND w, int cmd) { ui::ShowWindow(w, cmd); }
bool UiWindowSystem::destroyWindow(HWND w) {
  if (w == list_) list_ = 0;
  if (w == main_) list_ = 0;
  return ui::DestroyWindow(w);
}
int32_t UiWindowSystem::windowId(HWND w) { return w ? ui::GetWindowLongW(w, ui::GWL_ID) : 0; }

HWND UiWindowSystem::windowFromId(int32_t id) {
  if (id == kMainWindowId && main_ && ui::IsWindow(main_)) return main_;
  if (HWND child = main_ ? ui::GetDlgItem(main_, id) : 0) return child;
  HWND last = 0;
  for (HWND w : ui::topLevelWindows())
    if (ui::GetWindowLongW(w, ui::GWL_ID) == id) last = w;
  return last;
}

void UiWindowSystem::setWindowText(HWND w, std::u16string_view text) {
  std::u16string t(text);
  ui::SetWindowTextW(w, t.c_str());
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
HWND UiWindowSystem::setFocus(HWND w) { return ui::SetFocus(w); }
UINT UiWindowSystem::setTimer(HWND w, UINT id, UINT ms) { return UINT(ui::SetTimer(w, id, ms)); }
bool UiWindowSystem::killTimer(HWND w, UINT id) { return ui::KillTimer(w, id); }

void UiWindowSystem::paint(HWND w) {
  ui::PAINTSTRUCT ps;
  ui::BeginPaint(w, &ps);
  ui::EndPaint(w, &ps);
}

void UiWindowSystem::clearScreen(HWND main) {
  HDC dc = gdi::GetDC(main);
  RECT r = clientRect(main);
  gdi::FillRect(dc, &r, platform::HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
  gdi::ReleaseDC(main, dc);
}

void UiWindowSystem::fullScreen(HWND w) { platform::shell::SHFullScreen(w, 0x0A); }

// --- modal boxes --------------------------------------------------------------------

automation::ModalAnswer UiWindowSystem::runModal(automation::ModalRequest request,
                                                 const automation::ModalAnswer& fallback) {
  automation::ModalHooks* hooks = automation::modalHooks();
  if (!hooks) return fallback;
  struct Shared {
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<automation::ModalAnswer> answer;
  };
  auto shared = std::make_shared<Shared>();
  HWND wakeTarget = main_;
  request.finish = [shared, wakeTarget](const automation::ModalAnswer& a) {
    {
      std::lock_guard<std::mutex> guard(shared->mutex);
      if (shared->answer) return;
      shared->answer = a;
    }
    shared->cv.notify_all();
    if (wakeTarget) ui::PostMessageW(wakeTarget, ui::WM_NULL, 0, 0);  // end the modal loop's wait
  };
  automation::ModalTicket ticket = hooks->opened(std::move(request));
  automation::ModalAnswer answer;
  auto ready = [&] {
    std::lock_guard<std::mutex> guard(shared->mutex);
    return shared->answer.has_value();
  };
  if (ticket.answer) {
    answer = *ticket.answer;
  } else if (onHostThread()) {
    // A modal loop: this thread's windows keep working while the box is open.
    while (!ready() && pumpOnce(5)) {
    }
    if (quit_) ui::PostQuitMessage(quitCode_), quit_ = false;
    std::lock_guard<std::mutex> guard(shared->mutex);
    answer = shared->answer.value_or(fallback);
  } else {
    std::unique_lock<std::mutex> guard(shared->mutex);
    shared->cv.wait(guard, [&] { return shared->answer.has_value(); });
    answer = *shared->answer;
  }
  hooks->closed(ticket.id, answer);
  return answer;
}

int UiWindowSystem::messageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT style) {
  automation::ModalRequest r;
  r.kind = automation::ModalKind::messageBox;
  r.caption = caption;
  r.text = text;
  r.style = style;
  automation::ModalAnswer fallback;
  fallback.button = automation::firstButton(style);
  return runModal(std::move(r), fallback).button;
}

std::u16string UiWindowSystem::inputDialog(HWND, std::u16string_view prompt, const RECT&) {
  automation::ModalRequest r;
  r.kind = automation::ModalKind::inputDialog;
  r.caption = prompt;
  return runModal(std::move(r), {}).text;
}

UINT UiWindowSystem::trackPopup(HWND, const std::vector<PopupItem>& items, int, int) {
  automation::ModalRequest r;
  r.kind = automation::ModalKind::popupMenu;
  for (const auto& item : items) r.items.push_back({item.text, item.command});
  automation::ModalAnswer a = runModal(std::move(r), {});
  if (a.button) return UINT(a.button);
  for (const auto& item : items)
    if (!item.text.empty() && !a.text.empty() && platform::shell::sameMenuText(item.text, a.text)) return item.command;
  return 0;
}

// --- console ------------------------------------------------------------------------

HWND UiWindowSystem::createConsole(HWND parent, const RECT& r, int32_t id) {
  constexpr platform::DWORD kStyle = 0x40B009C4;  // child, border, scroll bars, read-only multi-line
  HWND edit = ui::CreateWindowExW(0, u"EDIT", u"", kStyle, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                                  platform::HMENU(id), kInstance, 0);
  if (edit) ui::SetWindowLongW(edit, ui::GWL_ID, id);
  return edit;
}

void UiWindowSystem::editAppend(HWND edit, std::u16string_view text) {
  constexpr UINT EM_SETSEL = 0x00B1, EM_REPLACESEL = 0x00C2;
  ui::SendMessageW(edit, EM_SETSEL, WPARAM(-1), -1);
  std::u16string copy(text);
  ui::PointerParam param{std::u16string_view(copy)};
  ui::SendMessageW(edit, EM_REPLACESEL, 0, param.value());
}

void UiWindowSystem::editClear(HWND edit) { ui::SendMessageW(edit, ui::WM_SETTEXT, 0, 0); }

// --- menu bar strip -------------------------------------------------------------------

HWND UiWindowSystem::createMenuBar(HWND owner, int resource, bool hidden) {
  menuResource_ = resource;
  HWND bar = ui::CreateWindowExW(0, kMenuBarClass, u"", hidden ? 0 : ui::WS_VISIBLE, 0,
                                 settings_.screenHeight - kBarHeight, settings_.screenWidth, kBarHeight, owner, 0,
                                 kInstance, 0);
  return bar;
}

LRESULT UiWindowSystem::menuBarProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    ui::PAINTSTRUCT ps;
    HDC dc = ui::BeginPaint(w, &ps);
    RECT r = clientRect(w);
    gdi::FillRect(dc, &r, platform::HBRUSH(gdi::GetStockObject(gdi::LTGRAY_BRUSH)));
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    drawText(dc, 6, 6, u"File");
    ui::EndPaint(w, &ps);
    return 0;
  }
  return ui::DefWindowProcW(w, msg, wp, lp);
}

// --- the launcher's list ------------------------------------------------------------

HWND UiWindowSystem::createListView(HWND parent, int32_t id) {
  list_ = ui::CreateWindowExW(0, kListClass, u"", ui::WS_CHILD | 0x00010003, 0, 0, 0, 0, parent, platform::HMENU(id),
                              kInstance, 0);
  if (list_) ui::SetWindowLongW(list_, ui::GWL_ID, id);
  return list_;
}

void UiWindowSystem::listViewClear(HWND) {
  applets_.items.clear();
  applets_.selected.clear();
  if (list_) ui::InvalidateRect(list_, nullptr, 1);
}

int UiWindowSystem::listViewInsert(HWND, int index, std::u16string_view text) {
  index = std::clamp(index, 0, int(applets_.items.size()));
  applets_.items.insert(applets_.items.begin() + index, std::u16string(text));
  applets_.selected.insert(applets_.selected.begin() + index, false);
  if (list_) ui::InvalidateRect(list_, nullptr, 1);
  return index;
}

bool UiWindowSystem::listViewSelected(HWND, int index) {
  return index >= 0 && index < int(applets_.selected.size()) && applets_.selected[index];
}

LRESULT UiWindowSystem::listProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      ui::PAINTSTRUCT ps;
      HDC dc = ui::BeginPaint(w, &ps);
      RECT all = clientRect(w);
      gdi::FillRect(dc, &all, platform::HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
      gdi::SetBkMode(dc, gdi::TRANSPARENT);
      for (size_t i = 0; i < applets_.items.size(); ++i) {
        int top = int(i) * kListRowHeight;
        if (applets_.selected[i]) {
          RECT row{0, top, all.right, top + kListRowHeight};
          gdi::FillRect(dc, &row, platform::HBRUSH(gdi::GetStockObject(gdi::LTGRAY_BRUSH)));
        }
        drawText(dc, 4, top + 1, applets_.items[i]);
      }
      ui::EndPaint(w, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // LVS_LIST in one column: a tap selects a row; a tap on the selected row, or
      // a double tap, activates it.
      int index = int16_t(uint32_t(lp) >> 16) / kListRowHeight;
      if (index < 0 || index >= int(applets_.items.size())) return 0;
      bool activate = applets_.selected[index] || msg == WM_LBUTTONDBLCLK;
      std::fill(applets_.selected.begin(), applets_.selected.end(), false);
      applets_.selected[index] = true;
      ui::InvalidateRect(w, nullptr, 1);
      if (activate) ui::SendMessageW(ui::GetParent(w), WM_NOTIFY, WPARAM(kListViewId), LVN_ITEMACTIVATE);
      return 0;
    }
  }
  return ui::DefWindowProcW(w, msg, wp, lp);
}

// --- across processes and files ------------------------------------------------------

bool UiWindowSystem::raiseOtherWindow(std::u16string_view className, std::u16string_view title) {
  if (!registry_) return false;
  long id = registry_->find(className, title);
  return id != 0 && registry_->raise(id);
}

void UiWindowSystem::startRuntime(std::u16string_view appletPath) {
  std::error_code ec;
  std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  std::vector<std::string> args = commandLineFor(settings_, toUtf8(appletPath));
  args.insert(args.begin(), self);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ);  // not reported, as on the device
}

bool UiWindowSystem::deleteFile(std::u16string_view devicePath) { return files_ && files_->deleteFile(devicePath); }

std::vector<std::u16string> UiWindowSystem::scanApplets() { return host::scanApplets(settings_.root); }

}  // namespace host
