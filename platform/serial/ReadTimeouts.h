// How long a read of a port may wait, from the port's time-outs and the count asked
// for, as the device reads them:
//  - interval MAXDWORD with both totals 0: return at once with what is there;
//  - interval and total multiplier MAXDWORD with a constant C: return at once with
//    what is there; with nothing there, wait up to C ms for the first byte and
//    return as soon as one arrives (C = 0 returns at once, C = MAXDWORD waits
//    without limit);
//  - otherwise the total time-out is multiplier x count + constant (not used when
//    both are 0), and the interval time-out (0: not used) limits the time between
//    two bytes once the first has come; with neither, a read waits for every byte.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/serial/CommTypes.h"

namespace platform::serial {

struct ReadPlan {
  // Return as soon as at least one byte has been read (what is there, up to count).
  bool returnOnFirstByte = false;
  // Longest wait, in ms, from the start of the read; none: no limit.
  std::optional<uint64_t> totalMs;
  // Longest wait between two bytes once one has come; none: no limit.
  std::optional<uint64_t> intervalMs;
};

ReadPlan planRead(const COMMTIMEOUTS& t, DWORD count);

}  // namespace platform::serial
