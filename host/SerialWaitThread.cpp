#include "host/SerialWaitThread.h"

#include "platform/automation/Activity.h"
#include "platform/serial/CommPorts.h"

namespace host {

SerialWaitThread::~SerialWaitThread() { stopWaiting(); }

void SerialWaitThread::startWait(uint32_t handle) {
  if (isRunning()) return;
  handle_.store(handle);
  occurred_.store(0);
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
  // A wait that failed (a closed port, a wrong handle) is told too, with no events.
  events_.queue({mainWindow_(), interaction::kSerialMessage, events, int32_t(handle)});
  platform::automation::activity().portWaiting(false);
  return ok;
}

}  // namespace host
