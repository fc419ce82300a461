// Moving exact byte counts over a non-blocking stream: what arrives (or leaves) in
// pieces is carried on from where the last piece ended, and every wait for the
// socket shares the operation's one time-out.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace netlib {

// The end of an operation's time-out in milliseconds; a negative one never ends.
class Deadline {
 public:
  explicit Deadline(int32_t timeoutMs);
  // Milliseconds left for poll(): -1 for no limit, 0 when passed.
  int remaining() const;

 private:
  bool unlimited_;
  std::chrono::steady_clock::time_point end_;
};

enum class Readiness { read, write };

// Waits until the socket is ready (or has failed, which the next call reports);
// false when the time is up first.
bool waitFor(int fd, Readiness what, const Deadline& deadline);

bool sendExact(int fd, const uint8_t* data, size_t n, const Deadline& deadline);
// Fills data[0..n) or fails (time-out, error, or the peer closed first); what
// arrived stays in place.
bool receiveExact(int fd, uint8_t* data, size_t n, const Deadline& deadline);

}  // namespace netlib
