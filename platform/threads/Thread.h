// Threads as the device has them: an id, a priority, an exit code that reads
// STILL_ACTIVE while the body runs, and a wait for the end.
//
// The host cannot terminate a thread safely, so where the device would terminate one
// the thread is abandoned instead: observers see it as ended with the given exit code
// at once, and the body, which owns everything it captured, finishes on its own.
#pragma once

#include <functional>
#include <memory>

#include "platform/threads/Waitable.h"

namespace platform::threads {

class Thread : public Waitable {
 public:
  using Body = std::function<DWORD()>;

  // Starts the body at once.
  explicit Thread(Body body, int priority = THREAD_PRIORITY_NORMAL);
  // Waits for a body that is still running unless the thread was abandoned.
  ~Thread() override;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  DWORD id() const;
  DWORD exitCode() const;  // STILL_ACTIVE while running
  bool isRunning() const { return exitCode() == STILL_ACTIVE; }
  int priority() const;
  // Priorities are recorded, not applied: the host schedules its threads itself.
  bool setPriority(int priority);
  // Gives up waiting for the body: the thread counts as ended with `code`.
  void abandon(DWORD code);

 protected:
  bool signaledLocked() const override;
  void consumeLocked() override {}

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

DWORD GetCurrentThreadId();
// Sleep(0) gives up the rest of the time slice.
void Sleep(DWORD ms);

}  // namespace platform::threads
