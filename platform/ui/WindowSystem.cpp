/*
 * Puts the shared window state back to its starting point under one lock, so that a test does not
 * inherit windows, queues or a screen size from the one before.
 */
#include "platform/ui/WindowSystem.h"

#include "platform/ui/detail/State.h"

namespace platform::ui {

namespace detail {
void resetInputLocked();
}

void resetForTests() {
  using namespace detail;
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  // The loop runs over a copy, so removing a window may shrink s.topLevel without upsetting it.
  std::vector<HWND> all = s.topLevel;
  for (HWND h : all) removeWindowLocked(h);
  s.windows.clear();
  s.topLevel.clear();
  for (auto it = s.classes.begin(); it != s.classes.end();) {
    if (it->second->system) {
      it->second->windows = 0;
      ++it;
    } else {
      it = s.classes.erase(it);
    }
  }
  for (auto& [t, q] : s.queues) {
    q->posted.clear();
    q->timers.clear();
    q->quit = false;
    q->focus = q->active = 0;
  }
  s.capture = s.foreground = 0;
  s.screenWidth = kDefaultScreenWidth;
  s.screenHeight = kDefaultScreenHeight;
  s.workArea = workAreaBetweenBars(kDefaultScreenWidth, kDefaultScreenHeight);
  ++s.layoutSerial;
  resetInputLocked();
}

}  // namespace platform::ui
