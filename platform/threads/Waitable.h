// Objects a thread can wait for (events, threads) and the device's wait calls.
#pragma once

#include <functional>
#include <vector>

#include "platform/DeviceTypes.h"
#include "platform/threads/ThreadConstants.h"

namespace platform::threads {

class Waitable {
 public:
  virtual ~Waitable() = default;

 protected:
  friend DWORD WaitForMultipleObjects(const std::vector<Waitable*>& objects, bool waitAll, DWORD ms);
  // Both are called with the process-wide wait lock held.
  virtual bool signaledLocked() const = 0;
  virtual void consumeLocked() = 0;  // an auto-reset event clears itself here
  // Wakes every waiter so it can look again; call after a change to the signal state.
  static void notifyAll();
  static void withLock(const std::function<void()>& change);
};

// WAIT_OBJECT_0 + index of the object that ended the wait (the first when all were
// asked for), WAIT_TIMEOUT, or WAIT_FAILED for an empty or oversized list.
DWORD WaitForMultipleObjects(const std::vector<Waitable*>& objects, bool waitAll, DWORD ms);
inline DWORD WaitForSingleObject(Waitable& object, DWORD ms) {
  return WaitForMultipleObjects({&object}, false, ms);
}

}  // namespace platform::threads
