/*
 * Adds whole seconds and truncated nanoseconds in 64 bits, then keeps the low 32.
 */
#include "platform/clock/TickCount.h"

#include <time.h>

namespace platform::clock {

DWORD GetTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return DWORD(uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000);
}

}  // namespace platform::clock
