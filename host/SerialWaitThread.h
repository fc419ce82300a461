// The serial-wait thread: at most one per process, started by serwait with mode 0.
// It waits once for an event of a port's mask and queues event 12 (the main window,
// wParam the events that occurred, lParam the port handle), which wakes an applet
// waiting in nextevent; the applet starts it again for the next event, also while
// the thread that queued the last one is still ending.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "builtins/data/ports/PortBuiltinState.h"
#include "builtins/interaction/EventQueue.h"
#include "host/WorkerThread.h"

namespace platform::serial {
class CommPorts;
}

namespace host {

class SerialWaitThread : public WorkerThread, public builtins::data::BackgroundPortWait {
 public:
  // `mainWindow` gives the window the record is queued for.
  SerialWaitThread(platform::serial::CommPorts& ports, interaction::EventQueue& events,
                   std::function<uint32_t()> mainWindow)
      : WorkerThread(-1), ports_(ports), events_(events), mainWindow_(std::move(mainWindow)) {}
  ~SerialWaitThread() override;

  void startWait(uint32_t handle) override;
  // Test seams: told when startWait has found no wait in progress and goes on to
  // start one, and on the thread once its record is queued and before it ends, so
  // that a test can hold the thread there.
  std::function<void()> onStartWait;
  std::function<void()> onQueued;
  // Host clean-up: the runtime is ending, so every port wait ends (the wait of this
  // thread with them) and the thread with it.
  void stopWaiting();

 protected:
  int run() override;

 private:
  platform::serial::CommPorts& ports_;
  interaction::EventQueue& events_;
  std::function<uint32_t()> mainWindow_;
  std::atomic<uint32_t> handle_{0};
  std::atomic<uint32_t> occurred_{0};
  std::atomic<bool> waiting_{false};  // in the port wait, before its event is queued
};

}  // namespace host
