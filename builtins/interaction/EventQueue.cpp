/*
 * Keeps the ring of input records and lets producers end the applet thread's wait. queue stores a
 * record and then wakes a message wait, while character and penUp first offer their input to a
 * matching wait and store it in the ring otherwise. Methods ending in Locked expect the caller to
 * hold lock_, which is not recursive.
 */
#include "builtins/interaction/EventQueue.h"

namespace interaction {

void EventQueue::pushLocked(const EventRecord& record) {
  // Equal indices mean either empty or full, and count_ tells which: after nine pushes from empty
  // both indices are 0 and count_ is 9.
  if (count_ != 0 && writeIndex_ == readIndex_) return;  // full
  ring_[writeIndex_] = record;
  writeIndex_ = advance(writeIndex_);
  ++count_;
}

void EventQueue::push(const EventRecord& record) {
  std::lock_guard<std::mutex> guard(lock_);
  pushLocked(record);
}

bool EventQueue::pop(EventRecord& out) {
  std::lock_guard<std::mutex> guard(lock_);
  if (count_ == 0) {
    out.message = uint32_t(-1);
    return false;
  }
  out = ring_[readIndex_];
  readIndex_ = advance(readIndex_);
  --count_;
  return true;
}

int EventQueue::count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return count_;
}

void EventQueue::reset() {
  std::lock_guard<std::mutex> guard(lock_);
  writeIndex_ = readIndex_ = count_ = 0;
}

WaitKind EventQueue::waiting() const {
  std::lock_guard<std::mutex> guard(lock_);
  return waiting_;
}

void EventQueue::wakeLocked(WaitKind kind) {
  // Set even when nobody waits, so the next wait of this kind ends at once.
  signalled_[size_t(kind)] = true;
  if (waiting_ != kind) return;
  // Lowered here rather than by the woken thread, so a second character arriving before that
  // thread runs is queued and does not overwrite the first.
  waiting_ = WaitKind::none;
  if (observer_) observer_->inputQueued();
  woken_.notify_all();
}

void EventQueue::wake(WaitKind kind) {
  std::lock_guard<std::mutex> guard(lock_);
  wakeLocked(kind);
}

void EventQueue::queue(const EventRecord& record) {
  std::lock_guard<std::mutex> guard(lock_);
  pushLocked(record);
  if (waiting_ == WaitKind::message) wakeLocked(WaitKind::message);
}

void EventQueue::character(const EventRecord& record, uint16_t focusId) {
  last_.item.store(focusId);
  std::lock_guard<std::mutex> guard(lock_);
  if (waiting_ == WaitKind::character) {
    last_.key.store(uint16_t(record.wParam));
    wakeLocked(WaitKind::character);
    return;
  }
  pushLocked(record);
  if (waiting_ == WaitKind::message) wakeLocked(WaitKind::message);
}

void EventQueue::penUp(const EventRecord& record) {
  std::lock_guard<std::mutex> guard(lock_);
  if (waiting_ == WaitKind::pen) {
    last_.penX.store(int16_t(record.lParam & 0xFFFF));
    last_.penY.store(int16_t((uint32_t(record.lParam) >> 16) & 0xFFFF));
    wakeLocked(WaitKind::pen);
    return;
  }
  pushLocked(record);
  if (waiting_ == WaitKind::message) wakeLocked(WaitKind::message);
}

void EventQueue::waitFor(WaitKind kind) {
  bool& signalled = signalled_[size_t(kind)];
  std::unique_lock<std::mutex> guard(lock_);
  if (kind == WaitKind::message && count_ != 0) return;
  waiting_ = kind;
  // A signal left by a wake with nobody waiting ends this wait at once: it never
  // blocks, so it is not announced.
  const bool blocks = !signalled;
  if (blocks && observer_) observer_->waiting(kind);
  if (waitHook_) {
    guard.unlock();
    waitHook_(kind);
    guard.lock();
  }
  // The predicate covers spurious wake-ups and a signal set before this line, even while the hook
  // ran unlocked.
  woken_.wait(guard, [&] { return signalled; });
  signalled = false;
  // Needed for a leftover signal, where no producer lowered the wait.
  waiting_ = WaitKind::none;
  if (blocks && observer_) observer_->waiting(WaitKind::none);
}

}  // namespace interaction
