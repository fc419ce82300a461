#include "platform/clock/VariantTime.h"

#include <cmath>

#include "platform/clock/Calendar.h"

namespace platform::clock {

namespace {

// Day 0 of automation dates in the day count of the calendar.
constexpr int64_t kDay1899 = daysFrom1601(1899, 12, 30);
// Exclusive bounds: all of 0100-01-01 (whose fraction runs towards -657435) to
// all of 9999-12-31.
constexpr DATE kMinDate = -657435.0;
constexpr DATE kMaxDate = 2958466.0;
constexpr int64_t kSecondsPerDay = kMsPerDay / 1000;

int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Seconds from the start of the day of the parts' hour, minute and second, each
// signed; may fall outside the day.
int64_t secondsOfDay(const SYSTEMTIME& st) {
  return (int64_t(int16_t(st.wHour)) * 60 + int16_t(st.wMinute)) * 60 + int16_t(st.wSecond);
}

}  // namespace

HRESULT VarDateFromUdate(const UDATE* in, DWORD dwFlags, DATE* out) {
  if (!in || !out) return E_INVALIDARG;
  const SYSTEMTIME& st = in->st;
  int64_t year = int16_t(st.wYear);
  if (year >= 0 && year < 30) year += 2000;
  else if (year >= 30 && year < 100) year += 1900;

  // Months roll into years first, so that the day counts within the right month.
  const int64_t months = year * 12 + (int16_t(st.wMonth) - 1);
  year = floorDiv(months, 12);
  const int month = int(months - year * 12) + 1;
  const int64_t time = secondsOfDay(st);
  const int64_t days =
      daysFrom1601(year, month, 1) + (int16_t(st.wDay) - 1) + floorDiv(time, kSecondsPerDay) - kDay1899;
  const int64_t seconds = time - floorDiv(time, kSecondsPerDay) * kSecondsPerDay;
  if (days <= kMinDate || days >= kMaxDate) return E_INVALIDARG;

  const double fraction = double(seconds) / double(kSecondsPerDay);
  *out = days >= 0 ? double(days) + fraction : double(days) - fraction;
  return S_OK;
}

HRESULT VarUdateFromDate(DATE in, DWORD dwFlags, UDATE* out) {
  if (!out || !(in > kMinDate && in < kMaxDate)) return E_INVALIDARG;
  const double whole = std::trunc(in);
  int64_t days = int64_t(whole);
  int64_t seconds = std::llround(std::fabs(in - whole) * double(kSecondsPerDay));
  if (seconds >= kSecondsPerDay) {  // rounding reached midnight of the next calendar day
    seconds -= kSecondsPerDay;
    ++days;
  }
  const int64_t ms1601 = (days + kDay1899) * kMsPerDay + seconds * 1000;
  out->st = systemTimeFromMs(ms1601);
  if (out->st.wYear > 9999) return E_INVALIDARG;
  out->wDayOfYear = WORD(dayOfYear(out->st.wYear, out->st.wMonth, out->st.wDay));
  return S_OK;
}

BOOL SystemTimeToVariantTime(const SYSTEMTIME* in, DATE* out) {
  if (!in) return 0;
  UDATE u;
  u.st = *in;
  return VarDateFromUdate(&u, 0, out) == S_OK;
}

BOOL VariantTimeToSystemTime(DATE in, SYSTEMTIME* out) {
  UDATE u;
  if (!out || VarUdateFromDate(in, 0, &u) != S_OK) return 0;
  *out = u.st;
  return 1;
}

}  // namespace platform::clock
