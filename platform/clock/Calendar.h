// Proleptic Gregorian calendar arithmetic shared by the time conversions: days are
// counted from 1 January 1601, the epoch of file times (day 0, a Monday).
#pragma once

#include <cstdint>

#include "platform/clock/SystemTime.h"

namespace platform::clock {

inline constexpr int64_t kMsPerDay = 86400000;

bool isLeapYear(int64_t year);
int daysInMonth(int64_t year, int month);  // 0 for a month outside 1..12

// Days since 0000-03-01 of a proleptic Gregorian date, by eras of 400 years.
constexpr int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

// Days from 1601-01-01 to the given date (negative before it).
constexpr int64_t daysFrom1601(int64_t year, int month, int day) {
  return daysFromCivil(year, month, day) - daysFromCivil(1601, 1, 1);
}
// 1 to 366.
int dayOfYear(int64_t year, int month, int day);
// 0 = Sunday.
int dayOfWeek(int64_t days1601);

// Whether the date and time-of-day fields are in range (day of week ignored);
// the year range differs between the forms and is checked by the caller.
bool validDateAndTime(const SYSTEMTIME& st);

// Milliseconds since 1601-01-01 00:00 for valid fields.
int64_t msFrom1601(const SYSTEMTIME& st);
// Broken-down time of a millisecond count (negative before 1601), day of week
// included. The year is only meaningful while it fits 16 bits.
SYSTEMTIME systemTimeFromMs(int64_t ms1601);

}  // namespace platform::clock
