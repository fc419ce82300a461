// For the load-and-run fuzz targets: asks the current run to stop, again and again,
// once it has used its time. A machine's loop clears the flag when it starts, and an
// exit function runs a second loop, so one request is not enough.
#pragma once

#include <chrono>
#include <mutex>
#include <thread>

namespace fuzz {

template <typename Machine>
class Watchdog {
 public:
  static constexpr auto kBudget = std::chrono::milliseconds(10);

  Watchdog() : thread_([this] { watch(); }) { thread_.detach(); }

  void begin(Machine* m) {
    std::lock_guard lock(mutex_);
    machine_ = m;
    started_ = std::chrono::steady_clock::now();
  }
  void end() {
    std::lock_guard lock(mutex_);
    machine_ = nullptr;
  }

 private:
  void watch() {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::lock_guard lock(mutex_);
      if (machine_ && std::chrono::steady_clock::now() - started_ > kBudget) machine_->requestStop();
    }
  }

  std::mutex mutex_;
  Machine* machine_ = nullptr;
  std::chrono::steady_clock::time_point started_;
  std::thread thread_;
};

}  // namespace fuzz
