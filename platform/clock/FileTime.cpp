/*
 * Converts between broken-down times and 100 ns counts by way of the calendar's milliseconds,
 * 10000 units each, so the part of a file time below a millisecond is dropped.
 */
#include "platform/clock/FileTime.h"

#include "platform/clock/Calendar.h"

namespace platform::clock {

BOOL SystemTimeToFileTime(const SYSTEMTIME* in, FILETIME* out) {
  if (!in || !out) return 0;
  if (in->wYear < 1601 || in->wYear > 30827 || !validDateAndTime(*in)) return 0;
  *out = makeFileTime(uint64_t(msFrom1601(*in)) * 10000);
  return 1;
}

BOOL FileTimeToSystemTime(const FILETIME* in, SYSTEMTIME* out) {
  if (!in || !out) return 0;
  const uint64_t v = fileTimeValue(*in);
  if (v >> 63) return 0;
  *out = systemTimeFromMs(int64_t(v / 10000));
  return 1;
}

}  // namespace platform::clock
