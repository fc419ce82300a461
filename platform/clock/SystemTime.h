// The device's three forms of a moment: the broken-down SYSTEMTIME, the 64-bit
// FILETIME (100 ns units since 1 January 1601) and the automation DATE (days since
// 30 December 1899, fraction of the day after the point), with UDATE adding the day
// of the year to a SYSTEMTIME.
#pragma once

#include <cstdint>

#include "platform/DeviceTypes.h"

namespace platform::clock {

using HRESULT = int32_t;
using DATE = double;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);

// Field order is the device's and is also the order in which applets exchange parts.
struct SYSTEMTIME {
  WORD wYear = 0;
  WORD wMonth = 0;      // 1..12
  WORD wDayOfWeek = 0;  // 0 = Sunday
  WORD wDay = 0;        // 1..31
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};

struct FILETIME {
  DWORD dwLowDateTime = 0;
  DWORD dwHighDateTime = 0;
};

struct UDATE {
  SYSTEMTIME st;
  WORD wDayOfYear = 0;  // 1..366
};

inline uint64_t fileTimeValue(const FILETIME& ft) {
  return uint64_t(ft.dwLowDateTime) | (uint64_t(ft.dwHighDateTime) << 32);
}
inline FILETIME makeFileTime(uint64_t v) { return FILETIME{DWORD(v), DWORD(v >> 32)}; }

}  // namespace platform::clock
