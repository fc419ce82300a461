/*
 * Moves whole buffers over a socket by repeating short sends and receives until the count is
 * reached. When a call would block, control goes to the poll wait, which asks the caller's
 * Deadline how long it may still last. A transfer of many pieces thus shares one time budget.
 */
#include "netlib/Transfer.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace netlib {

// A negative time-out is taken as 0 for the end point, which remaining() then ignores.
Deadline::Deadline(int32_t timeoutMs)
    : unlimited_(timeoutMs < 0), end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs)) {}

int Deadline::remaining() const {
  if (unlimited_) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now()).count();
  if (left <= 0) return 0;
  return left > 0x7FFFFFFF ? 0x7FFFFFFF : int(left);
}

bool waitFor(int fd, Readiness what, const Deadline& deadline) {
  pollfd p{fd, short(what == Readiness::read ? POLLIN : POLLOUT), 0};
  for (;;) {
    int n = poll(&p, 1, deadline.remaining());
    // Any event counts, errors and hang-ups too.
    if (n > 0) return true;
    // After a signal the loop polls again with the time then left, so signals don't lengthen the
    // wait.
    if (n == 0 || errno != EINTR) return false;
  }
}

namespace {

// An interrupted call moved nothing and is retried like a blocked one.
bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

}  // namespace

bool sendExact(int fd, const uint8_t* data, size_t n, const Deadline& deadline) {
  size_t done = 0;
  while (done < n) {
    // MSG_NOSIGNAL turns a closed peer into an error return here instead of SIGPIPE.
    ssize_t k = send(fd, data + done, n - done, MSG_NOSIGNAL);
    if (k > 0) {
      done += size_t(k);
    } else if (k < 0 && wouldBlock()) {
      if (!waitFor(fd, Readiness::write, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool receiveExact(int fd, uint8_t* data, size_t n, const Deadline& deadline) {
  size_t done = 0;
  while (done < n) {
    ssize_t k = recv(fd, data + done, n - done, 0);
    if (k > 0) {
      done += size_t(k);
    } else if (k < 0 && wouldBlock()) {
      if (!waitFor(fd, Readiness::read, deadline)) return false;
    } else {
      return false;  // closed by the peer, or failed
    }
  }
  return true;
}

}  // namespace netlib
