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

void EventQueue::push(const EventRecord& record) {
  std::lock_guard<std::mutex> guard(lock_);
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
  push(record);
  wakeMessageIfWaiting();
}

void EventQueue::character(const EventRecord& record, uint16_t focusId) {
  last_.item.store(focusId);
  if (waitingForChar_.load()) {
    last_.key.store(uint16_t(record.wParam));
    charSignal_.set();
  } else {
    push(record);
  }
  wakeMessageIfWaiting();
}

void EventQueue::penUp(const EventRecord& record) {
  if (waitingForPen_.load()) {
    last_.penX.store(int16_t(record.lParam & 0xFFFF));
    last_.penY.store(int16_t((uint32_t(record.lParam) >> 16) & 0xFFFF));
    penSignal_.set();
  } else {
    push(record);
  }
  wakeMessageIfWaiting();
}

void EventQueue::waitForMessage() {
  waitingForMessage_.store(true);
  if (count() == 0) messageSignal_.wait();
  waitingForMessage_.store(false);
}

void EventQueue::waitForCharacter() {
  waitingForChar_.store(true);
  charSignal_.wait();
  waitingForChar_.store(false);
}

void EventQueue::waitForPen() {
  waitingForPen_.store(true);
  penSignal_.wait();
  waitingForPen_.store(false);
}

}  // namespace interaction
