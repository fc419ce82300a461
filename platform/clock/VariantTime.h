// Automation dates: whole days since 30 December 1899 plus the fraction of the day.
// Before that day the value is negative while its fraction still counts forward
// within the day (-1.25 is 29 December 1899, 06:00). Valid dates run from
// 1 January 100 to 31 December 9999.
#pragma once

#include "platform/clock/SystemTime.h"

namespace platform::clock {

// E_INVALIDARG for a year outside 100..9999 or fields out of range; day of week
// and day of year are ignored. Milliseconds are kept. dwFlags is accepted for the
// device's signature; no flag changes the result.
HRESULT VarDateFromUdate(const UDATE* in, DWORD dwFlags, DATE* out);

// E_INVALIDARG for a date outside the valid range or not a number. Fills every
// field, day of week and day of year included; the time is rounded to the nearest
// millisecond.
HRESULT VarUdateFromDate(DATE in, DWORD dwFlags, UDATE* out);

// The same conversions without the day of year; TRUE on success.
BOOL SystemTimeToVariantTime(const SYSTEMTIME* in, DATE* out);
BOOL VariantTimeToSystemTime(DATE in, SYSTEMTIME* out);

}  // namespace platform::clock
