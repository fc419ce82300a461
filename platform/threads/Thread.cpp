/*
 * Runs a body on a host thread and publishes its end through the process-wide wait lock, so
 * waiters see the exit code change. The constructor returns only after the new thread has reported
 * its id. Object and running body share one state block, which lets an abandoned body outlive the
 * object.
 */
#include "platform/threads/Thread.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/threads/WaitLock.h"

namespace platform::threads {

struct Thread::Shared {
  DWORD id = 0;
  DWORD exitCode = STILL_ACTIVE;
  int priority = THREAD_PRIORITY_NORMAL;
  bool abandoned = false;
  std::thread thread;
};

namespace {

std::atomic<DWORD> nextThreadId{0x100};
thread_local DWORD currentThreadId = 0;

}  // namespace

DWORD GetCurrentThreadId() {
  // Zero means no id yet. Ids are handed out on first request in steps of 4: 0x100, 0x104 and so
  // on, also to threads not started by this class.
  if (currentThreadId == 0) currentThreadId = nextThreadId.fetch_add(4);
  return currentThreadId;
}

void Sleep(DWORD ms) {
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Thread::Thread(Body body, int priority) : shared_(std::make_shared<Shared>()) {
  shared_->priority = priority;
  std::mutex started;
  std::unique_lock<std::mutex> hold(started);
  // The body holds its own reference to the shared state, so an abandoned thread
  // never touches freed memory when it finally ends.
  std::shared_ptr<Shared> shared = shared_;
  DWORD assignedId = 0;
  std::condition_variable ready;
  shared_->thread = std::thread([shared, body = std::move(body), &assignedId, &ready, &started]() mutable {
    {
      // Notified under the lock: the constructor's locals are gone once it is released.
      std::lock_guard<std::mutex> guard(started);
      assignedId = GetCurrentThreadId();
      ready.notify_one();
    }
    DWORD code = body ? body() : 0;
    std::lock_guard<std::mutex> guard(waitLock().mutex);
    // A body that returns STILL_ACTIVE (259) is recorded as 0, or it would seem to run forever.
    // After an abandon the code given there stands.
    if (!shared->abandoned) shared->exitCode = code == STILL_ACTIVE ? 0 : code;
    waitLock().cv.notify_all();
  });
  // Waiting releases started, which the new thread needs before it can report. The predicate
  // covers spurious wake-ups.
  ready.wait(hold, [&] { return assignedId != 0; });
  std::lock_guard<std::mutex> guard(waitLock().mutex);
  shared_->id = assignedId;
}

Thread::~Thread() {
  bool abandoned;
  {
    // Released before the join below: the ending body takes this same lock, and joining while
    // holding it would deadlock.
    std::lock_guard<std::mutex> guard(waitLock().mutex);
    abandoned = shared_->abandoned;
  }
  if (!shared_->thread.joinable()) return;
  // A thread cannot join itself, so it detaches when its own body destroys the object.
  if (abandoned || shared_->thread.get_id() == std::this_thread::get_id())
    shared_->thread.detach();
  else
    shared_->thread.join();
}

DWORD Thread::id() const {
  std::lock_guard<std::mutex> guard(waitLock().mutex);
  return shared_->id;
}

DWORD Thread::exitCode() const {
  std::lock_guard<std::mutex> guard(waitLock().mutex);
  return shared_->exitCode;
}

int Thread::priority() const {
  std::lock_guard<std::mutex> guard(waitLock().mutex);
  return shared_->priority;
}

bool Thread::setPriority(int priority) {
  if (priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) return false;
  withLock([&] { shared_->priority = priority; });
  return true;
}

void Thread::abandon(DWORD code) {
  withLock([&] {
    // A thread that has already ended keeps its real exit code.
    if (shared_->exitCode != STILL_ACTIVE) return;
    shared_->abandoned = true;
    shared_->exitCode = code;
  });
}

bool Thread::signaledLocked() const { return shared_->exitCode != STILL_ACTIVE; }

}  // namespace platform::threads
