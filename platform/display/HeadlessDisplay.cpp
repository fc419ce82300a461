/*
 * Serves as a display without a window: posted events wait in a queue until pumpInput hands them
 * to the sink, and pixels are copied only when frame is called. One mutex guards the queue and the
 * wake flag, and either of them ends a wait.
 */
#include "platform/display/HeadlessDisplay.h"

#include <chrono>

#include "platform/display/ScreenCopy.h"

namespace platform::display {

void HeadlessDisplay::present() {
  gdi::readScreen([&](const gdi::Bitmap& screen, const std::vector<RECT>&) {
    width_ = screen.width();
    height_ = screen.height();
  });
}

// The reference is to a member buffer that the next call overwrites.
const std::vector<uint32_t>& HeadlessDisplay::frame() {
  gdi::viewScreen([&](const gdi::Bitmap& screen) {
    frame_.resize(size_t(screen.width()) * screen.height());
    copyToXrgb(screen, {0, 0, screen.width(), screen.height()}, frame_.data(), screen.width());
  });
  return frame_;
}

void HeadlessDisplay::post(const InputEvent& event) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(event);
  }
  arrived_.notify_all();
}

void HeadlessDisplay::post(const std::vector<InputEvent>& events) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.insert(queue_.end(), events.begin(), events.end());
  }
  arrived_.notify_all();
}

void HeadlessDisplay::wake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The flag keeps a wake that comes while nobody waits, so the next pumpInput does not block.
    woken_ = true;
  }
  arrived_.notify_all();
}

void HeadlessDisplay::pumpInput(InputSink& sink, int timeoutMs) {
  std::deque<InputEvent> events;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    auto ready = [&] { return woken_ || !queue_.empty(); };
    if (timeoutMs < 0)
      arrived_.wait(lock, ready);
    else if (timeoutMs > 0)
      arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    // Cleared whatever ended the wait, so several wakes before one pump count once.
    woken_ = false;
    events.swap(queue_);
  }
  // Delivered outside the lock: the sink may post more input.
  for (const InputEvent& e : events) deliver(e, sink);
}

}  // namespace platform::display
