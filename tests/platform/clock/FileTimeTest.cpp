/*
 * Checks the conversions between calendar parts and FILETIME, a count of 100-nanosecond steps
 * since the start of 1601. Known instants go both ways, bad parts must be refused, and the largest
 * count marks the upper end.
 */
#include <gtest/gtest.h>

#include "platform/clock/FileTime.h"

using namespace platform::clock;
using platform::WORD;

namespace {

SYSTEMTIME st(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0, int dow = 0) {
  SYSTEMTIME t;
  t.wYear = WORD(y);
  t.wMonth = WORD(mo);
  t.wDayOfWeek = WORD(dow);
  t.wDay = WORD(d);
  t.wHour = WORD(h);
  t.wMinute = WORD(mi);
  t.wSecond = WORD(s);
  t.wMilliseconds = WORD(ms);
  return t;
}

void expectSame(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  EXPECT_EQ(a.wYear, b.wYear);
  EXPECT_EQ(a.wMonth, b.wMonth);
  EXPECT_EQ(a.wDayOfWeek, b.wDayOfWeek);
  EXPECT_EQ(a.wDay, b.wDay);
  EXPECT_EQ(a.wHour, b.wHour);
  EXPECT_EQ(a.wMinute, b.wMinute);
  EXPECT_EQ(a.wSecond, b.wSecond);
  EXPECT_EQ(a.wMilliseconds, b.wMilliseconds);
}

}  // namespace

TEST(FileTime, KnownInstantsBothWays) {
  struct Case {
    SYSTEMTIME time;  // with its true day of week
    // For 1970 the count is 134774 days * 86400 seconds * 10000000 steps = 116444736000000000.
    uint64_t fileTime;
  } cases[] = {
      {st(1601, 1, 1, 0, 0, 0, 0, 1), 0},
      {st(1970, 1, 1, 0, 0, 0, 0, 4), 116444736000000000ull},
      {st(2000, 2, 29, 12, 34, 56, 789, 2), 125963012967890000ull},
      {st(30827, 12, 31, 23, 59, 59, 999, 5), 9223149887999990000ull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time.wYear);
    FILETIME ft;
    SYSTEMTIME wrongDay = c.time;
    // None of the cases falls on day 6, so a conversion that used this value or passed it through
    // would be noticed.
    wrongDay.wDayOfWeek = 6;  // ignored on the way in
    ASSERT_TRUE(SystemTimeToFileTime(&wrongDay, &ft));
    EXPECT_EQ(fileTimeValue(ft), c.fileTime);
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    expectSame(back, c.time);
  }
}

TEST(FileTime, InvalidPartsFail) {
  // 1900 divides by 100 but not by 400, so it has no 29 February. The year 30828 is refused here,
  // although a large enough FILETIME converts back into it.
  const SYSTEMTIME bad[] = {
      st(1600, 12, 31), st(30828, 1, 1),  st(2024, 0, 1),  st(2024, 13, 1),
      st(2024, 1, 0),   st(2024, 1, 32),  st(1900, 2, 29), st(2023, 2, 29),
      st(2024, 4, 31),  st(2024, 1, 1, 24), st(2024, 1, 1, 0, 60),
      st(2024, 1, 1, 0, 0, 60), st(2024, 1, 1, 0, 0, 0, 1000),
  };
  for (const auto& t : bad) {
    // The two sevens show that a failed call leaves the output as it was.
    FILETIME ft{7, 7};
    EXPECT_FALSE(SystemTimeToFileTime(&t, &ft))
        << t.wYear << "-" << t.wMonth << "-" << t.wDay << " " << t.wHour << ":" << t.wMinute;
    EXPECT_EQ(fileTimeValue(ft), (7ull << 32) | 7);
  }
  SYSTEMTIME leap = st(2024, 2, 29);
  FILETIME ft;
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));
}

TEST(FileTime, TopBitFailsAndLargestConverts) {
  // A count with bit 63 set is refused, which makes the value below it the largest that converts.
  FILETIME top = makeFileTime(0x8000000000000000ull);
  SYSTEMTIME out;
  EXPECT_FALSE(FileTimeToSystemTime(&top, &out));
  FILETIME largest = makeFileTime(0x7FFFFFFFFFFFFFFFull);
  ASSERT_TRUE(FileTimeToSystemTime(&largest, &out));
  // The count ends in 5.4775807 seconds; what lies below a millisecond is cut off, which gives 5
  // and 477.
  expectSame(out, st(30828, 9, 14, 2, 48, 5, 477, 4));
}
