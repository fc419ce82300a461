// The one lock and wake-up under which every wait of the process looks at its objects.
// Waits are short and rare enough on this device that one lock serves them all, and
// it makes waiting for several objects at once simple and race-free.
#pragma once

#include <condition_variable>
#include <mutex>

namespace platform::threads {

struct WaitLock {
  std::mutex mutex;
  std::condition_variable cv;
};

WaitLock& waitLock();

}  // namespace platform::threads
