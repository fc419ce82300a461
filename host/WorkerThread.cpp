/*
 * Runs run() on a thread of its own and stops it by request: stopWithin sets stopEvent_, then
 * waits for running_ to fall.
 */
#include "host/WorkerThread.h"

#include <chrono>

namespace host {

WorkerThread::~WorkerThread() {
  // A thread still running at destruction belongs to the end of the process.
  if (thread_.joinable()) {
    if (running_.load()) thread_.detach();
    else thread_.join();
  }
}

int WorkerThread::start() {
  if (isRunning()) return 0;
  // A finished thread stays joinable, and assigning over a joinable std::thread would end the
  // process.
  if (thread_.joinable()) thread_.join();
  stopEvent_.store(false);
  running_.store(true);
  thread_ = std::thread([this] {
    run();
    {
      // Changed under the mutex, so a waiter cannot miss the wake-up between its check and its
      // sleep.
      std::lock_guard<std::mutex> guard(mutex_);
      running_.store(false);
      ended_.notify_all();
    }
    if (onEnded) onEnded();
  });
  return 0;
}

bool WorkerThread::stop() { return stopWithin(stopTimeoutMs_); }

bool WorkerThread::stopWithin(int timeoutMs) {
  if (!isRunning()) {
    if (thread_.joinable()) thread_.join();
    return true;
  }
  stopEvent_.store(true);
  std::unique_lock<std::mutex> guard(mutex_);
  auto ended = [this] { return !running_.load(); };
  // A negative timeout waits without limit.
  if (timeoutMs < 0) {
    ended_.wait(guard, ended);
  } else if (!ended_.wait_for(guard, std::chrono::milliseconds(timeoutMs), ended)) {
    guard.unlock();
    thread_.detach();
    return false;
  }
  guard.unlock();
  if (thread_.joinable()) thread_.join();  // not when an earlier stop left it
  return true;
}

}  // namespace host
