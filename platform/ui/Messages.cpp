// Message queues, sending across threads, retrieval and timers.
#include "platform/ui/Messages.h"

#include <algorithm>
#include <thread>

#include "platform/threads/ErrorCodes.h"
#include "platform/threads/LastError.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/Rects.h"
#include "platform/ui/Window.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/detail/State.h"

namespace platform::ui {

using namespace detail;
using threads::SetLastError;

namespace {

using UniqueLock = std::unique_lock<std::mutex>;

// How long a thread watches its queue before it goes to sleep. A thread that sends
// to another and waits for the answer and the thread that answers hand messages back
// and forth many times in a row (the console takes two sends a line), and falling
// asleep and being woken each time costs far more than the work itself.
constexpr auto kWatch = std::chrono::microseconds(50);

void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Watches the thread's queue without the lock for a moment; true when it was woken
// meanwhile (and so has something to look at).
bool watchForWake(ThreadQueue& q, UniqueLock& lock) {
  static const bool worthIt = std::thread::hardware_concurrency() > 1;  // another core can answer
  if (!worthIt) return false;
  uint32_t seen = q.arrivals.load(std::memory_order_relaxed);
  lock.unlock();
  auto until = Clock::now() + kWatch;
  for (unsigned i = 1; q.arrivals.load(std::memory_order_acquire) == seen; ++i) {
    if (i % 64 == 0 && Clock::now() >= until) break;
    // After a short spin, give the core away: on a busy machine the thread that
    // would answer may be waiting for one.
    if (i < 256)
      cpuRelax();
    else
      std::this_thread::yield();
  }
  // The waker may still hold the lock for a moment; sleeping on it would undo the gain.
  for (unsigned i = 0; i < 4096 && !lock.try_lock(); ++i) cpuRelax();
  if (!lock.owns_lock()) lock.lock();
  // Under the lock again: a wake-up just after the last look counts too.
  return q.arrivals.load(std::memory_order_relaxed) != seen;
}

void handleSent(const std::shared_ptr<SentMessage>& sm, UniqueLock& lock) {
  lock.unlock();
  LRESULT result = callProc(sm->hwnd, sm->message, sm->wParam, sm->lParam);
  lock.lock();
  sm->result = result;
  sm->done = true;
  if (sm->sender) wakeLocked(*sm->sender);
}

// Handles the messages other threads have sent to this thread's windows; true when
// there were any.
bool serviceSent(ThreadQueue& q, UniqueLock& lock) {
  bool any = false;
  while (!q.sent.empty()) {
    auto sm = q.sent.front();
    q.sent.pop_front();
    handleSent(sm, lock);
    any = true;
  }
  return any;
}

bool matches(const MSG& m, HWND filter, UINT minFilter, UINT maxFilter) {
  if (filter && m.hwnd != filter && !isDescendantLocked(filter, m.hwnd)) return false;
  if (minFilter == 0 && maxFilter == 0) return true;
  return m.message >= minFilter && m.message <= maxFilter;
}

Window* paintCandidateLocked(const std::vector<HWND>& list, DWORD thread, HWND filter) {
  for (HWND h : list) {
    Window* w = findLocked(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (w->thread == thread && !IsRectEmpty(w->update) && (!filter || isDescendantLocked(filter, h))) return w;
    if (Window* c = paintCandidateLocked(w->children, thread, filter)) return c;
  }
  return nullptr;
}

MSG makeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = tickNow();
  return m;
}

// How often a thread that never runs out of messages still takes its pump's input
// and shows the screen: the display's frame rate.
constexpr auto kBusyPumpInterval = std::chrono::milliseconds(16);

// Runs the thread's pump without the lock; false when it has none or is in it now.
bool pumpLocked(ThreadQueue& q, UniqueLock& lock, int timeoutMs) {
  if (!q.pump || q.pumping) return false;
  MessagePump* pump = q.pump;
  q.pumping = true;
  lock.unlock();
  pump->pump(timeoutMs);
  lock.lock();
  q.pumping = false;
  q.nextBusyPump = Clock::now() + kBusyPumpInterval;
  return true;
}

// Milliseconds until `due`, rounded up; -1 for never.
int msUntil(Clock::time_point due, Clock::time_point now) {
  if (due == Clock::time_point::max()) return -1;
  if (due <= now) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
  return ms > 0x7FFFFFFF ? 0x7FFFFFFF : int(ms);
}

// The core of GetMessageW, PeekMessageW and WaitMessage. With `wait` false it looks
// once; with `take` false it leaves the message in the queue.
bool nextMessage(MSG* out, HWND filter, UINT minFilter, UINT maxFilter, bool take, bool wait, bool peekOnly) {
  auto& s = state();
  UniqueLock lock(s.lock);
  auto q = currentQueue();
  if (wait && q->pump && Clock::now() >= q->nextBusyPump) pumpLocked(*q, lock, 0);
  for (;;) {
    serviceSent(*q, lock);
    for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
      if (!matches(*it, filter, minFilter, maxFilter)) continue;
      if (out) *out = *it;
      if (take) {
        noteKeyTaken(it->message, it->wParam);
        q->posted.erase(it);
      }
      return true;
    }
    if (q->quit && !filter) {
      if (out) *out = makeMsg(0, WM_QUIT, WPARAM(q->quitCode), 0);
      if (take) q->quit = false;
      return true;
    }
    bool paintInRange = (minFilter == 0 && maxFilter == 0) || (WM_PAINT >= minFilter && WM_PAINT <= maxFilter);
    if (paintInRange)
      if (Window* w = paintCandidateLocked(s.topLevel, q->thread, filter)) {
        if (out) *out = makeMsg(w->handle, WM_PAINT, 0, 0);
        return true;
      }
    auto now = Clock::now();
    bool timerInRange = (minFilter == 0 && maxFilter == 0) || (WM_TIMER >= minFilter && WM_TIMER <= maxFilter);
    Clock::time_point nextDue = Clock::time_point::max();
    for (Timer& t : q->timers) {
      if (filter && t.hwnd != filter) continue;
      if (timerInRange && t.due <= now) {
        if (out) *out = makeMsg(t.hwnd, WM_TIMER, t.id, 0);
        // Ticks missed while the thread was busy collapse into this one.
        if (take) t.due = now + std::chrono::milliseconds(t.interval);
        return true;
      }
      nextDue = std::min(nextDue, t.due);
    }
    if (peekOnly || !wait) return false;
    if (!q->sent.empty()) continue;
    if (watchForWake(*q, lock)) continue;
    if (pumpLocked(*q, lock, msUntil(nextDue, now))) continue;
    if (nextDue == Clock::time_point::max())
      q->cv.wait(lock);
    else
      q->cv.wait_until(lock, nextDue);
  }
}

}  // namespace

namespace detail {

bool postLocked(HWND hwnd, DWORD thread, const MSG& msg, bool front) {
  if (hwnd) {
    Window* w = findLocked(hwnd);
    if (!w) return false;
    thread = w->thread;
  }
  auto q = queueLocked(thread);
  if (!q || !q->alive) return false;
  if (front)
    q->posted.push_front(msg);
  else
    q->posted.push_back(msg);
  wakeLocked(*q);
  return true;
}

}  // namespace detail

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& s = state();
  UniqueLock lock(s.lock);
  Window* w = findLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (w->thread == currentThread()) {
    LONG proc = w->proc;
    lock.unlock();
    return CallWindowProcW(proc, hwnd, msg, wParam, lParam);
  }
  auto target = queueLocked(w->thread);
  if (!target || !target->alive) return 0;
  auto me = currentQueue();
  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = hwnd;
  sm->message = msg;
  sm->wParam = wParam;
  sm->lParam = lParam;
  sm->sender = me;
  target->sent.push_back(sm);
  wakeLocked(*target);
  while (!sm->done) {
    if (serviceSent(*me, lock)) continue;
    if (watchForWake(*me, lock)) continue;
    me->cv.wait(lock);
  }
  return sm->result;
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  DWORD thread = 0;
  if (!hwnd) thread = currentQueue()->thread;
  if (!postLocked(hwnd, thread, makeMsg(hwnd, msg, wParam, lParam))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return 1;
}

BOOL PostThreadMessageW(DWORD thread, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> guard(state().lock);
  if (!postLocked(0, thread, makeMsg(0, msg, wParam, lParam))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return 1;
}

void PostQuitMessage(int exitCode) {
  std::lock_guard<std::mutex> guard(state().lock);
  auto q = currentQueue();
  q->quit = true;
  q->quitCode = exitCode;
  wakeLocked(*q);
}

void setMessagePump(MessagePump* pump) {
  std::lock_guard<std::mutex> guard(state().lock);
  currentQueue()->pump = pump;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT minFilter, UINT maxFilter) {
  if (!msg) return -1;
  if (hwnd && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  nextMessage(msg, hwnd, minFilter, maxFilter, true, true, false);
  return msg->message == WM_QUIT ? 0 : 1;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT minFilter, UINT maxFilter, UINT removeFlags) {
  return nextMessage(msg, hwnd, minFilter, maxFilter, removeFlags & PM_REMOVE, false, false) ? 1 : 0;
}

BOOL WaitMessage() {
  nextMessage(nullptr, 0, 0, 0, false, true, false);
  return 1;
}

DWORD GetQueueStatus(UINT flags) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  auto q = currentQueue();
  UINT bits = 0;
  if (!q->sent.empty()) bits |= QS_SENDMESSAGE;
  for (const MSG& m : q->posted) {
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) bits |= QS_KEY;
    else if (m.message == WM_MOUSEMOVE) bits |= QS_MOUSEMOVE;
    else if (m.message > WM_MOUSEMOVE && m.message <= WM_MOUSELAST) bits |= QS_MOUSEBUTTON;
    else bits |= QS_POSTMESSAGE;
  }
  if (paintCandidateLocked(s.topLevel, q->thread, 0)) bits |= QS_PAINT;
  auto now = Clock::now();
  for (const Timer& t : q->timers)
    if (t.due <= now) bits |= QS_TIMER;
  bits &= flags;
  return DWORD(bits) | (DWORD(bits) << 16);
}

namespace {

// The character of a key as the device's own keyboard layout gives it.
char16_t characterOfKey(WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool caps = GetKeyState(VK_CAPITAL) & 1;
  if (vk >= 'A' && vk <= 'Z') return char16_t((shift != caps) ? vk : vk + 32);
  if (vk >= '0' && vk <= '9') {
    static const char16_t shifted[] = u")!@#$%^&*(";
    return shift ? shifted[vk - '0'] : char16_t(vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return char16_t(u'0' + (vk - VK_NUMPAD0));
  struct KeyChar {
    BYTE vk;
    char16_t plain, shifted;
  };
  static const KeyChar table[] = {
      {VK_SPACE, u' ', u' '},     {VK_RETURN, u'\r', u'\r'},   {VK_BACK, 8, 8},
      {VK_TAB, u'\t', u'\t'},     {VK_ESCAPE, 27, 27},         {VK_OEM_1, u';', u':'},
      {VK_OEM_PLUS, u'=', u'+'},  {VK_OEM_COMMA, u',', u'<'},  {VK_OEM_MINUS, u'-', u'_'},
      {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},     {VK_OEM_3, u'`', u'~'},
      {VK_OEM_4, u'[', u'{'},     {VK_OEM_5, u'\\', u'|'},     {VK_OEM_6, u']', u'}'},
      {VK_OEM_7, u'\'', u'"'},    {VK_MULTIPLY, u'*', u'*'},   {VK_ADD, u'+', u'+'},
      {VK_SUBTRACT, u'-', u'-'},  {VK_DECIMAL, u'.', u'.'},    {VK_DIVIDE, u'/', u'/'},
  };
  for (const KeyChar& k : table)
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  return 0;
}

}  // namespace

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return 0;
  if (msg->lParam & KF_TEXT_SEPARATE) return 0;
  char16_t ch = characterOfKey(msg->wParam);
  if (!ch) return 0;
  std::lock_guard<std::mutex> guard(state().lock);
  // Ahead of anything queued, so that the character comes before the key's release.
  MSG m = *msg;
  m.message = WM_CHAR;
  m.wParam = ch;
  return postLocked(msg->hwnd, currentQueue()->thread, m, true) ? 1 : 0;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  {
    std::lock_guard<std::mutex> guard(state().lock);
    Window* w = findLocked(msg->hwnd);
    if (!w || w->thread != currentThread()) return 0;
  }
  return callProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

namespace {

// The queue that holds the timers of `hwnd`, the calling thread's for none; null
// (ERROR_INVALID_WINDOW_HANDLE) for an unknown window.
std::shared_ptr<ThreadQueue> timerQueueLocked(HWND hwnd) {
  if (!hwnd) return currentQueue();
  Window* w = findLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return queueLocked(w->thread);
}

auto findTimer(ThreadQueue& q, HWND hwnd, UINT_PTR id) {
  return std::find_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, void* timerProc) {
  if (timerProc) {  // timer callbacks are not part of this device's interface
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  std::shared_ptr<ThreadQueue> q = timerQueueLocked(hwnd);
  if (!q) return 0;
  if (!hwnd) id = s.nextThreadTimer++;
  ms = std::max<UINT>(ms, 10);
  auto due = Clock::now() + std::chrono::milliseconds(ms);
  auto it = findTimer(*q, hwnd, id);
  if (it != q->timers.end()) {
    it->interval = ms;
    it->due = due;
  } else {
    q->timers.push_back(Timer{hwnd, id, ms, due});
  }
  wakeLocked(*q);
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  std::shared_ptr<ThreadQueue> q = timerQueueLocked(hwnd);
  if (!q) return 0;
  auto it = findTimer(*q, hwnd, id);
  if (it == q->timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  q->timers.erase(it);
  return 1;
}

bool hasTimers(HWND hwnd) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  Window* w = hwnd ? findLocked(hwnd) : nullptr;
  if (!w) return false;
  std::shared_ptr<ThreadQueue> q = queueLocked(w->thread);
  return q && std::any_of(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; });
}

}  // namespace platform::ui
