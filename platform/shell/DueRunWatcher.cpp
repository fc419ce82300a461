/*
 * Looks for due runs once on the caller's thread, then from a worker thread after each period
 * until stop() wakes and joins it.
 */
#include "platform/shell/DueRunWatcher.h"

namespace platform::shell {

DueRunWatcher::DueRunWatcher(RunSchedule& schedule, Now now, Start start, std::chrono::milliseconds period)
    : schedule_(schedule), now_(std::move(now)), start_(std::move(start)), period_(period) {}

DueRunWatcher::~DueRunWatcher() { stop(); }

void DueRunWatcher::start() {
  if (thread_.joinable()) return;
  startDueRuns(schedule_, now_(), start_);
  thread_ = std::thread([this] { run(); });
}

void DueRunWatcher::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DueRunWatcher::run() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, period_, [this] { return stopping_; })) {
    // The mutex is free during the look, so stop() can set stopping_ meanwhile; its join still
    // waits for the look to end.
    lock.unlock();
    startDueRuns(schedule_, now_(), start_);
    lock.lock();
  }
}

}  // namespace platform::shell
