/*
 * Maps a port's time-outs and a byte count to a ReadPlan, testing the two MAXDWORD cases before
 * the general sum.
 */
#include "platform/serial/ReadTimeouts.h"

namespace platform::serial {

ReadPlan planRead(const COMMTIMEOUTS& t, DWORD count) {
  ReadPlan plan;
  const DWORD interval = t.ReadIntervalTimeout, multiplier = t.ReadTotalTimeoutMultiplier,
              constant = t.ReadTotalTimeoutConstant;
  if (interval == MAXDWORD && multiplier == 0 && constant == 0) {
    plan.returnOnFirstByte = true;
    plan.totalMs = 0;
    return plan;
  }
  if (interval == MAXDWORD && multiplier == MAXDWORD) {
    plan.returnOnFirstByte = true;
    if (constant != MAXDWORD) plan.totalMs = constant;
    return plan;
  }
  // Widened to 64 bits first, so a large product cannot wrap; 10 x 100 + 50 gives 1050 ms.
  if (multiplier != 0 || constant != 0) plan.totalMs = uint64_t(multiplier) * count + constant;
  if (interval != 0) plan.intervalMs = interval;
  return plan;
}

}  // namespace platform::serial
