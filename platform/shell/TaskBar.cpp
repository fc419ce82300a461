/*
 * Runs the task bar window: its procedure paints a stored title and time, and refreshTaskBar
 * renews them. The texts live in a map keyed by window, so painting works from the last refresh
 * and does not query the foreground window itself. A timer set at creation calls refreshShell
 * every 200 ms, and destroying the window stops the timer and drops its entry.
 */
#include "platform/shell/TaskBar.h"

#include <ctime>
#include <map>
#include <mutex>

#include "platform/gdi/GdiConstants.h"
#include "platform/shell/Chrome.h"
#include "platform/shell/ShellApi.h"
#include "platform/shell/ShellConstants.h"
#include "platform/shell/ShellWindows.h"
#include "platform/ui/WindowSystem.h"

namespace platform::shell {
namespace {

constexpr ui::UINT_PTR kRefreshTimer = 1;
constexpr int kClockWidth = 44;

struct BarState {
  ClockText clock;
  std::u16string title;
  std::u16string time;
};

// Guards bars. It is held just for work on the map, not across calls into the window system or the
// clock.
std::mutex barsMutex;
std::map<HWND, BarState> bars;

LRESULT taskBarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case ui::WM_CREATE:
      ui::SetTimer(hwnd, kRefreshTimer, 200);
      return 0;
    case ui::WM_TIMER:
      refreshShell();
      return 0;
    case ui::WM_PAINT: {
      ui::PAINTSTRUCT ps;
      HDC hdc = ui::BeginPaint(hwnd, &ps);
      RECT r;
      ui::GetClientRect(hwnd, &r);
      std::u16string title = taskBarTitle(hwnd), time = taskBarClock(hwnd);
      chrome::fill(hdc, r, chrome::kTaskBarColor);
      chrome::text(hdc, title, {r.left + 6, r.top, r.right - kClockWidth, r.bottom}, chrome::kTaskBarText, 0);
      chrome::text(hdc, time, {r.right - kClockWidth, r.top, r.right - 4, r.bottom}, chrome::kTaskBarText,
                   gdi::DT_RIGHT);
      ui::EndPaint(hwnd, &ps);
      return 0;
    }
    case ui::WM_DESTROY: {
      ui::KillTimer(hwnd, kRefreshTimer);
      std::lock_guard lock(barsMutex);
      bars.erase(hwnd);
      return 0;
    }
  }
  return ui::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

std::u16string hostClockText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Two digits each with leading zeros, so 9:05 gives "09:05"; the sixth element ends the string.
  char16_t out[6] = {char16_t(u'0' + local.tm_hour / 10), char16_t(u'0' + local.tm_hour % 10), u':',
                     char16_t(u'0' + local.tm_min / 10), char16_t(u'0' + local.tm_min % 10), 0};
  return out;
}

HWND createTaskBar(int screenWidth, ClockText clock) {
  registerShellClass(kTaskBarClass, taskBarProc);
  HWND bar = ui::CreateWindowExW(ui::WS_EX_TOPMOST | ui::WS_EX_NOACTIVATE, kTaskBarClass, u"", ui::WS_POPUP, 0, 0,
                                 screenWidth, ui::kBarHeight, 0, 0, 0, 0);
  if (!bar) return 0;
  {
    std::lock_guard lock(barsMutex);
    // The entry must exist before the refresh below, which returns at once for a bar it cannot
    // find. The window is shown last, with its texts already filled in.
    bars[bar].clock = clock ? std::move(clock) : ClockText(hostClockText);
  }
  refreshTaskBar(bar);
  ui::ShowWindow(bar, ui::SW_SHOWNOACTIVATE);
  return bar;
}

std::u16string taskBarTitle(HWND taskBar) {
  std::lock_guard lock(barsMutex);
  auto it = bars.find(taskBar);
  return it == bars.end() ? std::u16string() : it->second.title;
}

std::u16string taskBarClock(HWND taskBar) {
  std::lock_guard lock(barsMutex);
  auto it = bars.find(taskBar);
  return it == bars.end() ? std::u16string() : it->second.time;
}

void refreshTaskBar(HWND taskBar) {
  HWND app = applicationOf(ui::GetForegroundWindow());
  // Shell windows never become the application; the last title stays meanwhile.
  bool shellWindow = !app || isShellWindow(app);
  std::u16string title = shellWindow ? std::u16string() : ui::windowText(app);
  ClockText clock;
  {
    std::lock_guard lock(barsMutex);
    auto it = bars.find(taskBar);
    if (it == bars.end()) return;
    clock = it->second.clock;
  }
  // The clock is a caller's function, so it runs on a copy with the mutex released; calling
  // taskBarTitle from it under the lock would lock the same mutex twice.
  std::u16string time = clock();
  bool changed = false;
  {
    std::lock_guard lock(barsMutex);
    // Looked up again, since the bar may have been destroyed while the lock was released.
    auto it = bars.find(taskBar);
    if (it == bars.end()) return;
    if (!shellWindow && title != it->second.title) it->second.title = title, changed = true;
    if (time != it->second.time) it->second.time = time, changed = true;
  }
  // An unchanged title and minute cause no repaint, which spares most timer ticks the drawing.
  if (changed) ui::InvalidateRect(taskBar, nullptr, 0);
}

}  // namespace platform::shell
