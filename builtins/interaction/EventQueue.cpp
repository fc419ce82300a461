#include "builtins/interaction/EventQueue.h"

namespace interaction {

void AutoResetEvent::set() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    signalled_ = true;
  }
  cv_.notify_one();
}

void AutoResetEvent::wait() {
  std::unique_lock<std::mutex> guard(mutex_);
  cv_.wait(guard, [this] { return signalled_; });
  signalled_ = false;
}

void EventQueue::noteInput() {
  std::lock_guard<std::mutex> guard(lock_);
  if (observer_) observer_->inputQueued();
}

void EventQueue::noteWaiting(bool on) {
  std::lock_guard<std::mutex> guard(lock_);
  if (observer_) observer_->waiting(on);
}

void EventQueue::pushRecord(const EventRecord& record, bool input) {
  std::lock_guard<std::mutex> guard(lock_);
  if (input && observer_) observer_->inputQueued();
  if (count_ != 0 && writeIndex_ == readIndex_) return;  // full
  ring_[writeIndex_] = record;
  writeIndex_ = advance(writeIndex_);
  ++count_;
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

void EventQueue::queue(const EventRecord& record) {
  pushRecord(record, true);
  wakeMessageIfWaiting();
}

void EventQueue::character(const EventRecord& record, uint16_t focusId) {
  last_.item.store(focusId);
  if (waitingForChar_.load()) {
    last_.key.store(uint16_t(record.wParam));
    noteInput();
    charSignal_.set();
  } else {
    pushRecord(record, true);
  }
  wakeMessageIfWaiting();
}

void EventQueue::penUp(const EventRecord& record) {
  if (waitingForPen_.load()) {
    last_.penX.store(int16_t(record.lParam & 0xFFFF));
    last_.penY.store(int16_t((uint32_t(record.lParam) >> 16) & 0xFFFF));
    noteInput();
    penSignal_.set();
  } else {
    pushRecord(record, true);
  }
  wakeMessageIfWaiting();
}

void EventQueue::waitForMessage() {
  waitingForMessage_.store(true);
  bool empty;
  {
    std::lock_guard<std::mutex> guard(lock_);
    empty = count_ == 0;
    if (empty && observer_) observer_->waiting(true);
  }
  if (empty) {
    messageSignal_.wait();
    noteWaiting(false);
  }
  waitingForMessage_.store(false);
}

void EventQueue::waitForCharacter() {
  noteWaiting(true);  // before the flag: a character from now on counts as input
  waitingForChar_.store(true);
  charSignal_.wait();
  noteWaiting(false);
  waitingForChar_.store(false);
}

void EventQueue::waitForPen() {
  noteWaiting(true);
  waitingForPen_.store(true);
  penSignal_.wait();
  noteWaiting(false);
  waitingForPen_.store(false);
}

}  // namespace interaction
