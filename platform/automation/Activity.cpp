/*
 * Keeps a small record of the applet's state under one mutex: reports from the applet and host set
 * flags, and questions are computed from them on demand. Reports that can change idleness or
 * ending also wake the condition variable, so the timed waits test their predicate again.
 */
#include "platform/automation/Activity.h"

#include <chrono>

namespace platform::automation {

void Activity::appletStarted() {
  std::lock_guard lock(mutex_);
  started_ = true;
  ended_ = false;
  waiting_ = false;
  endRequested_ = false;
  changed_.notify_all();
}

void Activity::appletEnded() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

void Activity::waiting(bool on, bool byTimers) {
  std::lock_guard lock(mutex_);
  waiting_ = on;
  byTimers_ = on && byTimers;
  // A new wait starts with no input against it; inputQueued() sets the flag again, which makes a
  // waiting applet busy.
  if (on) inputSinceWait_ = false;
  changed_.notify_all();
}

void Activity::inputQueued() {
  std::lock_guard lock(mutex_);
  inputSinceWait_ = true;
  changed_.notify_all();
}

void Activity::endRequested() {
  std::lock_guard lock(mutex_);
  // Wakes nobody, since neither timed wait looks at this flag.
  endRequested_ = true;
}

bool Activity::endWasRequested() const {
  std::lock_guard lock(mutex_);
  return endRequested_;
}

void Activity::modalOpened() {
  std::lock_guard lock(mutex_);
  ++modals_;
  changed_.notify_all();
}

void Activity::modalClosed() {
  std::lock_guard lock(mutex_);
  if (modals_ > 0) --modals_;
  changed_.notify_all();
}

// Without an applet (launcher, demo) only the host thread works, and the driver
// has flushed it before it asks.
bool Activity::idleLocked() const {
  // These cases come first because waiting_ says nothing useful without a running applet or under
  // a box.
  if (!started_ || ended_ || modals_ > 0) return true;
  return waiting_ && !inputSinceWait_;
}

bool Activity::idle() const {
  std::lock_guard lock(mutex_);
  return idleLocked();
}

bool Activity::waitsOnlyForScript(bool timersRunning) const {
  std::lock_guard lock(mutex_);
  // Unlike idle(), an ended applet or open box gives false. With byTimers_ set, a running timer or
  // port wait does too.
  return started_ && !ended_ && modals_ == 0 && waiting_ && !inputSinceWait_ &&
         !(byTimers_ && (timersRunning || portWaiting_));
}

void Activity::portWaiting(bool on) {
  std::lock_guard lock(mutex_);
  portWaiting_ = on;
}

bool Activity::ended() const {
  std::lock_guard lock(mutex_);
  return ended_ || !started_;
}

bool Activity::waitIdle(int ms) const {
  std::unique_lock lock(mutex_);
  // The predicate is tested before sleeping, so 0 ms just reads the present state.
  return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return idleLocked(); });
}

bool Activity::waitEnded(int ms) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return ended_ || !started_; });
}

Activity& activity() {
  static Activity instance;
  return instance;
}

}  // namespace platform::automation
