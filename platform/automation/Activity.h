// Whether the runtime is idle: the applet waits for input or has ended, or a modal
// box waits for its answer. The host reports the applet's state here; the `idle`
// script command and tests wait on it.
//
// So that input just given cannot be mistaken for input already handled, the applet
// thread reports each wait that blocks (`waiting(true)`) and the host each input
// that ends that wait (`inputQueued`), both under the event queue's lock: input
// that ends the wait makes the applet busy until it waits again. Input that does
// not end it (a repaint while the applet waits for a key) leaves it idle.
#pragma once

#include <condition_variable>
#include <mutex>

namespace platform::automation {

class Activity {
 public:
  void appletStarted();
  void appletEnded();
  // `byTimers`: the wait is one for any event, which a timer's tick ends too.
  void waiting(bool on, bool byTimers = false);
  void inputQueued();
  // A port wait runs on the serial-wait thread: like a timer's tick, its event ends
  // a wait for any event.
  void portWaiting(bool on);
  // The program was asked to end (closed by its user or the script, or by itself):
  // it quits once the applet returns, or when closed again while it stays blocked.
  void endRequested();
  bool endWasRequested() const;
  void modalOpened();
  void modalClosed();

  bool idle() const;
  // The applet has ended, or none was started: the host reports `appletStarted`
  // before a script runs.
  bool ended() const;
  // True when idle (or ended) within `ms`.
  bool waitIdle(int ms) const;
  bool waitEnded(int ms) const;
  // The applet is blocked in a wait that nothing but a script's input can end now:
  // nothing has come for it, no box is open, and no running timer or port wait
  // would end it.
  bool waitsOnlyForScript(bool timersRunning) const;

 private:
  bool idleLocked() const;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool started_ = false;
  bool ended_ = false;
  bool waiting_ = false;
  bool byTimers_ = false;
  bool portWaiting_ = false;
  bool inputSinceWait_ = false;
  bool endRequested_ = false;
  int modals_ = 0;
};

// The process's activity record.
Activity& activity();

}  // namespace platform::automation
