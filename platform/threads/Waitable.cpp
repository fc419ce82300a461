/*
 * Makes waiters sleep on one shared condition variable and recheck their own objects after each
 * wake-up. Changes made through withLock happen under the same mutex as those checks, so no
 * wake-up falls between a check and the sleep.
 */
#include "platform/threads/Waitable.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/threads/WaitLock.h"

namespace platform::threads {

WaitLock& waitLock() {
  static WaitLock* lock = new WaitLock;  // never destroyed: detached threads may still wait at exit
  return *lock;
}

void Waitable::notifyAll() { waitLock().cv.notify_all(); }

void Waitable::withLock(const std::function<void()>& change) {
  {
    std::lock_guard<std::mutex> guard(waitLock().mutex);
    // Must not take the wait lock itself; the mutex is not recursive.
    change();
  }
  notifyAll();
}

DWORD WaitForMultipleObjects(const std::vector<Waitable*>& objects, bool waitAll, DWORD ms) {
  if (objects.empty() || objects.size() > MAXIMUM_WAIT_OBJECTS) return WAIT_FAILED;
  for (Waitable* w : objects)
    if (!w) return WAIT_FAILED;
  auto& wl = waitLock();
  std::unique_lock<std::mutex> lock(wl.mutex);
  auto ready = [&]() -> int {
    if (waitAll) {
      // All are checked before any is consumed, so an incomplete set leaves auto-reset events
      // signalled.
      for (Waitable* w : objects)
        if (!w->signaledLocked()) return -1;
      for (Waitable* w : objects) w->consumeLocked();
      return 0;
    }
    for (size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->signaledLocked()) {
        objects[i]->consumeLocked();
        return int(i);
      }
    }
    return -1;
  };
  int index = ready();
  if (index < 0 && ms != 0) {
    // A fixed deadline keeps unrelated wake-ups from lengthening the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while ((index = ready()) < 0) {
      if (ms == INFINITE) {
        wl.cv.wait(lock);
      } else if (wl.cv.wait_until(lock, deadline) == std::cv_status::timeout) {
        // One last look, as a signal may have arrived together with the time-out.
        index = ready();
        break;
      }
    }
  }
  return index < 0 ? WAIT_TIMEOUT : WAIT_OBJECT_0 + DWORD(index);
}

}  // namespace platform::threads
