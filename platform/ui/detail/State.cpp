/*
 * Holds the window system's one shared state and the helpers that read or change it, nearly all of
 * them with the state's lock already held by the caller. A window is reached by handle through the
 * table, a thread's queue by thread id. Geometry and visibility are worked out afresh by walking
 * parent links, and invalidation ends in waking the window's thread. Removal of a window, also at
 * the end of its thread, clears the other tables that refer to it before the window itself goes.
 */
#include "platform/ui/detail/State.h"

#include <algorithm>

#include "platform/threads/Thread.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Rects.h"
#include "platform/ui/WindowProcs.h"
#include "platform/ui/WindowStyles.h"

namespace platform::ui::detail {

State& state() {
  // Never destroyed: threads that outlive main may still touch windows at exit.
  static State* s = new State;
  return *s;
}

DWORD currentThread() { return threads::GetCurrentThreadId(); }

DWORD tickNow() {
  using namespace std::chrono;
  // The count wraps after 2^32 ms, about 49.7 days, so compare ticks by unsigned difference: from
  // 0xFFFFFFF0 to 0x10 is 32 ms.
  return DWORD(duration_cast<milliseconds>(Clock::now().time_since_epoch()).count());
}

// The pointer is good only while the lock is held and the window stays in the table, so look it up
// again after anything that may remove windows.
Window* findLocked(HWND hwnd) {
  auto& s = state();
  std::unique_ptr<Window>* w = s.windows.find(WindowHandle::fromValue(hwnd));
  return w ? w->get() : nullptr;
}

std::shared_ptr<ThreadQueue> queueLocked(DWORD thread) {
  auto& s = state();
  auto it = s.queues.find(thread);
  return it == s.queues.end() ? nullptr : it->second;
}

// Reaches the thread in each state it may be in: the counter for one watching without the lock,
// the condition variable for one asleep, the pump's own wake for one that has a pump.
void wakeLocked(ThreadQueue& q) {
  q.arrivals.fetch_add(1, std::memory_order_release);
  q.cv.notify_all();
  if (q.pump) q.pump->wake();
}

void removeWindowLocked(HWND hwnd);

namespace {

// Ends a thread's part in the window system when the thread ends: senders waiting on
// it get 0, and its windows go away without messages (no procedure may run on a
// thread that is being torn down).
void threadEnded(const std::shared_ptr<ThreadQueue>& q) {
  auto& s = state();
  // Takes the lock itself, so a thread must not end while holding it.
  std::lock_guard<std::mutex> guard(s.lock);
  q->alive = false;
  for (auto& sent : q->sent) {
    sent->done = true;
    sent->result = 0;
    if (sent->sender) wakeLocked(*sent->sender);
  }
  q->sent.clear();
  // Handles are gathered first because removal changes the table being walked. One already gone
  // with its parent is simply not found later.
  std::vector<HWND> owned;
  s.windows.forEach([&](WindowHandle h, const std::unique_ptr<Window>& w) {
    if (w->thread == q->thread) owned.push_back(h.value());
  });
  for (HWND h : owned) removeWindowLocked(h);
  s.queues.erase(q->thread);
}

struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (queue) threadEnded(queue);
  }
};

// Its destructor runs at thread exit and does nothing for a thread that never asked for a queue.
thread_local QueueHolder holder;

}  // namespace

// Needs the lock, since the first call on a thread adds to the shared queue map; later calls
// return the thread's own pointer.
std::shared_ptr<ThreadQueue> currentQueue() {
  if (!holder.queue) {
    auto q = std::make_shared<ThreadQueue>();
    q->thread = currentThread();
    state().queues[q->thread] = q;
    holder.queue = q;
  }
  return holder.queue;
}

RECT clientInsetLocked(const Window& w) {
  RECT inset{};
  int border = 0;
  if ((w.style & WS_BORDER) || (w.style & WS_DLGFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME)) border = GetSystemMetrics(SM_CXBORDER);
  if (w.exStyle & WS_EX_CLIENTEDGE) border += GetSystemMetrics(SM_CXEDGE);
  if (w.exStyle & WS_EX_STATICEDGE) border += GetSystemMetrics(SM_CXBORDER);
  inset = {border, border, border, border};
  // WS_CAPTION is made of the WS_BORDER and WS_DLGFRAME bits, so both must be set; a plain border
  // alone adds no caption height.
  if ((w.style & WS_CAPTION) == WS_CAPTION) inset.top += GetSystemMetrics(SM_CYCAPTION);
  if (w.style & WS_VSCROLL) inset.right += GetSystemMetrics(SM_CXVSCROLL);
  if (w.style & WS_HSCROLL) inset.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return inset;
}

// Recurses through clientRectScreenLocked up to the top-level window: a child at left 10 in a
// client area that starts at screen x 100 lies at 110.
RECT windowRectScreenLocked(const Window& w) {
  if (!w.parent) return w.rect;
  const Window* p = findLocked(w.parent);
  if (!p) return w.rect;
  RECT pc = clientRectScreenLocked(*p);
  return offsetRect(w.rect, pc.left, pc.top);
}

RECT clientRectScreenLocked(const Window& w) {
  RECT r = windowRectScreenLocked(w);
  RECT inset = clientInsetLocked(w);
  RECT c{r.left + inset.left, r.top + inset.top, r.right - inset.right, r.bottom - inset.bottom};
  // A window smaller than its frame gets an empty client area, not an inverted one: width 4 with
  // insets of 3 gives left 3 and right 1, raised to 3.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

bool isVisibleLocked(const Window& w) {
  const Window* p = &w;
  while (p) {
    if (!(p->style & WS_VISIBLE)) return false;
    p = p->parent ? findLocked(p->parent) : nullptr;
  }
  return true;
}

bool isDescendantLocked(HWND ancestor, HWND hwnd) {
  while (hwnd) {
    if (hwnd == ancestor) return true;
    const Window* w = findLocked(hwnd);
    hwnd = w ? w->parent : 0;
  }
  return false;
}

// Returns the live z-order list, not a copy, so changes to it reorder the windows themselves.
std::vector<HWND>& siblingsLocked(const Window& w) {
  if (w.parent) {
    if (Window* p = findLocked(w.parent)) return p->children;
  }
  return state().topLevel;
}

HWND topLevelOfLocked(HWND hwnd) {
  HWND top = 0;
  while (hwnd) {
    const Window* w = findLocked(hwnd);
    if (!w) break;
    top = hwnd;
    hwnd = w->parent;
  }
  return top;
}

// A null rectangle means the whole client area. The erase flag is sticky: a later call without
// erase doesn't cancel an earlier request.
void invalidateLocked(Window& w, const RECT* clientRect, bool erase) {
  RECT c = clientRectScreenLocked(w);
  RECT all{0, 0, c.right - c.left, c.bottom - c.top};
  RECT r = clientRect ? intersectRect(*clientRect, all) : all;
  if (IsRectEmpty(r)) return;
  w.update = unionRect(w.update, r);
  w.erase = w.erase || erase;
  if (auto q = queueLocked(w.thread)) wakeLocked(*q);
}

void exposeScreenRectLocked(const RECT& screen, HWND except) {
  if (IsRectEmpty(screen)) return;
  state().windows.forEach([&](WindowHandle h, const std::unique_ptr<Window>& w) {
    if (except && isDescendantLocked(except, h.value())) return;
    if (!isVisibleLocked(*w)) return;
    RECT c = clientRectScreenLocked(*w);
    RECT i = intersectRect(c, screen);
    if (IsRectEmpty(i)) return;
    // From screen to client coordinates: with the client area at x 100, an uncovered strip
    // starting at 120 becomes 20.
    RECT local = offsetRect(i, -c.left, -c.top);
    invalidateLocked(*w, &local, true);
  });
}

// Takes a window and its children out of every table. Pending sends to them are
// answered with 0 and their timers stop.
void removeWindowLocked(HWND hwnd) {
  auto& s = state();
  Window* w = findLocked(hwnd);
  if (!w) return;
  // Copied because each child's removal erases it from this very list. Children go first, while
  // their parent can still be found by siblingsLocked.
  std::vector<HWND> children = w->children;
  for (HWND c : children) removeWindowLocked(c);
  w = findLocked(hwnd);
  if (!w) return;
  auto& sibs = siblingsLocked(*w);
  sibs.erase(std::remove(sibs.begin(), sibs.end(), hwnd), sibs.end());
  if (s.capture == hwnd) s.capture = 0;
  if (s.foreground == hwnd) s.foreground = 0;
  for (auto& [t, q] : s.queues) {
    if (q->focus == hwnd) q->focus = 0;
    if (q->active == hwnd) q->active = 0;
    q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(), [&](const Timer& tm) { return tm.hwnd == hwnd; }),
                    q->timers.end());
    // Every queue is searched, and the answer is set before the sender is woken, so that it finds
    // its message done.
    for (auto it = q->sent.begin(); it != q->sent.end();) {
      if ((*it)->hwnd == hwnd) {
        (*it)->done = true;
        (*it)->result = 0;
        if ((*it)->sender) wakeLocked(*(*it)->sender);
        it = q->sent.erase(it);
      } else {
        ++it;
      }
    }
  }
  s.windows.forEach([&](WindowHandle, const std::unique_ptr<Window>& other) {
    if (other->owner == hwnd) other->owner = 0;
  });
  // The class count must drop before the table entry goes, since removing that frees the window w
  // points to.
  if (w->cls) --w->cls->windows;
  s.windows.remove(WindowHandle::fromValue(hwnd));
  ++s.layoutSerial;
}

LRESULT callProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The procedure is copied under the lock and called after the guard's scope ends; std::mutex
  // isn't recursive, so a procedure calling back would otherwise block on it.
  LONG proc;
  {
    std::lock_guard<std::mutex> guard(state().lock);
    Window* w = findLocked(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return CallWindowProcW(proc, hwnd, msg, wParam, lParam);
}

}  // namespace platform::ui::detail
