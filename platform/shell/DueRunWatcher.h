// While a runtime process runs, it starts the scheduled programs of its device
// that fall due: a thread looks at the schedule now and then.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/shell/RunSchedule.h"

namespace platform::shell {

class DueRunWatcher {
 public:
  using Now = std::function<clock::SYSTEMTIME()>;
  using Start = std::function<void(std::u16string_view program)>;

  DueRunWatcher(RunSchedule& schedule, Now now, Start start,
                std::chrono::milliseconds period = std::chrono::seconds(2));
  ~DueRunWatcher();
  // Looks at once (before it returns, so what is due when the process starts
  // starts even if the process ends soon), then every period until stop().
  void start();
  void stop();

 private:
  void run();

  RunSchedule& schedule_;
  Now now_;
  Start start_;
  std::chrono::milliseconds period_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform::shell
