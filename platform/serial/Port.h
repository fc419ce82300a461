// One open port as the device's comm calls see it: the device control block, the
// queues and read time-outs, the event mask and its waits, the modem lines, break
// and the line-error flags, over a link (PortLink.h) that moves the bytes.
//
// Input is taken from the link into the port's input queue (at most its size, the
// rest waits in the host) whenever a call looks, so that a received character is an
// event once, as the device latches it. Every blocking call (a read waiting for its
// time-out, a write held by flow control, an event wait) also waits on the port's
// wake-ups and on the runtime's abort signal: closing the port, changing its mask
// or ending the runtime ends it at once.
//
// Thread-safe: the applet thread and the serial-wait thread use a port together.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>
#include <deque>

#include "platform/fs/HostFd.h"
#include "platform/serial/CommTypes.h"
#include "platform/serial/PortLink.h"

namespace platform::serial {

// Raised once, never lowered: every wait of every port ends and no new one starts.
class AbortSignal {
 public:
  AbortSignal();
  void raise();
  int fd() const { return fd_.get(); }

 private:
  fs::UniqueFd fd_;
};

class Port {
 public:
  Port(std::unique_ptr<PortLink> link, std::shared_ptr<AbortSignal> abort);
  ~Port();
  // Ends every wait; every later call fails with ERROR_INVALID_HANDLE.
  void close();

  BOOL getState(DCB& dcb);
  BOOL setState(const DCB& dcb);
  BOOL setupComm(DWORD inQueue, DWORD outQueue);
  BOOL getTimeouts(COMMTIMEOUTS& t);
  BOOL setTimeouts(const COMMTIMEOUTS& t);
  // A new mask ends the waits in progress with no events.
  BOOL setMask(DWORD mask);
  BOOL getMask(DWORD& mask);
  BOOL waitEvent(DWORD& events);
  BOOL escape(DWORD function);
  BOOL setBreak();
  BOOL clearBreak();
  BOOL clearError(DWORD* errors, COMSTAT* status);
  BOOL modemStatus(DWORD& status);
  BOOL read(void* buffer, DWORD count, DWORD* done);
  BOOL write(const void* buffer, DWORD count, DWORD* done);

  // What the last setState could not give exactly (LineConfig.h).
  std::vector<std::string> notes();
  // A test seam: called on the calling thread when a read has found nothing, or an
  // event wait no event, and it is about to block for the first time, so that a
  // test can deliver bytes, change the mask or close the port just then.
  enum class Blocking { read, event };
  void setBlockHook(std::function<void(Blocking)> hook);

 private:
  struct Waiter;
  enum class Ready { timeout, link, wake, abort };

  // Runs op under the lock unless the port is closed (ERROR_INVALID_HANDLE).
  template <class Op>
  BOOL whileOpen(Op op);
  // Under mutex_: moves waiting input into the queue and notes what happened.
  void pullLocked();
  void checkLinesLocked();
  void wakeWaitersLocked();
  bool failedLocked();  // closed, or held by an error while abort-on-error is set
  Ready wait(int linkFd, short linkEvents, int wakeFd, int timeoutMs);

  std::mutex mutex_;
  std::unique_ptr<PortLink> link_;
  std::shared_ptr<AbortSignal> abort_;
  bool closed_ = false;
  DCB dcb_;
  COMMTIMEOUTS timeouts_;
  DWORD inQueue_ = 4096;
  std::deque<uint8_t> input_;
  DWORD mask_ = 0;
  DWORD latched_ = 0;  // events of the mask that happened and were not reported yet
  DWORD errors_ = 0;   // CE_* since the last clearError
  LineCounts counts_;
  bool countsKnown_ = false;
  DWORD modem_ = 0;  // input lines when last looked at
  bool hasModemLines_ = false;
  bool sentSinceEmpty_ = false;
  std::set<Waiter*> waiters_;
  std::vector<std::string> notes_;
  std::function<void(Blocking)> blockHook_;
};

}  // namespace platform::serial
