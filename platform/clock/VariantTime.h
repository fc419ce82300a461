// Automation dates: whole days since 30 December 1899 plus the fraction of the day.
// Before that day the value is negative while its fraction still counts forward
// within the day (-1.25 is 29 December 1899, 06:00). Valid dates run from
// 1 January 100 to 31 December 9999.
#pragma once

#include "platform/clock/SystemTime.h"

namespace platform::clock {

// The date of a set of parts, read with the device's calendar rules, which let an
// applet step a date by changing one part:
// - every part is a signed 16-bit number;
// - a year of 0 to 29 is 2000 to 2029, a year of 30 to 99 is 1930 to 1999;
// - parts past their range roll over into the next larger part, and parts below
//   it borrow from it: month 13 is January of the next year, month 0 December of
//   the year before, day 0 the last day of the month before, 29 February of a
//   common year 1 March, hour 25 one o'clock of the next day, second -1 the last
//   second of the minute before;
// - milliseconds are not kept (the date holds whole seconds);
// - day of week and day of year are not looked at.
// E_INVALIDARG only for what no date can represent: a result outside 1 January 100
// to 31 December 9999. dwFlags is accepted for the device's signature; no flag
// changes the result.
HRESULT VarDateFromUdate(const UDATE* in, DWORD dwFlags, DATE* out);

// E_INVALIDARG for a date outside the valid range or not a number. Fills every
// field, day of week and day of year included; the time is rounded to the nearest
// second and the milliseconds are 0.
HRESULT VarUdateFromDate(DATE in, DWORD dwFlags, UDATE* out);

// The same conversions without the day of year, with the same rules; TRUE on
// success.
BOOL SystemTimeToVariantTime(const SYSTEMTIME* in, DATE* out);
BOOL VariantTimeToSystemTime(DATE in, SYSTEMTIME* out);

}  // namespace platform::clock
