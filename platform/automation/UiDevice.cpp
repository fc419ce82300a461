#include "platform/automation/UiDevice.h"

#include <chrono>
#include <map>

#include "platform/display/Png.h"
#include "platform/display/WindowSystemBridge.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/WindowDC.h"
#include "platform/shell/ShellApi.h"
#include "platform/text/AsciiCase.h"
#include "platform/threads/Thread.h"
#include "platform/ui/WindowSystem.h"

namespace platform::automation {
namespace {

constexpr char16_t kClass[] = u"VelmarcAutomation";
constexpr UINT kPen = ui::WM_USER + 1;    // wParam: PenAction; lParam: x low, y high (signed)
constexpr UINT kKey = ui::WM_USER + 2;    // wParam: vk; lParam: down
constexpr UINT kChar = ui::WM_USER + 3;   // wParam: the character
constexpr UINT kFlush = ui::WM_USER + 4;  // wParam: serial; lParam: rounds so far
// Input handled may make more work (posted messages, paints); a flush goes round
// until the queue is empty, but not for ever (timers keep coming).
constexpr LPARAM kMaxFlushRounds = 20;

std::mutex devicesMutex;
std::map<HWND, UiDevice*> devices;

UiDevice* deviceOf(HWND hwnd) {
  std::lock_guard lock(devicesMutex);
  auto it = devices.find(hwnd);
  return it == devices.end() ? nullptr : it->second;
}

bool matchesText(std::u16string_view a, std::u16string_view b) { return b.empty() || a == b; }

HWND findIn(const std::vector<HWND>& windows, std::u16string_view className, std::u16string_view text) {
  for (HWND w : windows) {
    if (!ui::IsWindowVisible(w)) continue;
    if (text::equalsIgnoreAsciiCase(ui::className(w), className) && matchesText(ui::windowText(w), text)) return w;
    if (HWND found = findIn(ui::childWindows(w), className, text)) return found;
  }
  return 0;
}

}  // namespace

UiDevice::UiDevice(MenuPicker menus) : menus_(std::move(menus)) {
  ui::WNDCLASSW wc;
  wc.lpfnWndProc = &UiDevice::proc;
  wc.lpszClassName = kClass;
  ui::registerSystemClass(wc);
  window_ = ui::CreateWindowExW(0, kClass, u"", ui::WS_POPUP, 0, 0, 0, 0, 0, 0, 0, 0);
  std::lock_guard lock(devicesMutex);
  devices[window_] = this;
}

UiDevice::~UiDevice() {
  {
    std::lock_guard lock(devicesMutex);
    devices.erase(window_);
  }
  ui::DestroyWindow(window_);
}

LRESULT UiDevice::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  display::WindowSystemInput input;
  switch (msg) {
    case kPen: {
      int x = int16_t(LOWORD(uint32_t(lp))), y = int16_t(HIWORD(uint32_t(lp)));
      const display::PenAction actions[] = {display::PenAction::Down, display::PenAction::Move,
                                            display::PenAction::Up};
      input.pen(actions[wp % 3], x, y, false);
      return 0;
    }
    case kKey:
      input.key(wp, lp != 0, false);
      return 0;
    case kChar:
      input.character(char16_t(wp));
      return 0;
    case kFlush: {
      if (lp == 0) shell::refreshShell();  // so what the shell shows is current too
      // Paints come only when no message is posted, and the next round of this
      // flush is posted: paint this thread's windows here, or they never would be.
      for (HWND top : ui::topLevelWindows())
        if (ui::GetWindowThreadProcessId(top, nullptr) == threads::GetCurrentThreadId()) ui::UpdateWindow(top);
      // Only a look: a peek would handle a message sent meanwhile right here, and one
      // that opens a modal UI (a pop-up menu the applet asked for) would keep this
      // flush, and the script waiting on it, from ending until that UI is answered.
      if (lp < kMaxFlushRounds && ui::GetQueueStatus(ui::QS_ALLINPUT) != 0) {
        ui::PostMessageW(hwnd, kFlush, wp, lp + 1);
        return 0;
      }
      if (UiDevice* d = deviceOf(hwnd)) d->flushed(wp);
      return 0;
    }
  }
  return ui::DefWindowProcW(hwnd, msg, wp, lp);
}

void UiDevice::pen(PenAction action, int x, int y) {
  ui::PostMessageW(window_, kPen, WPARAM(action), LPARAM(MAKELONG(WORD(x), WORD(y))));
}

void UiDevice::key(UINT vk, bool down) { ui::PostMessageW(window_, kKey, vk, down ? 1 : 0); }

void UiDevice::character(char16_t ch) { ui::PostMessageW(window_, kChar, ch, 0); }

void UiDevice::flushed(uint32_t serial) {
  std::lock_guard lock(mutex_);
  if (int32_t(serial - flushedSerial_) > 0) flushedSerial_ = serial;
  flushedCv_.notify_all();
}

void UiDevice::flush() {
  // On the host thread itself (a single-threaded test) nobody else would handle the
  // queue: handle it here.
  if (ui::GetWindowThreadProcessId(window_, nullptr) == threads::GetCurrentThreadId()) {
    ui::MSG m;
    for (int i = 0; i < 1000 && ui::PeekMessageW(&m, 0, 0, 0, ui::PM_REMOVE); ++i) {
      if (m.message == ui::WM_QUIT) {
        ui::PostQuitMessage(int(m.wParam));  // the loop that owns the thread still sees it
        break;
      }
      ui::TranslateMessage(&m);
      ui::DispatchMessageW(&m);
    }
    return;
  }
  uint32_t serial;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_) return;
    serial = ++flushSerial_;
  }
  if (!ui::PostMessageW(window_, kFlush, serial, 0)) return;
  std::unique_lock lock(mutex_);
  // Bounded, so a host thread stuck in a long handler cannot hang the script.
  flushedCv_.wait_for(lock, std::chrono::seconds(10),
                      [&] { return cancelled_ || int32_t(flushedSerial_ - serial) >= 0; });
}

void UiDevice::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  flushedCv_.notify_all();
}

bool UiDevice::pickMenu(const std::vector<std::u16string>& path) { return menus_ && menus_(path); }

void UiDevice::close() {
  HWND target = mainWindow_ ? mainWindow_ : ui::GetForegroundWindow();
  if (target) ui::PostMessageW(target, ui::WM_CLOSE, 0, 0);
}

bool UiDevice::mainWindowOpen() { return mainWindow_ && ui::IsWindow(mainWindow_); }

bool UiDevice::timersRunning() { return mainWindow_ && ui::hasTimers(mainWindow_); }

bool UiDevice::screenshot(const std::string& hostPath) {
  flush();  // paint what the input so far changed
  bool ok = false;
  gdi::viewScreen([&](const gdi::Bitmap& screen) { ok = display::writePng(hostPath, screen); });
  return ok;
}

HWND UiDevice::findWindow(std::u16string_view className, std::u16string_view text) {
  return findIn(ui::topLevelWindows(), className, text);
}

COLORREF UiDevice::pixel(int x, int y) {
  HDC screen = gdi::GetDC(0);
  COLORREF c = gdi::GetPixel(screen, x, y);
  gdi::ReleaseDC(0, screen);
  return c;
}

}  // namespace platform::automation
