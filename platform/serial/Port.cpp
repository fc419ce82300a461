#include "platform/serial/Port.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

#include "platform/fs/FileConstants.h"
#include "platform/serial/LineConfig.h"
#include "platform/serial/ReadTimeouts.h"

namespace platform::serial {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at what has no descriptor to wait on: the modem lines and
// line errors (their counts; the host's line-change wait cannot be interrupted)
// and the output queue.
constexpr int kLookMs = 20;

void signal(int fd) {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}

int msUntil(Clock::time_point deadline) {
  // Rounded up: a wait never ends before its deadline.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return int(std::clamp<int64_t>(left, 0, INT_MAX));
}

BOOL fail(DWORD error) {
  fs::setLastError(error);
  return 0;
}

}  // namespace

AbortSignal::AbortSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
void AbortSignal::raise() { signal(fd_.get()); }

// One blocking call in progress: its own wake-up, so that every wait sees a wake-up
// whoever else waits on the port.
struct Port::Waiter {
  fs::UniqueFd fd{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  bool woken = false;
};

Port::Port(std::unique_ptr<PortLink> link, std::shared_ptr<AbortSignal> abort)
    : link_(std::move(link)), abort_(std::move(abort)) {}

Port::~Port() { close(); }

void Port::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  wakeWaitersLocked();
}

void Port::wakeWaitersLocked() {
  for (Waiter* w : waiters_) {
    w->woken = true;
    signal(w->fd.get());
  }
}

bool Port::failedLocked() {
  if (closed_) {
    fs::setLastError(ERROR_INVALID_HANDLE);
    return true;
  }
  if (dcb_.fAbortOnError && errors_) {
    fs::setLastError(ERROR_OPERATION_ABORTED);
    return true;
  }
  return false;
}

void Port::pullLocked() {
  // Input, while the queue has room: the rest stays in the host until it has. A
  // few rounds at most: a link that keeps delivering is looked at again later.
  for (int round = 0; round < 16; ++round) {
    const size_t room = inQueue_ > input_.size() ? inQueue_ - input_.size() : 0;
    const int fd = link_->inputFd();
    if (room == 0 || fd < 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) != 1 || !(p.revents & POLLIN)) break;
    uint8_t chunk[1024];
    ssize_t got = link_->readSome(chunk, std::min(room, sizeof chunk));
    if (got < 0) break;
    if (got == 0) {
      if (link_->inputFd() != fd) continue;  // a peer came or went: look again
      break;
    }
    input_.insert(input_.end(), chunk, chunk + got);
    latched_ |= mask_ & EV_RXCHAR;
    if ((mask_ & EV_RXFLAG) && std::memchr(chunk, uint8_t(dcb_.EvtChar), size_t(got))) latched_ |= EV_RXFLAG;
  }
  checkLinesLocked();
}

void Port::checkLinesLocked() {
  LineCounts now;
  const bool counted = link_->lineCounts(now);
  DWORD lineEvents = 0;
  if (counted) {
    const DWORD bits = countsKnown_ ? lineErrorBits(counts_, now) : 0;
    if (countsKnown_) lineEvents = lineChangeBits(counts_, now);
    counts_ = now;
    countsKnown_ = true;
    errors_ |= bits;
    if (bits & (CE_FRAME | CE_OVERRUN | CE_RXPARITY | CE_RXOVER)) latched_ |= mask_ & EV_ERR;
    if (bits & CE_BREAK) latched_ |= mask_ & EV_BREAK;
  }
  if (mask_ & EV_MODEM_LINES) {
    DWORD status = 0;
    hasModemLines_ = link_->modemStatus(status);
    if (!counted) {
      // Without counts, the changes that the lines' state shows.
      const DWORD changed = status ^ modem_;
      if (changed & MS_CTS_ON) lineEvents |= EV_CTS;
      if (changed & MS_DSR_ON) lineEvents |= EV_DSR;
      if (changed & MS_RLSD_ON) lineEvents |= EV_RLSD;
      if ((changed & MS_RING_ON) && !(status & MS_RING_ON)) lineEvents |= EV_RING;  // the ring has ended
    }
    modem_ = status;
    latched_ |= mask_ & lineEvents;
  }
  if ((mask_ & EV_TXEMPTY) && sentSinceEmpty_ && link_->outputQueued() == 0) {
    sentSinceEmpty_ = false;
    latched_ |= EV_TXEMPTY;
  }
}

Port::Ready Port::wait(int linkFd, short linkEvents, int wakeFd, int timeoutMs) {
  pollfd fds[3] = {{abort_->fd(), POLLIN, 0}, {wakeFd, POLLIN, 0}, {linkFd, linkEvents, 0}};
  nfds_t count = linkFd >= 0 ? 3 : 2;
  for (;;) {
    int n = ::poll(fds, count, timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Ready::timeout;
    if (fds[0].revents) return Ready::abort;
    if (fds[1].revents) {
      uint64_t value;
      [[maybe_unused]] ssize_t r = ::read(wakeFd, &value, sizeof value);  // ready for the next wake-up
      return Ready::wake;
    }
    if (count == 3 && !(fds[2].revents & linkEvents)) {
      // A line that has hung up stays readable with nothing to read: wait on the
      // rest, looking at the line again from time to time.
      count = 2;
      timeoutMs = timeoutMs < 0 ? kLookMs : std::min(timeoutMs, kLookMs);
      continue;
    }
    return Ready::link;
  }
}

template <class Op>
BOOL Port::whileOpen(Op op) {
  std::lock_guard lock(mutex_);
  return closed_ ? fail(ERROR_INVALID_HANDLE) : op();
}

BOOL Port::getState(DCB& dcb) {
  return whileOpen([&]() -> BOOL {
    dcb = dcb_;
    return 1;
  });
}

BOOL Port::setState(const DCB& dcb) {
  return whileOpen([&]() -> BOOL {
    if (!validLine(dcb)) return fail(ERROR_INVALID_PARAMETER);
    std::vector<std::string> notes;
    if (!link_->applyLine(dcb, notes)) return fail(ERROR_GEN_FAILURE);
    dcb_ = dcb;
    notes_ = std::move(notes);
    return 1;
  });
}

BOOL Port::setupComm(DWORD inQueue, DWORD) {
  return whileOpen([&]() -> BOOL {
    inQueue_ = std::max<DWORD>(inQueue, 16);
    return 1;
  });
}

BOOL Port::getTimeouts(COMMTIMEOUTS& t) {
  return whileOpen([&]() -> BOOL {
    t = timeouts_;
    return 1;
  });
}

BOOL Port::setTimeouts(const COMMTIMEOUTS& t) {
  return whileOpen([&]() -> BOOL {
    timeouts_ = t;
    return 1;
  });
}

BOOL Port::setMask(DWORD mask) {
  return whileOpen([&]() -> BOOL {
    checkLinesLocked();  // errors so far still count; events so far do not
    mask_ = mask;
    latched_ = 0;
    hasModemLines_ = link_->modemStatus(modem_);
    wakeWaitersLocked();
    return 1;
  });
}

BOOL Port::getMask(DWORD& mask) {
  return whileOpen([&]() -> BOOL {
    mask = mask_;
    return 1;
  });
}

BOOL Port::waitEvent(DWORD& events) {
  events = 0;
  Waiter self;
  std::unique_lock lock(mutex_);
  if (closed_) return fail(ERROR_INVALID_HANDLE);
  waiters_.insert(&self);
  BOOL result = 1;
  bool told = false;
  for (;;) {
    if (closed_) {
      result = fail(ERROR_INVALID_HANDLE);
      break;
    }
    if (self.woken) break;  // a new mask: no events
    pullLocked();
    if (const DWORD hit = latched_ & mask_) {
      latched_ &= ~hit;
      events = hit;
      break;
    }
    // What no descriptor tells: the output queue, the lines, a break (which brings
    // no byte).
    const bool look = ((mask_ & EV_TXEMPTY) && sentSinceEmpty_) || ((mask_ & EV_MODEM_LINES) && hasModemLines_) ||
                      ((mask_ & (EV_BREAK | EV_ERR)) && countsKnown_);
    const bool room = input_.size() < inQueue_;
    const int fd = room ? link_->inputFd() : -1;
    std::function<void(Blocking)> hook = told ? nullptr : blockHook_;
    told = true;
    lock.unlock();
    if (hook) hook(Blocking::event);
    Ready ready = wait(fd, POLLIN, self.fd.get(), look ? kLookMs : -1);
    lock.lock();
    if (ready == Ready::abort) {
      result = fail(ERROR_OPERATION_ABORTED);
      break;
    }
  }
  waiters_.erase(&self);
  return result;
}

BOOL Port::escape(DWORD function) {
  return whileOpen([&]() -> BOOL {
    bool ok;
    switch (function) {
      case SETXOFF: case SETXON: ok = link_->holdOutput(function == SETXOFF); break;
      case SETRTS: case CLRRTS: case SETDTR: case CLRDTR: ok = link_->setOutputLine(function); break;
      case SETBREAK: case CLRBREAK: ok = link_->setBreak(function == SETBREAK); break;
      // The infrared mode belongs to the port's wiring, which the mapping chose.
      case SETIR: case CLRIR: ok = true; break;
      default: return fail(ERROR_INVALID_PARAMETER);
    }
    return ok ? 1 : fail(ERROR_GEN_FAILURE);
  });
}

BOOL Port::setBreak() { return escape(SETBREAK); }
BOOL Port::clearBreak() { return escape(CLRBREAK); }

BOOL Port::clearError(DWORD* errors, COMSTAT* status) {
  return whileOpen([&]() -> BOOL {
    pullLocked();
    if (errors) *errors = errors_;
    errors_ = 0;
    if (status) {
      *status = COMSTAT{};
      status->cbInQue = DWORD(input_.size());
      status->cbOutQue = link_->outputQueued();
    }
    return 1;
  });
}

BOOL Port::modemStatus(DWORD& status) {
  return whileOpen([&]() -> BOOL {
    link_->modemStatus(status);  // no modem lines: every line off
    return 1;
  });
}

BOOL Port::read(void* buffer, DWORD count, DWORD* done) {
  DWORD got = 0;
  if (done) *done = 0;
  Waiter self;
  std::unique_lock lock(mutex_);
  if (failedLocked()) return 0;
  const ReadPlan plan = planRead(timeouts_, count);
  const auto start = Clock::now();
  auto lastByte = start;
  bool told = false;
  waiters_.insert(&self);
  BOOL result = 1;
  for (;;) {
    if (failedLocked()) {
      result = 0;
      break;
    }
    pullLocked();
    const DWORD take = DWORD(std::min<size_t>(count - got, input_.size()));
    if (take) {
      std::copy_n(input_.begin(), take, static_cast<uint8_t*>(buffer) + got);
      input_.erase(input_.begin(), input_.begin() + take);
      got += take;
      lastByte = Clock::now();
    }
    if (got == count || (got && plan.returnOnFirstByte)) break;
    int timeoutMs = -1;
    if (plan.totalMs) timeoutMs = msUntil(start + std::chrono::milliseconds(*plan.totalMs));
    if (plan.intervalMs && got) {
      const int interval = msUntil(lastByte + std::chrono::milliseconds(*plan.intervalMs));
      timeoutMs = timeoutMs < 0 ? interval : std::min(timeoutMs, interval);
    }
    if (timeoutMs == 0) break;
    std::function<void(Blocking)> hook = told ? nullptr : blockHook_;
    told = true;
    const int fd = link_->inputFd();
    lock.unlock();
    if (hook) hook(Blocking::read);
    Ready ready = wait(fd, POLLIN, self.fd.get(), timeoutMs);
    lock.lock();
    if (ready == Ready::abort) {
      result = fail(ERROR_OPERATION_ABORTED);
      break;
    }
  }
  waiters_.erase(&self);
  if (done) *done = got;
  return result;
}

BOOL Port::write(const void* buffer, DWORD count, DWORD* done) {
  DWORD sent = 0;
  if (done) *done = 0;
  Waiter self;
  std::unique_lock lock(mutex_);
  if (failedLocked()) return 0;
  pullLocked();  // a listening port takes a waiting peer first
  waiters_.insert(&self);
  BOOL result = 1;
  while (sent < count) {
    if (failedLocked()) {
      result = 0;
      break;
    }
    const int fd = link_->outputFd();
    if (fd < 0) {
      sent = count;  // nothing attached: the bytes leave into nothing, as on an open line
      break;
    }
    ssize_t n = link_->writeSome(static_cast<const uint8_t*>(buffer) + sent, count - sent);
    if (n > 0) {
      sent += DWORD(n);
      sentSinceEmpty_ = true;
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      result = fail(ERROR_GEN_FAILURE);
      break;
    }
    // Output full (flow control holds it): wait for room, a close or the end.
    lock.unlock();
    Ready ready = wait(fd, POLLOUT, self.fd.get(), -1);
    lock.lock();
    if (ready == Ready::abort) {
      result = fail(ERROR_OPERATION_ABORTED);
      break;
    }
  }
  waiters_.erase(&self);
  if (done) *done = sent;
  return result;
}

std::vector<std::string> Port::notes() {
  std::lock_guard lock(mutex_);
  return notes_;
}

void Port::setBlockHook(std::function<void(Blocking)> hook) {
  std::lock_guard lock(mutex_);
  blockHook_ = std::move(hook);
}

}  // namespace platform::serial
