// Conversions between SYSTEMTIME and FILETIME with the device's validation.
#pragma once

#include "platform/clock/SystemTime.h"

namespace platform::clock {

// FALSE for fields out of range: a year outside 1601..30827, month outside 1..12,
// day past the month's end, hour 24, minute or second 60, milliseconds 1000. The day
// of week is ignored. *out is left alone on failure.
BOOL SystemTimeToFileTime(const SYSTEMTIME* in, FILETIME* out);

// FALSE for a file time whose top bit is set. The day of week is computed.
BOOL FileTimeToSystemTime(const FILETIME* in, SYSTEMTIME* out);

}  // namespace platform::clock
