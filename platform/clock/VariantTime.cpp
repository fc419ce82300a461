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

}  // namespace

HRESULT VarDateFromUdate(const UDATE* in, DWORD dwFlags, DATE* out) {
  if (!in || !out) return E_INVALIDARG;
  const SYSTEMTIME& st = in->st;
  if (st.wYear < 100 || st.wYear > 9999 || !validDateAndTime(st)) return E_INVALIDARG;
  const int64_t days = daysFrom1601(st.wYear, st.wMonth, st.wDay) - kDay1899;
  const int64_t timeMs =
      ((int64_t(st.wHour) * 60 + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds;
  const double fraction = double(timeMs) / double(kMsPerDay);
  *out = days >= 0 ? double(days) + fraction : double(days) - fraction;
  return S_OK;
}

HRESULT VarUdateFromDate(DATE in, DWORD dwFlags, UDATE* out) {
  if (!out || !(in > kMinDate && in < kMaxDate)) return E_INVALIDARG;
  const double whole = std::trunc(in);
  int64_t days = int64_t(whole);
  int64_t timeMs = std::llround(std::fabs(in - whole) * double(kMsPerDay));
  if (timeMs >= kMsPerDay) {  // rounding reached midnight of the next calendar day
    timeMs -= kMsPerDay;
    ++days;
  }
  const int64_t ms1601 = (days + kDay1899) * kMsPerDay + timeMs;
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
