// Focus, activation, capture and enabling.
#include "platform/ui/Focus.h"

#include "platform/threads/ErrorCodes.h"
#include "platform/threads/LastError.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/detail/Internal.h"
#include "platform/ui/detail/State.h"

namespace platform::ui {

using namespace detail;
using threads::SetLastError;
using Lock = std::lock_guard<std::mutex>;

namespace detail {

// Swaps the focus under the lock and sends the messages after releasing it, since their handlers
// may call back into functions that take this non-recursive mutex. The result is the earlier
// focus, or 0 when the thread has no queue.
HWND setFocusOfThread(DWORD thread, HWND hwnd) {
  HWND old;
  {
    Lock guard(state().lock);
    auto q = queueLocked(thread);
    if (!q) return 0;
    old = q->focus;
    if (old == hwnd) return old;
    q->focus = hwnd;
  }
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, hwnd, 0);
  // Checked only now because the WM_KILLFOCUS handler may have destroyed the window.
  if (hwnd && IsWindow(hwnd)) SendMessageW(hwnd, WM_SETFOCUS, old, 0);
  return old;
}

// Accepts top-level windows of any thread; a child or unknown handle is ignored.
void activate(HWND top) {
  HWND old;
  {
    auto& s = state();
    Lock guard(s.lock);
    Window* w = findLocked(top);
    if (!w || w->parent) return;
    auto q = queueLocked(w->thread);
    if (!q) return;
    // Set before the early return below: a window already active in its own thread can still come
    // to the foreground, without any message.
    s.foreground = top;
    old = q->active;
    if (old == top) return;
    // Stored before WM_ACTIVATE goes out, so a handler that calls SetFocus finds the window
    // already active and does not activate it again.
    q->active = top;
  }
  if (old && IsWindow(old)) SendMessageW(old, WM_ACTIVATE, MAKELONG(WA_INACTIVE, 0), LPARAM(top));
  SendMessageW(top, WM_ACTIVATE, MAKELONG(WA_ACTIVE, 0), LPARAM(old));
}

// Moves capture, focus and activation away from a window. What to do is decided under one lock and
// carried out afterwards, because the helpers lock for themselves and send messages.
void leaveWindow(HWND hwnd) {
  DWORD thread;
  HWND newFocus = 0, nextActive = 0;
  bool moveFocus = false, deactivate = false, releaseCapture = false;
  {
    auto& s = state();
    Lock guard(s.lock);
    Window* w = findLocked(hwnd);
    if (!w) return;
    thread = w->thread;
    auto q = queueLocked(thread);
    if (s.capture && isDescendantLocked(hwnd, s.capture)) releaseCapture = true;
    if (q && q->focus && isDescendantLocked(hwnd, q->focus)) {
      moveFocus = true;
      // For a top-level window the parent is 0, which clears the focus.
      newFocus = w->parent;
    }
    if (q && q->active == hwnd) {
      deactivate = true;
      // The owner first (a message box of the applet thread hands back to the host's
      // main window), then the topmost other window of the thread, then of any thread.
      auto usable = [&](HWND h, bool anyThread) {
        Window* o = findLocked(h);
        return o && h != hwnd && (anyThread || o->thread == thread) && (o->style & WS_VISIBLE) &&
               !(o->style & WS_DISABLED) && !o->destroying;
      };
      if (w->owner && usable(w->owner, true)) nextActive = w->owner;
      // The first pass takes only windows of the same thread. With A of another thread listed
      // before B of this one, B is chosen; A gets its turn only if no window of this thread is
      // usable.
      for (bool anyThread : {false, true})
        for (HWND t : s.topLevel)
          if (!nextActive && usable(t, anyThread)) nextActive = t;
    }
  }
  if (releaseCapture) {
    Lock guard(state().lock);
    state().capture = 0;
  }
  if (moveFocus) setFocusOfThread(thread, newFocus);
  if (deactivate) {
    bool sameThread;
    {
      Lock guard(state().lock);
      Window* n = findLocked(nextActive);
      sameThread = n && n->thread == thread;
    }
    if (nextActive) activate(nextActive);
    // activate deactivates only the previous window of the new window's thread. When the successor
    // is in another thread, or there is none, this thread's active window must be cleared and told
    // here.
    if (!sameThread) {
      {
        auto& s = state();
        Lock guard(s.lock);
        if (auto q = queueLocked(thread)) q->active = 0;
        // If activate has already put another window in the foreground, that choice stays.
        if (s.foreground == hwnd) s.foreground = 0;
      }
      SendMessageW(hwnd, WM_ACTIVATE, MAKELONG(WA_INACTIVE, 0), 0);
    }
  }
}

}  // namespace detail

HWND SetFocus(HWND hwnd) {
  if (!hwnd) {
    Lock guard(state().lock);
    // Called for its effect, not its result: setFocusOfThread gives up when the thread has no
    // queue.
    currentQueue();
  }
  if (!hwnd) return setFocusOfThread(currentThread(), 0);
  HWND top;
  HWND before;
  {
    Lock guard(state().lock);
    Window* w = findLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->thread != currentThread()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    auto q = currentQueue();
    // Read before activation, whose handlers may move the focus, so the caller gets the window
    // that had it at the start.
    before = q->focus;
    if (before == hwnd) return before;
    top = topLevelOfLocked(hwnd);
    if (q->active == top) top = 0;
  }
  if (top) activate(top);  // its WM_ACTIVATE may move the focus once already
  setFocusOfThread(currentThread(), hwnd);
  return before;
}

HWND GetFocus() {
  Lock guard(state().lock);
  auto q = currentQueue();
  // A stored handle whose window is gone reads as no focus.
  return findLocked(q->focus) ? q->focus : 0;
}

HWND SetActiveWindow(HWND hwnd) {
  HWND old;
  {
    Lock guard(state().lock);
    Window* w = findLocked(hwnd);
    if (!w || w->parent || w->thread != currentThread()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    old = currentQueue()->active;
  }
  activate(hwnd);
  return old;
}

HWND GetActiveWindow() {
  Lock guard(state().lock);
  return currentQueue()->active;
}

BOOL SetForegroundWindow(HWND hwnd) {
  HWND top;
  {
    Lock guard(state().lock);
    // A child is accepted and stands for its top-level window; unlike SetActiveWindow, the thread
    // does not matter.
    top = topLevelOfLocked(hwnd);
    if (!top) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  activate(top);
  return 1;
}

HWND GetForegroundWindow() {
  Lock guard(state().lock);
  return state().foreground;
}

HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    Lock guard(state().lock);
    if (!findLocked(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    old = state().capture;
    state().capture = hwnd;
  }
  // Capturing again with the same window sends nothing and returns that window.
  if (old && old != hwnd) SendMessageW(old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    Lock guard(state().lock);
    old = state().capture;
    // Cleared before the message, so the handler already sees no capture.
    state().capture = 0;
  }
  if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return 1;
}

HWND GetCapture() {
  Lock guard(state().lock);
  Window* w = findLocked(state().capture);
  return w && w->thread == currentThread() ? state().capture : 0;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  DWORD thread;
  bool loseFocus = false;
  {
    Lock guard(state().lock);
    Window* w = findLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    wasDisabled = w->style & WS_DISABLED;
    // True when nothing would change: for an enabled window and enable = 1 both sides are false,
    // so no WM_ENABLE is sent.
    if (wasDisabled == !enable) return wasDisabled;
    thread = w->thread;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
      auto q = queueLocked(thread);
      loseFocus = q && q->focus && isDescendantLocked(hwnd, q->focus);
      if (state().capture && isDescendantLocked(hwnd, state().capture)) state().capture = 0;
    }
  }
  // Disabling leaves the thread without focus; it does not pass to the parent as in leaveWindow.
  if (loseFocus) setFocusOfThread(thread, 0);
  SendMessageW(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Lock guard(state().lock);
  Window* w = findLocked(hwnd);
  return w && !(w->style & WS_DISABLED);
}

}  // namespace platform::ui
