// Creation, destruction, window longs, relations, placement and text of windows.
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstring>

#include "platform/threads/ErrorCodes.h"
#include "platform/threads/LastError.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageParams.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/detail/Internal.h"
#include "platform/ui/detail/State.h"

namespace platform::ui {

using namespace detail;
using threads::SetLastError;
using Lock = std::lock_guard<std::mutex>;

namespace {

// Positions and sizes come from applets too: kept within 2^24 pixels, so that no
// sum of them (a rectangle's edges, a child's screen position through its
// ancestors) leaves the range of an int.
constexpr int kMaxCoordinate = 1 << 24;

// Negative sizes become 0, so the right and bottom edges never lie before the left and top. After
// clamping, an edge is at most 2^25, far from overflow.
RECT placement(int x, int y, int width, int height) {
  x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
  y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
  width = std::clamp(width, 0, kMaxCoordinate);
  height = std::clamp(height, 0, kMaxCoordinate);
  return {x, y, x + width, y + height};
}

}  // namespace

namespace {

// The caller holds the state lock and uses the pointer only while holding it, because windows are
// removed under that same lock.
Window* findOrFail(HWND hwnd) {
  Window* w = findLocked(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

SIZE clientSizeLocked(const Window& w) {
  RECT c = clientRectScreenLocked(w);
  return {c.right - c.left, c.bottom - c.top};
}

// WM_MOVE carries the client origin in the parent's client coordinates.
POINT clientOriginLocked(const Window& w) {
  RECT c = clientRectScreenLocked(w);
  POINT origin{c.left, c.top};
  // Without a parent the origin stays in screen coordinates. With one whose client area starts at
  // (10, 36), a child client area at (15, 56) gives (5, 20).
  if (w.parent)
    if (Window* p = findLocked(w.parent)) {
      RECT pc = clientRectScreenLocked(*p);
      origin = {c.left - pc.left, c.top - pc.top};
    }
  return origin;
}

// Keeps the low 16 bits of each coordinate, x in the low word. A value of -1 is packed as 0xFFFF,
// which pointOf reads back as -1.
LPARAM packPoint(LONG x, LONG y) { return LPARAM(MAKELONG(WORD(x), WORD(y))); }

// Both values are measured under the lock before either message is sent, so WM_MOVE carries the
// position from before the WM_SIZE handler ran. The sends happen unlocked because handlers may
// call back into this API.
void sendMoveAndSize(HWND hwnd, bool moved, bool sized) {
  LPARAM pos = 0, size = 0;
  {
    Lock guard(state().lock);
    Window* w = findLocked(hwnd);
    if (!w) return;
    POINT o = clientOriginLocked(*w);
    SIZE sz = clientSizeLocked(*w);
    pos = packPoint(o.x, o.y);
    size = packPoint(sz.cx, sz.cy);
  }
  if (sized) SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, size);
  if (moved) SendMessageW(hwnd, WM_MOVE, 0, pos);
}

// Invalidates a window and its visible children, for a window that has just appeared.
void invalidateTreeLocked(Window& w) {
  invalidateLocked(w, nullptr, true);
  for (HWND c : w.children)
    if (Window* cw = findLocked(c))
      if (cw->style & WS_VISIBLE) invalidateTreeLocked(*cw);
}

// Sends WM_DESTROY from the top down, while the windows are still in the table. The destroying
// mark comes first, so a DestroyWindow call from a handler returns 0 instead of starting over. The
// children are read only after the parent's handler has run, since it may have changed them.
void sendDestroyMessages(HWND hwnd) {
  std::vector<HWND> children;
  {
    Lock guard(state().lock);
    Window* w = findLocked(hwnd);
    if (!w) return;
    w->destroying = true;
  }
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  {
    Lock guard(state().lock);
    if (Window* w = findLocked(hwnd)) children = w->children;
  }
  for (HWND c : children) sendDestroyMessages(c);
}

// Second pass, from the bottom up: children are gone before their parent gets WM_NCDESTROY. A
// window leaves the table only after that message, so its handler can still use the handle.
void finishDestroy(HWND hwnd) {
  std::vector<HWND> children;
  {
    Lock guard(state().lock);
    Window* w = findLocked(hwnd);
    if (!w) return;
    children = w->children;
  }
  for (HWND c : children) finishDestroy(c);
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  Lock guard(state().lock);
  removeWindowLocked(hwnd);
}

}  // namespace

// The number goes up when windows are created, destroyed, shown, hidden, moved, resized, restacked
// or given a new style, so comparing two readings tells whether the layout may have changed.
uint32_t windowLayoutSerial() {
  Lock guard(state().lock);
  return state().layoutSerial;
}

// Enters the window into the shared state under the lock, then releases it and sends WM_CREATE,
// WM_SIZE and WM_MOVE before showing the window. Handlers may destroy the window at each of these
// steps, hence the repeated IsWindow checks. Gives 0 on failure.
HWND CreateWindowExW(DWORD exStyle, const char16_t* clsName, const char16_t* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPARAM createParam) {
  auto& s = state();
  HWND hwnd = 0;
  bool wantVisible = style & WS_VISIBLE;
  CREATESTRUCTW cs;
  // Copies that outlive the sending of WM_CREATE: cs points into them while the lock is not held.
  std::u16string nameCopy = windowName ? std::u16string(windowName) : std::u16string();
  std::u16string classCopy;
  {
    Lock guard(s.lock);
    auto it = s.classes.find(upperName(clsName));
    if (it == s.classes.end()) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return 0;
    }
    Window* p = nullptr;
    if (parent && !(p = findOrFail(parent))) return 0;
    bool child = style & WS_CHILD;
    if (child && !p) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return 0;
    }
    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    // The table takes ownership here; w stays usable as a plain pointer for the rest of the locked
    // block.
    hwnd = s.windows.insert(std::move(owned)).value();
    if (!hwnd) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    w->handle = hwnd;
    w->cls = it->second;
    ++w->cls->windows;
    classCopy = w->cls->name;
    w->text = nameCopy;
    // The window starts hidden whatever was asked, and ShowWindow sets the bit at the end.
    // WM_CREATE still sees the requested style through cs.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->proc = w->cls->proc;
    w->instance = instance;
    w->thread = currentThread();
    w->extra.assign(size_t(w->cls->wndExtra), 0);
    if (child) {
      w->parent = parent;
      // For a child, the menu parameter carries the control id that GetDlgItem looks for.
      w->id = LONG(menuOrId);
    } else if (p) {
      // Owners are top-level windows: if a child was passed as parent, the top-level window above
      // it becomes the owner.
      w->owner = topLevelOfLocked(parent);
    }
    if (child) {
      // CW_USEDEFAULT in x decides for y as well, and in width for height; the other value is then
      // ignored. Children fall back to 0, top-level windows to the work area.
      if (x == CW_USEDEFAULT) x = y = 0;
      if (width == CW_USEDEFAULT) width = height = 0;
    } else {
      if (x == CW_USEDEFAULT) x = s.workArea.left, y = s.workArea.top;
      if (width == CW_USEDEFAULT) width = s.workArea.right - s.workArea.left, height = s.workArea.bottom - s.workArea.top;
    }
    w->rect = placement(x, y, width, height);
    currentQueue();
    // Children stack up in creation order (the first is on top, which is also the
    // dialog order); a new top-level window goes on top of the others.
    if (child) {
      p->children.push_back(hwnd);
    } else {
      // Topmost windows stand at the front of the list, and a normal window goes right behind
      // them: with topmost T and normal A in the list, a new B gives T, B, A.
      auto pos = s.topLevel.begin();
      if (!(exStyle & WS_EX_TOPMOST))
        while (pos != s.topLevel.end() && findLocked(*pos) && (findLocked(*pos)->exStyle & WS_EX_TOPMOST)) ++pos;
      s.topLevel.insert(pos, hwnd);
    }
    ++s.layoutSerial;
    // The order follows CREATESTRUCTW's fields, which put height before width and y before x.
    cs = CREATESTRUCTW{createParam, instance, menuOrId, parent, height, width, y, x, LONG(style), nullptr, nullptr, exStyle};
  }
  cs.lpszName = nameCopy.c_str();
  cs.lpszClass = classCopy.c_str();
  LRESULT created;
  {
    PointerParam param(&cs);
    created = SendMessageW(hwnd, WM_CREATE, 0, param.value());
  }
  // A WM_CREATE answer of -1 refuses the creation. The error is set after DestroyWindow, so that
  // the messages sent there can't overwrite it.
  if (created == -1) {
    DestroyWindow(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!IsWindow(hwnd)) return 0;
  sendMoveAndSize(hwnd, true, true);
  {
    Lock guard(s.lock);
    if (Window* w = findLocked(hwnd)) w->sizeSent = true;
  }
  if (wantVisible && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : 0;
}

// Only the creating thread may destroy a window. Windows it owns go first, then the window is
// hidden, and then two passes over its tree send the messages and remove the entries. Gives 0 if
// the destruction is already under way.
BOOL DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned;
  {
    auto& s = state();
    Lock guard(s.lock);
    Window* w = findOrFail(hwnd);
    if (!w) return 0;
    if (w->thread != currentThread()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    if (w->destroying) return 0;
    // Collected first and destroyed after the lock is released, because each DestroyWindow call
    // takes the lock and changes the top-level list. Owned windows of other threads are passed
    // over.
    if (!w->parent)
      for (HWND t : s.topLevel)
        if (Window* o = findLocked(t); o && o->owner == hwnd && o->thread == w->thread) owned.push_back(t);
  }
  for (HWND o : owned) DestroyWindow(o);
  leaveWindow(hwnd);
  {
    Lock guard(state().lock);
    Window* w = findLocked(hwnd);
    // The window may be gone by now through handlers that ran since the first check; that counts
    // as success.
    if (!w) return 1;
    // Visibility and rectangle have to be read before WS_VISIBLE is cleared, or the area would not
    // be exposed to the windows beneath.
    if (isVisibleLocked(*w)) exposeScreenRectLocked(windowRectScreenLocked(*w), hwnd);
    w->style &= ~WS_VISIBLE;
    ++state().layoutSerial;
  }
  sendDestroyMessages(hwnd);
  finishDestroy(hwnd);
  return 1;
}

BOOL IsWindow(HWND hwnd) {
  Lock guard(state().lock);
  return findLocked(hwnd) != nullptr;
}

LONG GetWindowLongW(HWND hwnd, int index) {
  Lock guard(state().lock);
  Window* w = findOrFail(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return w->proc;
    case GWL_HINSTANCE:
      return LONG(w->instance);
    case GWL_HWNDPARENT:
      return LONG(w->parent ? w->parent : w->owner);
    case GWL_ID:
      return w->id;
    case GWL_STYLE:
      return LONG(w->style);
    case GWL_EXSTYLE:
      return LONG(w->exStyle);
    case GWL_USERDATA:
      return w->userData;
  }
  // All four bytes must lie within the extra bytes: with 8 of them, index 4 is the last valid one.
  // The copy through memcpy allows an index that isn't a multiple of 4.
  if (index >= 0 && size_t(index) + 4 <= w->extra.size()) {
    uint32_t v;
    std::memcpy(&v, w->extra.data() + index, 4);
    return LONG(v);
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

// Gives the old value. Since that may itself be 0, a zero result alone does not show a failure.
// GWL_HINSTANCE and GWL_HWNDPARENT have no case here, so they can be read but not set.
LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  Lock guard(state().lock);
  Window* w = findOrFail(hwnd);
  if (!w) return 0;
  LONG old;
  switch (index) {
    case GWL_WNDPROC:
      if (value == 0) {  // a window always has a procedure
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = w->proc, w->proc = value;
      return old;
    case GWL_ID:
      old = w->id, w->id = value;
      return old;
    case GWL_STYLE:
      old = LONG(w->style), w->style = DWORD(value);
      // The style may switch WS_VISIBLE, which changes the layout. Only the stored bits change: no
      // message is sent and nothing is invalidated.
      ++state().layoutSerial;
      return old;
    case GWL_EXSTYLE:
      old = LONG(w->exStyle), w->exStyle = DWORD(value);
      return old;
    case GWL_USERDATA:
      old = w->userData, w->userData = value;
      return old;
  }
  if (index >= 0 && size_t(index) + 4 <= w->extra.size()) {
    uint32_t v;
    std::memcpy(&v, w->extra.data() + index, 4);
    std::memcpy(w->extra.data() + index, &value, 4);
    return LONG(v);
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

HWND GetParent(HWND hwnd) {
  Lock guard(state().lock);
  Window* w = findOrFail(hwnd);
  if (!w) return 0;
  if (w->parent) return w->parent;
  // An owner counts as parent only for pop-ups. For other owned windows this gives 0, while
  // GWL_HWNDPARENT still gives the owner.
  return (w->style & WS_POPUP) ? w->owner : 0;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Lock guard(state().lock);
  Window* w = findLocked(hwnd);
  return w && w->parent && parent != hwnd && isDescendantLocked(parent, hwnd);
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Lock guard(state().lock);
  Window* w = findOrFail(hwnd);
  if (!w) return 0;
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  const auto& sibs = siblingsLocked(*w);
  // Sibling lists run from top to bottom, so GW_HWNDNEXT is the window just below and GW_HWNDPREV
  // the one just above. Both ends give 0.
  auto it = std::find(sibs.begin(), sibs.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST:
      return sibs.empty() ? 0 : sibs.front();
    case GW_HWNDLAST:
      return sibs.empty() ? 0 : sibs.back();
    case GW_HWNDNEXT:
      return it == sibs.end() || it + 1 == sibs.end() ? 0 : *(it + 1);
    case GW_HWNDPREV:
      return it == sibs.end() || it == sibs.begin() ? 0 : *(it - 1);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

HWND GetAncestor(HWND hwnd, UINT kind) {
  Lock guard(state().lock);
  Window* w = findOrFail(hwnd);
  if (!w) return 0;
  if (kind == GA_PARENT) return w->parent;
  if (kind == GA_ROOT) return topLevelOfLocked(hwnd);
  return 0;
}

HWND GetDlgItem(HWND parent, int id) {
  Lock guard(state().lock);
  Window* p = findOrFail(parent);
  if (!p) return 0;
  // Searches direct children only; if several share an id, the first in the list is found.
  for (HWND c : p->children)
    if (Window* w = findLocked(c); w && w->id == id) return c;
  return 0;
}

int GetDlgCtrlID(HWND hwnd) {
  Lock guard(state().lock);
  Window* w = findOrFail(hwnd);
  return w ? w->id : 0;
}

HWND FindWindowW(const char16_t* clsName, const char16_t* windowName) {
  auto& s = state();
  Lock guard(s.lock);
  std::u16string cls = upperName(clsName);
  // Goes from the topmost window down and takes the first match. A null class or title matches
  // everything; class names are compared through upperName, titles exactly.
  for (HWND h : s.topLevel) {
    Window* w = findLocked(h);
    if (!w || w->destroying) continue;
    if (clsName && upperName(w->cls->name.c_str()) != cls) continue;
    if (windowName && w->text != windowName) continue;
    return h;
  }
  return 0;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  Lock guard(state().lock);
  Window* w = findOrFail(hwnd);
  // All windows report the one process number 1; an unknown handle gives 0.
  if (processId) *processId = w ? 1 : 0;
  return w ? w->thread : 0;
}

// Gives a copy, so the caller can walk it without the lock, but a window in it may be destroyed in
// the meantime.
std::vector<HWND> topLevelWindows() {
  Lock guard(state().lock);
  return state().topLevel;
}

std::vector<HWND> childWindows(HWND parent) {
  Lock guard(state().lock);
  Window* w = findLocked(parent);
  return w ? w->children : std::vector<HWND>{};
}

// Returns whether the window's own WS_VISIBLE bit was set before, regardless of hidden ancestors.
// If the state already matches, no message is sent, but the window may still be activated.
BOOL ShowWindow(HWND hwnd, int command) {
  bool was, show, activateIt;
  {
    Lock guard(state().lock);
    Window* w = findOrFail(hwnd);
    if (!w) return 0;
    was = w->style & WS_VISIBLE;
    switch (command) {
      case SW_HIDE:
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
        show = false;  // the device has no minimised windows: they leave the screen
        break;
      default:
        show = true;
    }
    activateIt = show && !w->parent && command != SW_SHOWNOACTIVATE && command != SW_SHOWNA &&
                 !(w->exStyle & WS_EX_NOACTIVATE);
  }
  if (show != was) {
    // Sent before the style changes, so the handler still finds the old state; it may also destroy
    // the window, hence the new lookup below.
    SendMessageW(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (!show) leaveWindow(hwnd);
    Lock guard(state().lock);
    Window* w = findLocked(hwnd);
    if (!w) return was;
    if (show) {
      w->style |= WS_VISIBLE;
      // Under a hidden ancestor the bit is set, but there is nothing on screen to paint yet.
      if (isVisibleLocked(*w)) invalidateTreeLocked(*w);
    } else {
      // Taken while the bit is still set; afterwards the window would count as hidden and its old
      // area would not be exposed.
      bool visibleBefore = isVisibleLocked(*w);
      RECT r = windowRectScreenLocked(*w);
      w->style &= ~WS_VISIBLE;
      if (visibleBefore) exposeScreenRectLocked(r, hwnd);
    }
    ++state().layoutSerial;
  }
  if (activateIt && IsWindow(hwnd)) activate(hwnd);
  return was ? 1 : 0;
}

BOOL IsWindowVisible(HWND hwnd) {
  Lock guard(state().lock);
  Window* w = findLocked(hwnd);
  return w && isVisibleLocked(*w);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Changes rectangle and stacking order under one lock, then shows or hides, sends WM_SIZE and
// WM_MOVE and activates without it, since each of these can run handlers.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  bool moved = false, sized = false, activateIt = false;
  {
    auto& s = state();
    Lock guard(s.lock);
    Window* w = findOrFail(hwnd);
    if (!w) return 0;
    RECT before = windowRectScreenLocked(*w);
    bool visible = isVisibleLocked(*w);
    RECT r = w->rect;
    RECT asked = placement(x, y, cx, cy);
    // Moving shifts the whole rectangle, and sizing then works from the new corner: {10,10,60,40}
    // with x 20, y 30, cx 100, cy 50 becomes {20,30,70,60}, then {20,30,120,80}.
    if (!(flags & SWP_NOMOVE)) r = offsetRect(r, asked.left - r.left, asked.top - r.top);
    if (!(flags & SWP_NOSIZE)) {
      r.right = r.left + (asked.right - asked.left);
      r.bottom = r.top + (asked.bottom - asked.top);
    }
    moved = r.left != w->rect.left || r.top != w->rect.top;
    sized = (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    w->rect = r;
    bool restacked = false;
    if (!(flags & SWP_NOZORDER)) {
      auto& sibs = siblingsLocked(*w);
      // Taken out before the new position is sought, as erasing invalidates iterators and the
      // window must not be found as its own neighbour.
      sibs.erase(std::remove(sibs.begin(), sibs.end(), hwnd), sibs.end());
      auto pos = sibs.begin();
      if (insertAfter == HWND_BOTTOM) {
        pos = sibs.end();
      } else if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        if (!w->parent) {
          if (insertAfter == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
          else
            w->exStyle &= ~WS_EX_TOPMOST;
        }
      } else if (insertAfter != HWND_TOP) {
        auto after = std::find(sibs.begin(), sibs.end(), insertAfter);
        // If insertAfter is not a sibling, pos stays at the front, as for HWND_TOP.
        if (after != sibs.end()) pos = after + 1;
      }
      // Keeps normal top-level windows below the topmost ones, even when HWND_TOP was asked for.
      if (!w->parent && insertAfter != HWND_BOTTOM && !(w->exStyle & WS_EX_TOPMOST))
        while (pos != sibs.end() && findLocked(*pos) && (findLocked(*pos)->exStyle & WS_EX_TOPMOST)) ++pos;
      sibs.insert(pos, hwnd);
      restacked = true;
    }
    if (moved || sized || restacked) ++s.layoutSerial;
    if (visible && !(flags & SWP_NOREDRAW) && (moved || sized || restacked)) {
      // The place the window left is exposed for those beneath, then the window itself is redrawn
      // at its new place.
      exposeScreenRectLocked(before, hwnd);
      invalidateTreeLocked(*w);
    }
    // Uses the visibility from before the call; a window shown through SWP_SHOWWINDOW is activated
    // by ShowWindow instead.
    activateIt = !(flags & SWP_NOACTIVATE) && !w->parent && visible;
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (moved || sized) sendMoveAndSize(hwnd, moved, sized);
  if (activateIt && IsWindow(hwnd)) activate(hwnd);
  return 1;
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Lock guard(state().lock);
  Window* w = findOrFail(hwnd);
  if (!w || !rect) return 0;
  *rect = windowRectScreenLocked(*w);
  return 1;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Lock guard(state().lock);
  Window* w = findOrFail(hwnd);
  if (!w || !rect) return 0;
  SIZE sz = clientSizeLocked(*w);
  *rect = {0, 0, sz.cx, sz.cy};
  return 1;
}

// A handle of 0 stands for the screen. With client origins (10, 30) for from and (4, 10) for to,
// each point moves by (6, 20), and the shift is returned with x in the low word. Equal origins
// also give 0, the same result as a bad handle.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  LONG dx = 0, dy = 0;
  {
    Lock guard(state().lock);
    Window* f = from ? findOrFail(from) : nullptr;
    Window* t = to ? findOrFail(to) : nullptr;
    if ((from && !f) || (to && !t)) return 0;
    if (f) {
      RECT c = clientRectScreenLocked(*f);
      dx += c.left, dy += c.top;
    }
    if (t) {
      RECT c = clientRectScreenLocked(*t);
      dx -= c.left, dy -= c.top;
    }
  }
  for (UINT i = 0; points && i < count; ++i) points[i].x += dx, points[i].y += dy;
  return int(MAKELONG(WORD(dx), WORD(dy)));
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (!IsWindow(hwnd) || !point) return 0;
  MapWindowPoints(hwnd, 0, point, 1);
  return 1;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (!IsWindow(hwnd) || !point) return 0;
  MapWindowPoints(0, hwnd, point, 1);
  return 1;
}

namespace {

// The first visible window that contains the point ends the search, because it covers those after
// it. Children are tried only inside the client area, so a point on the border or caption gives
// the window itself.
HWND deepestAtLocked(const std::vector<HWND>& list, POINT screen) {
  for (HWND h : list) {
    Window* w = findLocked(h);
    if (!w || !(w->style & WS_VISIBLE) || w->destroying) continue;
    if (!PtInRect(windowRectScreenLocked(*w), screen)) continue;
    if (PtInRect(clientRectScreenLocked(*w), screen))
      if (HWND c = deepestAtLocked(w->children, screen)) return c;
    return h;
  }
  return 0;
}

}  // namespace

namespace detail {
// For callers that already hold the state lock; WindowFromPoint takes it for the others.
HWND windowFromPointLocked(POINT screen) { return deepestAtLocked(state().topLevel, screen); }
}  // namespace detail

HWND WindowFromPoint(POINT screen) {
  Lock guard(state().lock);
  return windowFromPointLocked(screen);
}

// Looks at direct children only and includes hidden ones, unlike WindowFromPoint. Gives the parent
// if no child is hit, and 0 if the point lies outside the parent's window rectangle.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
  Lock guard(state().lock);
  Window* p = findOrFail(parent);
  if (!p) return 0;
  RECT pc = clientRectScreenLocked(*p);
  POINT screen{client.x + pc.left, client.y + pc.top};
  if (!PtInRect(windowRectScreenLocked(*p), screen)) return 0;
  for (HWND c : p->children) {
    Window* w = findLocked(c);
    if (w && PtInRect(windowRectScreenLocked(*w), screen)) return c;
  }
  return parent;
}

BOOL SetWindowTextW(HWND hwnd, const char16_t* text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The text goes through WM_SETTEXT, so the window's own procedure decides what to do with it.
  PointerParam param(text);
  return SendMessageW(hwnd, WM_SETTEXT, 0, param.value()) ? 1 : 0;
}

int GetWindowTextW(HWND hwnd, char16_t* buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  // The buffer holds an empty string from here on, also when the handle turns out to be invalid.
  buffer[0] = 0;
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  PointerParam param(buffer, size_t(maxCount));
  return int(SendMessageW(hwnd, WM_GETTEXT, WPARAM(maxCount), param.value()));
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return int(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

std::u16string windowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  if (n <= 0) return {};
  // One more than the length, for the terminator: a text of 5 needs a count of 6. The length is
  // then cut to what was really copied, since the text can change between the two messages.
  std::u16string text(size_t(n) + 1, u'\0');
  int got = GetWindowTextW(hwnd, text.data(), n + 1);
  text.resize(size_t(std::max(got, 0)));
  return text;
}

}  // namespace platform::ui
