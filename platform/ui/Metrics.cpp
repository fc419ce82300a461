/*
 * Answers size queries from two sources: the screen size and work area kept in the shared window
 * state, and fixed numbers for window parts. The functions here take the state's lock whenever
 * they touch it. setScreenSize also recomputes the work area from the bar height, so a custom area
 * given to setWorkArea has to come after it.
 */
#include "platform/ui/Metrics.h"

#include "platform/ui/WindowStyles.h"
#include "platform/ui/detail/State.h"

namespace platform::ui {

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: {
      std::lock_guard<std::mutex> guard(detail::state().lock);
      return detail::state().screenWidth;
    }
    case SM_CYSCREEN: {
      std::lock_guard<std::mutex> guard(detail::state().lock);
      return detail::state().screenHeight;
    }
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN: {
      // workArea() takes the state lock itself, and a std::mutex must not be locked twice by one
      // thread, so no guard is held here. After setScreenSize(240, 320) the area is {0, 26, 240,
      // 294}, which gives 240 and 268.
      RECT a = workArea();
      return index == SM_CXFULLSCREEN ? a.right - a.left : a.bottom - a.top;
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 13;
    case SM_CYCAPTION:
    case SM_CYMENU:
      return kBarHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXICONSPACING:
      return 75;
    case SM_CYICONSPACING:
      return 62;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 8;  // a pen tap lands less precisely than a mouse click
    default:
      return 0;
  }
}

UINT GetDoubleClickTime() { return 500; }

void setScreenSize(int width, int height) {
  auto& s = detail::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.screenWidth = width;
  s.screenHeight = height;
  s.workArea = workAreaBetweenBars(width, height);
}

void setWorkArea(const RECT& area) {
  auto& s = detail::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.workArea = area;
}

RECT workArea() {
  auto& s = detail::state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.workArea;
}

}  // namespace platform::ui
