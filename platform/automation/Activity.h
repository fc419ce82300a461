// Whether the runtime is idle: the applet waits for input or has ended, or a modal
// box waits for its answer. The host reports the applet's state here; the `idle`
// script command and tests wait on it.
//
// So that input just given cannot be mistaken for input already handled, the host
// reports each input record it queues for the applet (`inputQueued`) and the applet
// thread reports each wait on an empty queue (`waiting(true)`), both under the event
// queue's lock: input queued after the last wait began makes the applet busy again.
#pragma once

#include <condition_variable>
#include <mutex>

namespace platform::automation {

class Activity {
 public:
  void appletStarted();
  void appletEnded();
  void waiting(bool on);
  void inputQueued();
  void modalOpened();
  void modalClosed();

  bool idle() const;
  // The applet has ended, or none was started: the host reports `appletStarted`
  // before a script runs.
  bool ended() const;
  // True when idle (or ended) within `ms`.
  bool waitIdle(int ms) const;
  bool waitEnded(int ms) const;

 private:
  bool idleLocked() const;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool started_ = false;
  bool ended_ = false;
  bool waiting_ = false;
  bool inputSinceWait_ = false;
  int modals_ = 0;
};

// The process's activity record.
Activity& activity();

}  // namespace platform::automation
