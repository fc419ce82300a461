// Invalid areas, WM_PAINT bookkeeping and visible regions.
#include "platform/ui/Paint.h"

#include <atomic>

#include "platform/threads/ErrorCodes.h"
#include "platform/threads/LastError.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/detail/State.h"

namespace platform::ui {

using namespace detail;
using Lock = std::lock_guard<std::mutex>;

namespace {

// Atomic, so the provider can be read without holding the state lock.
std::atomic<DcProvider*> provider{nullptr};

// The caller holds the state lock. The walk goes down through the children because invalidating a
// window leaves its children alone; handles that no longer resolve are skipped.
void invalidateAllLocked(const std::vector<HWND>& list, bool erase) {
  for (HWND h : list)
    if (Window* w = findLocked(h)) {
      invalidateLocked(*w, nullptr, erase);
      invalidateAllLocked(w->children, erase);
    }
}

}  // namespace

void setDcProvider(DcProvider* p) { provider = p; }
DcProvider* dcProvider() { return provider; }

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  Lock guard(state().lock);
  if (!hwnd) {
    invalidateAllLocked(state().topLevel, erase);
    return 1;
  }
  Window* w = findLocked(hwnd);
  if (!w) {
    threads::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  invalidateLocked(*w, rect, erase);
  return 1;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Lock guard(state().lock);
  Window* w = findLocked(hwnd);
  if (!w) return 0;
  // The invalid area is kept as one rectangle: it shrinks only when the validated
  // rectangle covers it along a whole side.
  if (!rect || intersectRect(w->update, *rect) == w->update) {
    w->update = {};
    w->erase = false;
  } else {
    // With u = {0,0,100,100}, validating {0,0,100,40} spans the full width and covers the top, so
    // u becomes {0,40,100,100}. Validating {10,0,90,40} would leave an area that is no rectangle,
    // so u stays whole.
    RECT& u = w->update;
    if (rect->left <= u.left && rect->right >= u.right) {
      if (rect->top <= u.top && rect->bottom > u.top) u.top = rect->bottom;
      else if (rect->bottom >= u.bottom && rect->top < u.bottom) u.bottom = rect->top;
    } else if (rect->top <= u.top && rect->bottom >= u.bottom) {
      if (rect->left <= u.left && rect->right > u.left) u.left = rect->right;
      else if (rect->right >= u.right && rect->left < u.right) u.right = rect->left;
    }
    if (IsRectEmpty(u)) u = {};
  }
  return 1;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  bool needsErase;
  {
    Lock guard(state().lock);
    Window* w = findLocked(hwnd);
    if (!w) return 0;
    if (rect) *rect = w->update;
    if (IsRectEmpty(w->update)) return 0;
    // Noted under the lock and acted on after it is released: the window procedure that gets
    // WM_ERASEBKGND may call functions that take the same lock.
    needsErase = erase && w->erase;
  }
  if (needsErase) {
    // Erasing without validating, as the device does.
    DcProvider* dc = dcProvider();
    HDC hdc = dc ? dc->windowDC(hwnd, false, *rect) : 0;
    if (SendMessageW(hwnd, WM_ERASEBKGND, hdc, 0)) {
      Lock guard(state().lock);
      // Looked up again because the handler may have destroyed the window. The flag is cleared
      // only if the handler reported that it erased.
      if (Window* w = findLocked(hwnd)) w->erase = false;
    }
    if (hdc) dc->releaseDC(hwnd, hdc);
  }
  return 1;
}

BOOL UpdateWindow(HWND hwnd) {
  bool paint;
  std::vector<HWND> children;
  {
    Lock guard(state().lock);
    Window* w = findLocked(hwnd);
    if (!w) return 0;
    paint = isVisibleLocked(*w) && !IsRectEmpty(w->update);
    // A copy, since the paint handlers run without the lock and may create or destroy children
    // meanwhile.
    children = w->children;
  }
  if (paint) SendMessageW(hwnd, WM_PAINT, 0, 0);
  for (HWND c : children) UpdateWindow(c);
  return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (!ps) return 0;
  *ps = PAINTSTRUCT{};
  bool erase;
  {
    Lock guard(state().lock);
    Window* w = findLocked(hwnd);
    if (!w) {
      threads::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    ps->rcPaint = w->update;
    erase = w->erase;
    // Emptied before any message goes out, so whatever is invalidated during erasing or painting
    // stays pending for the next WM_PAINT.
    w->update = {};
    w->erase = false;
  }
  DcProvider* dc = dcProvider();
  ps->hdc = dc ? dc->windowDC(hwnd, true, ps->rcPaint) : 0;
  // A zero answer means the background was not erased; fErase then tells the painter to do it.
  if (erase) ps->fErase = SendMessageW(hwnd, WM_ERASEBKGND, ps->hdc, 0) ? 0 : 1;
  return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  DcProvider* dc = dcProvider();
  if (ps && ps->hdc && dc) dc->releaseDC(hwnd, ps->hdc);
  return 1;
}

Region visibleRegion(HWND hwnd, bool clientOnly) {
  Lock guard(state().lock);
  Window* w = findLocked(hwnd);
  if (!w || !isVisibleLocked(*w)) return {};
  Region region{clientOnly ? clientRectScreenLocked(*w) : windowRectScreenLocked(*w)};
  auto cutAbove = [&](const Window& of) {
    // Sibling lists run from top to bottom, so the windows before this one cover it and the loop
    // stops at its own handle.
    for (HWND s : siblingsLocked(of)) {
      if (s == of.handle) break;
      Window* sw = findLocked(s);
      if (sw && (sw->style & WS_VISIBLE)) region = subtractRect(region, windowRectScreenLocked(*sw));
    }
  };
  for (HWND c : w->children)
    if (Window* cw = findLocked(c); cw && (cw->style & WS_VISIBLE)) region = subtractRect(region, windowRectScreenLocked(*cw));
  // Climbs to the top-level window: at each level the siblings above are cut out, then the rest is
  // clipped to the parent's client area.
  const Window* at = w;
  while (at) {
    cutAbove(*at);
    Window* parent = at->parent ? findLocked(at->parent) : nullptr;
    if (parent) region = intersectRegion(region, clientRectScreenLocked(*parent));
    at = parent;
  }
  return intersectRegion(region, RECT{0, 0, state().screenWidth, state().screenHeight});
}

}  // namespace platform::ui
