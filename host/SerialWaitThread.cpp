#include "host/SerialWaitThread.h"

#include "platform/automation/Activity.h"
#include "platform/serial/CommPorts.h"

namespace host {

SerialWaitThread::~SerialWaitThread() { stopWaiting(); }

void SerialWaitThread::startWait(uint32_t handle) {
  // A call while the thread still waits does nothing. A thread that has had its
  // event is only ending: the applet may well ask for the next event before it has
  // ended, and that call must not be lost, so it waits for the end and starts anew.
  if (waiting_.load()) return;
  if (onStartWait) onStartWait();
  stop();
  handle_.store(handle);
  occurred_.store(0);
  waiting_.store(true);
  // The device runs this thread at its lowest priority; here it only sleeps in its
  // wait, so it keeps the default.
  platform::automation::activity().portWaiting(true);  // a script need not be all the input
  start();
}

void SerialWaitThread::stopWaiting() {
  if (!isRunning()) {
    stop();  // joins a thread that has ended
    return;
  }
  ports_.abortAll();
  stop();
}

int SerialWaitThread::run() {
  const uint32_t handle = handle_.load();
  platform::DWORD events = 0;
  const platform::BOOL ok = ports_.WaitCommEvent(handle, &events);
  occurred_.store(events);
  waiting_.store(false);
  // A wait that failed (a closed port, a wrong handle) is told too, with no events.
  events_.queue({mainWindow_(), interaction::kSerialMessage, events, int32_t(handle)});
  platform::automation::activity().portWaiting(false);
  if (onQueued) onQueued();
  return ok;
}

}  // namespace host
