/*
 * Turns day and millisecond counts from 1601 into dates and back. The conversion to dates works in
 * years that start in March, so a leap day falls at a year's end, and kCivil1601 bridges the two
 * day counts. systemTimeFromMs splits off whole days first, then takes the time fields from the
 * remainder.
 */
#include "platform/clock/Calendar.h"

namespace platform::clock {

namespace {

// Undoes daysFromCivil: finds the 400-year era, then the year, month and day within it. Rounding
// the era down keeps doe in 0..146096 for negative z too.
void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March as 0: doy 306 gives mp 10, so m is 1 and d is 1, 1 January, and
  // the year then goes up by one.
  const int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

constexpr int64_t kCivil1601 = daysFromCivil(1601, 1, 1);

}  // namespace

bool isLeapYear(int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int64_t year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

int dayOfYear(int64_t year, int month, int day) {
  return int(daysFromCivil(year, month, day) - daysFromCivil(year, 1, 1)) + 1;
}

int dayOfWeek(int64_t days1601) {
  // 1601-01-01 was a Monday.
  int64_t r = (days1601 + 1) % 7;
  return int(r < 0 ? r + 7 : r);
}

bool validDateAndTime(const SYSTEMTIME& st) {
  return st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= daysInMonth(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 &&
         st.wSecond < 60 && st.wMilliseconds < 1000;
}

int64_t msFrom1601(const SYSTEMTIME& st) {
  const int64_t days = daysFrom1601(st.wYear, st.wMonth, st.wDay);
  return days * kMsPerDay + ((int64_t(st.wHour) * 60 + st.wMinute) * 60 + st.wSecond) * 1000 +
         st.wMilliseconds;
}

SYSTEMTIME systemTimeFromMs(int64_t ms1601) {
  int64_t days = ms1601 / kMsPerDay;
  if (ms1601 % kMsPerDay < 0) --days;  // floor, for dates before 1601
  // -1 ms gives day -1 and a rest of 86399999, that is 23:59:59.999 on 31 December 1600.
  int64_t rest = ms1601 - days * kMsPerDay;
  int64_t year;
  int month, day;
  civilFromDays(days + kCivil1601, year, month, day);
  SYSTEMTIME st;
  st.wYear = WORD(year);
  st.wMonth = WORD(month);
  st.wDay = WORD(day);
  st.wDayOfWeek = WORD(dayOfWeek(days));
  st.wMilliseconds = WORD(rest % 1000);
  rest /= 1000;
  st.wSecond = WORD(rest % 60);
  rest /= 60;
  st.wMinute = WORD(rest % 60);
  st.wHour = WORD(rest / 60);
  return st;
}

}  // namespace platform::clock
