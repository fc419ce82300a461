/*
 * Checks the conversions between calendar parts and a DATE, a double that counts days from
 * 1899-12-30 and holds the time of day as its fraction. The fraction runs forward even before day
 * 0, so -1.25 is 06:00 on 29 December: one day back, then a quarter day on. A table fixes exact
 * pairs in both directions, a sweep converts there and back over the whole range, and the rest
 * covers refused input and rounding at midnight.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/clock/Calendar.h"
#include "platform/clock/VariantTime.h"

using namespace platform::clock;
using platform::WORD;

namespace {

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
    // No case has 99 as its answer, so a call that reports S_OK without writing a result is
    // caught.
    DATE d = 99;
    ASSERT_EQ(VarDateFromUdate(&c.parts, 0, &d), S_OK);
    EXPECT_DOUBLE_EQ(d, c.date);
    UDATE back;
    ASSERT_EQ(VarUdateFromDate(c.date, 0, &back), S_OK);
    EXPECT_EQ(back.st.wYear, c.parts.st.wYear);
    EXPECT_EQ(back.st.wMonth, c.parts.st.wMonth);
    EXPECT_EQ(back.st.wDay, c.parts.st.wDay);
    EXPECT_EQ(back.st.wHour, c.parts.st.wHour);
    EXPECT_EQ(back.st.wMinute, 0);
    EXPECT_EQ(back.st.wSecond, 0);
    EXPECT_EQ(back.st.wMilliseconds, 0);
    EXPECT_EQ(back.st.wDayOfWeek, c.dayOfWeek);
    EXPECT_EQ(back.wDayOfYear, c.dayOfYear);
  }
}

TEST(VariantTime, ErrorResults) {
  const UDATE bad[] = {ud(99, 12, 31), ud(10000, 1, 1), ud(2024, 13, 1), ud(2024, 2, 30),
                       ud(2024, 1, 1, 24), ud(2024, 1, 1, 0, 0, 60)};
  for (const auto& u : bad) {
    DATE d = 7;
    EXPECT_EQ(VarDateFromUdate(&u, 0, &d), E_INVALIDARG) << u.st.wYear << "-" << u.st.wMonth;
    // A refused conversion must leave the caller's value as it was.
    EXPECT_EQ(d, 7);
  }
  // The first two lie one day outside the range on each side. NaN needs its own care, since it
  // compares false with both limits.
  const DATE badDates[] = {-657435.0, 2958466.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
  for (DATE d : badDates) {
    UDATE u;
    EXPECT_EQ(VarUdateFromDate(d, 0, &u), E_INVALIDARG) << d;
  }
}

// Every few days across the whole range, on both sides of 1899-12-30, with a time
// of day that exercises the fraction's direction before day 0.
TEST(VariantTime, RoundTripAcrossRange) {
  for (int64_t day = daysFrom1601(100, 1, 1); day <= daysFrom1601(9999, 12, 31); day += 37) {
    // Near year 9999 neighbouring doubles are about 0.04 ms apart, so the 250 ms can still be
    // recovered by rounding.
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
    ASSERT_EQ(out.st.wMilliseconds, 250);
  }
}

TEST(VariantTime, RoundingToMidnightMovesToNextDay) {
  UDATE u;
  ASSERT_EQ(VarUdateFromDate(1.9999999999, 0, &u), S_OK);
  EXPECT_EQ(u.st.wDay, 1);
  EXPECT_EQ(u.st.wMonth, 1);
  EXPECT_EQ(u.st.wYear, 1900);
  EXPECT_EQ(u.st.wHour, 0);
  // Rounding the number itself would give -2, which is 28 December. The time of day has to be
  // rounded and the carry taken forward.
  ASSERT_EQ(VarUdateFromDate(-1.9999999999, 0, &u), S_OK);
  EXPECT_EQ(u.st.wDay, 30);  // end of 29 December rounds to the start of the 30th
  EXPECT_EQ(u.st.wHour, 0);
}
