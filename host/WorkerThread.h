// The base of the runtime's threads: Start runs the virtual Run on a new thread;
// IsRunning is true until Run has returned.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

class WorkerThread {
 public:
  virtual ~WorkerThread();

  // Nothing when running; else clears the stop event and starts the thread.
  int start();
  // Sets the stop event and waits at most the stop timeout (-1: no limit) for Run
  // to end. A thread that does not end is left to the end of the process (the
  // host cannot kill a thread safely) and Stop gives false.
  bool stop();
  // The same with a limit of its own (-1: none).
  bool stopWithin(int timeoutMs);
  bool isRunning() const { return running_.load(); }

  // Told on the thread after Run has returned and IsRunning has turned false, so
  // whoever acts on it sees the thread as ended. Set before Start.
  std::function<void()> onEnded;

 protected:
  explicit WorkerThread(int stopTimeoutMs = -1) : stopTimeoutMs_(stopTimeoutMs) {}
  virtual int run() { return 0; }

 private:
  int stopTimeoutMs_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stopEvent_{false};
  std::mutex mutex_;
  std::condition_variable ended_;
  std::thread thread_;
};

}  // namespace host
