/*
 * Checks the conversions between calendar parts and DATE, a double that counts days from 30
 * December 1899 with the time of day as its fraction. Most tests turn parts into a date and read
 * it back, so a fault in either direction shows. The remaining ones feed in dates directly to
 * check the range limits and the rounding to whole seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/clock/Calendar.h"
#include "platform/clock/VariantTime.h"

using namespace platform::clock;
using platform::WORD;

namespace {

// A negative part wraps in the cast, so -1 is stored as 65535. The conversion has to read the
// field as a signed number for the cases below with -1 to work.
UDATE ud(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  UDATE u;
  u.st.wYear = WORD(y);
  u.st.wMonth = WORD(mo);
  u.st.wDay = WORD(d);
  u.st.wHour = WORD(h);
  u.st.wMinute = WORD(mi);
  u.st.wSecond = WORD(s);
  u.st.wMilliseconds = WORD(ms);
  return u;
}

}  // namespace

TEST(VariantTime, KnownDatesBothWays) {
  struct Case {
    UDATE parts;
    int dayOfWeek, dayOfYear;
    // Before day 0 only the whole part counts backwards, while the fraction still runs forward
    // through the day. So -1.25 is 29 December at 06:00, and -2.75 is 28 December at 18:00.
    DATE date;
  } cases[] = {
      {ud(1899, 12, 30), 6, 364, 0.0},
      {ud(1899, 12, 31, 12), 0, 365, 1.5},
      {ud(1900, 1, 1), 1, 1, 2.0},
      {ud(1899, 12, 29, 6), 5, 363, -1.25},
      {ud(1899, 12, 28, 18), 4, 362, -2.75},
      {ud(2000, 1, 1, 6), 6, 1, 36526.25},
      {ud(2024, 12, 31), 2, 366, 45657.0},
      {ud(100, 1, 1), 5, 1, -657434.0},
      {ud(9999, 12, 31), 5, 365, 2958465.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    // No case has the date 99, so a call that wrote nothing would be noticed.
    DATE d = 99;
    ASSERT_EQ(VarDateFromUdate(&c.parts, 0, &d), S_OK);
    EXPECT_DOUBLE_EQ(d, c.date);
    UDATE back;
    ASSERT_EQ(VarUdateFromDate(c.date, 0, &back), S_OK);
    EXPECT_EQ(back.st.wYear, c.parts.st.wYear);
    EXPECT_EQ(back.st.wMonth, c.parts.st.wMonth);
    EXPECT_EQ(back.st.wDay, c.parts.st.wDay);
    EXPECT_EQ(back.st.wHour, c.parts.st.wHour);
    // The cases all lie on a full hour, so a rounding error in the fraction would show up in these
    // parts.
    EXPECT_EQ(back.st.wMinute, 0);
    EXPECT_EQ(back.st.wSecond, 0);
    EXPECT_EQ(back.st.wMilliseconds, 0);
    EXPECT_EQ(back.st.wDayOfWeek, c.dayOfWeek);
    EXPECT_EQ(back.wDayOfYear, c.dayOfYear);
  }
}

// Parts out of their range roll over into the next larger part (or borrow from it),
// two-digit years are read as 1930 to 2029, milliseconds are dropped; only what no
// date can hold is refused.
TEST(VariantTime, PartsRollOverAsTheDeviceReadsThem) {
  // Months roll over before days: month 14 of 2023 is February 2024, and its day 31 is two days
  // past the 29th, so 2 March. The limits apply to the rolled result, which is why month 0 of the
  // year 10000 is still accepted as December 9999.
  struct Case {
    const char* what;
    UDATE parts;
    int year, month, day, hour, minute, second;  // year 0: refused
  } cases[] = {
      {"month 13", ud(2024, 13, 1), 2025, 1, 1, 0, 0, 0},
      {"month 25", ud(2024, 25, 10), 2026, 1, 10, 0, 0, 0},
      {"month 0", ud(2024, 0, 15), 2023, 12, 15, 0, 0, 0},
      {"month -1", ud(2024, -1, 15), 2023, 11, 15, 0, 0, 0},
      {"day 0 of a leap March", ud(2024, 3, 0), 2024, 2, 29, 0, 0, 0},
      {"day 0 of a common March", ud(2023, 3, 0), 2023, 2, 28, 0, 0, 0},
      {"day 0 of January", ud(2024, 1, 0), 2023, 12, 31, 0, 0, 0},
      {"day 32", ud(2024, 1, 32), 2024, 2, 1, 0, 0, 0},
      {"29 February, common year", ud(2023, 2, 29), 2023, 3, 1, 0, 0, 0},
      {"29 February, leap year", ud(2024, 2, 29), 2024, 2, 29, 0, 0, 0},
      {"month and day both over", ud(2023, 14, 31), 2024, 3, 2, 0, 0, 0},
      {"hour 25", ud(2024, 1, 1, 25), 2024, 1, 2, 1, 0, 0},
      {"minute 90", ud(2024, 1, 1, 0, 90), 2024, 1, 1, 1, 30, 0},
      {"second -1", ud(2024, 1, 1, 0, 0, -1), 2023, 12, 31, 23, 59, 59},
      {"hour 24 of 31 December", ud(2024, 12, 31, 24), 2025, 1, 1, 0, 0, 0},
      {"milliseconds dropped", ud(2024, 5, 6, 7, 8, 59, 999), 2024, 5, 6, 7, 8, 59},
      {"year 0", ud(0, 1, 1), 2000, 1, 1, 0, 0, 0},
      {"year 29", ud(29, 6, 1), 2029, 6, 1, 0, 0, 0},
      {"year 30", ud(30, 6, 1), 1930, 6, 1, 0, 0, 0},
      {"year 99", ud(99, 12, 31), 1999, 12, 31, 0, 0, 0},
      {"year 100", ud(100, 1, 1), 100, 1, 1, 0, 0, 0},
      {"year 10000, month 0", ud(10000, 0, 1), 9999, 12, 1, 0, 0, 0},
      {"before 1 January 100", ud(100, 1, 0), 0, 0, 0, 0, 0, 0},
      {"after 31 December 9999", ud(9999, 12, 32), 0, 0, 0, 0, 0, 0},
      {"month 13 of 9999", ud(9999, 13, 1), 0, 0, 0, 0, 0, 0},
      {"year 10000", ud(10000, 1, 1), 0, 0, 0, 0, 0, 0},
      {"year -1", ud(-1, 1, 1), 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DATE d = 7;
    const HRESULT hr = VarDateFromUdate(&c.parts, 0, &d);
    // Year 0 can stand for a refusal because no accepted date has a year below 100. The 7 put into
    // d must still be there, so a refused call writes nothing.
    if (c.year == 0) {
      EXPECT_EQ(hr, E_INVALIDARG);
      EXPECT_EQ(d, 7);
      continue;
    }
    ASSERT_EQ(hr, S_OK);
    UDATE back;
    ASSERT_EQ(VarUdateFromDate(d, 0, &back), S_OK);
    EXPECT_EQ(back.st.wYear, c.year);
    EXPECT_EQ(back.st.wMonth, c.month);
    EXPECT_EQ(back.st.wDay, c.day);
    EXPECT_EQ(back.st.wHour, c.hour);
    EXPECT_EQ(back.st.wMinute, c.minute);
    EXPECT_EQ(back.st.wSecond, c.second);
    EXPECT_EQ(back.st.wMilliseconds, 0);
  }
}

TEST(VariantTime, DatesOutsideTheRangeAreRefused) {
  // The first two values are one day outside the range at either end. NaN needs its own case
  // because each comparison with a limit is false for it, so a test for too small or too large
  // would let it pass.
  const DATE badDates[] = {-657435.0, 2958466.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
  for (DATE d : badDates) {
    UDATE u;
    EXPECT_EQ(VarUdateFromDate(d, 0, &u), E_INVALIDARG) << d;
  }
}

// A date keeps whole seconds: a fraction of a second rounds to the nearest one.
TEST(VariantTime, DatesRoundToTheSecond) {
  UDATE u;
  // One second is 1/86400 of a day, so this is 1.6 seconds past midnight and rounds to 2. The 1.4
  // seconds below round to 1.
  ASSERT_EQ(VarUdateFromDate(2.0 + 1.6 / 86400, 0, &u), S_OK);
  EXPECT_EQ(u.st.wSecond, 2);
  EXPECT_EQ(u.st.wMilliseconds, 0);
  ASSERT_EQ(VarUdateFromDate(2.0 + 1.4 / 86400, 0, &u), S_OK);
  EXPECT_EQ(u.st.wSecond, 1);
}

// Every few days across the whole range, on both sides of 1899-12-30, with a time
// of day that exercises the fraction's direction before day 0.
TEST(VariantTime, RoundTripAcrossRange) {
  // 37 and 7 share no factor, so the steps pass through all days of the week. Day counts before
  // 1601 are negative, which tests that side as well.
  for (int64_t day = daysFrom1601(100, 1, 1); day <= daysFrom1601(9999, 12, 31); day += 37) {
    // The time is 13:45:30.250, or 49530250 ms into the day. The 250 ms must be gone after the
    // round trip.
    SYSTEMTIME t = systemTimeFromMs(day * kMsPerDay + ((13 * 60 + 45) * 60 + 30) * 1000 + 250);
    UDATE in;
    in.st = t;
    DATE d;
    ASSERT_EQ(VarDateFromUdate(&in, 0, &d), S_OK);
    UDATE out;
    ASSERT_EQ(VarUdateFromDate(d, 0, &out), S_OK);
    ASSERT_EQ(systemTimeFromMs(day * kMsPerDay).wDay, out.st.wDay) << day;
    ASSERT_EQ(out.st.wYear, t.wYear);
    ASSERT_EQ(out.st.wMonth, t.wMonth);
    ASSERT_EQ(out.st.wDayOfWeek, t.wDayOfWeek);
    ASSERT_EQ(out.st.wHour, 13);
    ASSERT_EQ(out.st.wMinute, 45);
    ASSERT_EQ(out.st.wSecond, 30);
    ASSERT_EQ(out.st.wMilliseconds, 0);  // a date holds no milliseconds
  }
}

TEST(VariantTime, RoundingToMidnightMovesToNextDay) {
  UDATE u;
  // This is about 9 microseconds before midnight, so it rounds to 24:00:00. That has to carry into
  // the next day, 1 January 1900, and not come out as hour 24.
  ASSERT_EQ(VarUdateFromDate(1.9999999999, 0, &u), S_OK);
  EXPECT_EQ(u.st.wDay, 1);
  EXPECT_EQ(u.st.wMonth, 1);
  EXPECT_EQ(u.st.wYear, 1900);
  EXPECT_EQ(u.st.wHour, 0);
  // The whole part -1 means 29 December, and the fraction is almost a full day. The carry
  // therefore goes forward to day 0, although the number itself lies next to -2, the 28th.
  ASSERT_EQ(VarUdateFromDate(-1.9999999999, 0, &u), S_OK);
  EXPECT_EQ(u.st.wDay, 30);  // end of 29 December rounds to the start of the 30th
  EXPECT_EQ(u.st.wHour, 0);
}
