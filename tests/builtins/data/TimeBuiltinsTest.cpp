/*
 * Checks the date and clock builtins, which pass their parts through consecutive cells of machine
 * memory: year, month, day of week, day, hour, minute, second, milliseconds and, for automation
 * dates, day of year. Tests fill a block, call a builtin with its address and read the cells back
 * as ints. Cells and results are often preset to values such as -1, 9.0 or 77, so that a write can
 * be told from no write. The clock tests attach a DeviceClock to the harness runtime and check
 * that a set time belongs to its system folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "Harness.h"
#include "platform/clock/DeviceClock.h"
#include "platform/clock/VariantTime.h"

using namespace testing_data;
namespace fs = std::filesystem;

namespace {

// Puts ints into a fresh block and returns its address.
int32_t block(Harness& h, std::vector<int32_t> ints, int32_t extra = 0) {
  const int32_t a = int32_t(h.machine.allocate(uint32_t(ints.size() + extra)));
  for (size_t i = 0; i < ints.size(); ++i) h.machine.at(a + int32_t(i)) = I(ints[i]);
  return a;
}

std::vector<int32_t> ints(Harness& h, int32_t a, int n) {
  std::vector<int32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(h.machine.at(a + i).asInt());
  return out;
}

// Gives a test its own folder under the temporary directory; the process id in the name keeps
// parallel runs apart.
class DeviceRoots : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("velmarc-timeb-" + std::to_string(getpid()));
    // Process ids are reused, so a folder left by a broken run could otherwise bring its set clock
    // into this one.
    fs::remove_all(base_);
  }
  void TearDown() override { fs::remove_all(base_); }
  fs::path systemFolder(const char* root) { return base_ / root / ".velmarc-system"; }
  fs::path base_;
};

}  // namespace

TEST(TimeBuiltins, AutomationDates) {
  Harness h;
  const int32_t parts = block(h, {1899, 12, 0, 30, 0, 0, 0, 0, 0});
  // The cell starts as an int to show that todate replaces its type as well as its value.
  const int32_t out = block(h, {5});
  EXPECT_EQ(h.callInt("todate", {I(parts), I(out)}), 0);
  EXPECT_EQ(h.machine.at(out).type(), vm::vtFloat);
  EXPECT_EQ(h.machine.at(out).asFloat(), 0.0);

  const int32_t nine = block(h, std::vector<int32_t>(9, -1));
  // Day 0 is 30 December 1899, so 1.5 is noon on the 31st, a Sunday (0) and day 365 of the year.
  EXPECT_EQ(h.callInt("fromdate", {F(1.5), I(nine)}), 0);
  EXPECT_EQ(ints(h, nine, 9), (std::vector<int32_t>{1899, 12, 0, 31, 12, 0, 0, 0, 365}));

  // A round trip keeps every part; the day of week and of year come out computed.
  const int32_t noon = block(h, {2026, 12, 3, 18, 16, 25, 7, 0, 1});
  // The day of week 3 and day of year 1 passed in are wrong and ignored: 18 December 2026 is a
  // Friday (5), and 334 days before December plus 18 make 352.
  EXPECT_EQ(h.callInt("todate", {I(noon), I(out)}), 0);
  EXPECT_EQ(h.callInt("fromdate", {h.machine.at(out), I(nine)}), 0);
  EXPECT_EQ(ints(h, nine, 9), (std::vector<int32_t>{2026, 12, 5, 18, 16, 25, 7, 0, 352}));
}

// An applet steps a date by bumping one part: month 13, day 0 and hour 25 roll over,
// a two-digit year is read as 19xx or 20xx, the milliseconds are dropped.
TEST(TimeBuiltins, TodateRollsPartsOver) {
  Harness h;
  const int32_t out = block(h, {0});
  const int32_t nine = block(h, std::vector<int32_t>(9, -1));
  // Day 0 is the day before the first, so day 0 of March 2026 is 28 February, day 31 + 28 = 59.
  // Second -1 on 1 January borrows all the way up to 23:59:59 on 31 December 2025.
  struct Case {
    std::vector<int32_t> parts, expected;
  } cases[] = {
      {{2026, 13, 0, 1, 0, 0, 0, 0, 0}, {2027, 1, 5, 1, 0, 0, 0, 0, 1}},
      {{2026, 3, 0, 0, 0, 0, 0, 0, 0}, {2026, 2, 6, 28, 0, 0, 0, 0, 59}},
      {{2026, 12, 0, 31, 25, 0, 0, 500, 0}, {2027, 1, 5, 1, 1, 0, 0, 0, 1}},
      {{99, 12, 0, 31, 0, 0, 0, 0, 0}, {1999, 12, 5, 31, 0, 0, 0, 0, 365}},
      {{2026, 1, 0, 1, 0, 0, -1, 0, 0}, {2025, 12, 3, 31, 23, 59, 59, 0, 365}},
  };
  for (const Case& c : cases) {
    const int32_t parts = block(h, c.parts);
    EXPECT_EQ(h.callInt("todate", {I(parts), I(out)}), 0) << c.parts[0] << "-" << c.parts[1];
    EXPECT_EQ(h.callInt("fromdate", {h.machine.at(out), I(nine)}), 0);
    EXPECT_EQ(ints(h, nine, 9), c.expected);
  }
}

TEST(TimeBuiltins, AutomationDateErrors) {
  Harness h;
  const int32_t out = block(h, {0});
  // Month 13 rolls over into the year 10000, past the last date that can be held; the call then
  // also overwrites the 9.0 with 0.0.
  const int32_t tooLate = block(h, {9999, 13, 0, 1, 0, 0, 0, 0, 0});
  h.machine.at(out) = F(9.0);
  EXPECT_EQ(h.callInt("todate", {I(tooLate), I(out)}), platform::clock::E_INVALIDARG);
  EXPECT_EQ(h.machine.at(out).asFloat(), 0.0);

  // Parts are cut to 16 bits: a year of 65536 + 2024 is 2024.
  const int32_t wide = block(h, {65536 + 2024, 1, 0, 1, 0, 0, 0, 0, 0});
  EXPECT_EQ(h.callInt("todate", {I(wide), I(out)}), 0);
  // 1 January 2024 is 45292 days after 30 December 1899.
  EXPECT_EQ(h.machine.at(out).asFloat(), 45292.0);

  // Eight cells where nine are read: nothing happens beyond the result 0.
  const int32_t shortParts = block(h, {2024, 1, 0, 1, 0, 0, 0, 0});
  h.machine.at(out) = F(9.0);
  // The call before also returned 0, so 77 keeps that old result from passing for a new one.
  h.result = I(77);
  EXPECT_EQ(h.callInt("todate", {I(shortParts), I(out)}), 0);
  EXPECT_EQ(h.machine.at(out).asFloat(), 9.0);

  const int32_t nine = block(h, std::vector<int32_t>(9, -1));
  EXPECT_EQ(h.callInt("fromdate", {F(1e9), I(nine)}), platform::clock::E_INVALIDARG);
  // A failed fromdate clears all nine cells, so the -1 values must be gone.
  EXPECT_EQ(ints(h, nine, 9), std::vector<int32_t>(9, 0));
}

TEST(TimeBuiltins, FileTimesRoundTripWithComputedDayOfWeek) {
  Harness h;
  const int32_t parts = block(h, {2000, 2, 6, 29, 12, 34, 56, 789});  // day of week wrong
  const int32_t carrier = block(h, {0});
  // Success is 1 and failure 0 here, whereas todate and fromdate return 0 for success and an error
  // code otherwise.
  EXPECT_EQ(h.callInt("tofiletime", {I(parts), I(carrier)}), 1);
  const vm::Value token = h.machine.at(carrier);
  EXPECT_EQ(token.type(), vm::vtFloat);
  // The value is typed as a float, but its 64 bits are a count of 100-nanosecond units since 1601,
  // so it must be compared as bits, not as a number.
  EXPECT_EQ(token.payloadBits(), 125963012967890000ull);

  const int32_t back = block(h, std::vector<int32_t>(8, -1));
  EXPECT_EQ(h.callInt("fromfiletime", {token, I(back)}), 1);
  EXPECT_EQ(ints(h, back, 8), (std::vector<int32_t>{2000, 2, 2, 29, 12, 34, 56, 789}));

  // 2023 has no 29 February: unlike todate, tofiletime refuses such parts instead of rolling them
  // over, and clears the carrier.
  const int32_t invalid = block(h, {2023, 2, 0, 29, 0, 0, 0, 0});
  EXPECT_EQ(h.callInt("tofiletime", {I(invalid), I(carrier)}), 0);
  EXPECT_EQ(h.machine.at(carrier).payloadBits(), 0u);

  vm::Value topBit = F(0);
  // A count with the top bit set is refused, and all eight parts are cleared.
  topBit.setPayloadBits(0x8000000000000000ull);
  EXPECT_EQ(h.callInt("fromfiletime", {topBit, I(back)}), 0);
  EXPECT_EQ(ints(h, back, 8), std::vector<int32_t>(8, 0));
}

TEST(TimeBuiltins, PartsStopAtTheFirstAddressThatCannotBeWritten) {
  Harness h;
  const int32_t eight = block(h, std::vector<int32_t>(8, -1));
  h.result = I(77);
  h.call("gettime", {I(eight)});
  EXPECT_EQ(h.result.asInt(), 77);  // sets no result
  const std::vector<int32_t> now = ints(h, eight, 8);
  EXPECT_GE(now[0], 2020);
  EXPECT_GE(now[1], 1);
  EXPECT_LE(now[1], 12);
  EXPECT_LE(now[2], 6);
  EXPECT_LE(now[7], 999);
  EXPECT_EQ(h.machine.failedStores, 0);

  const int32_t five = block(h, std::vector<int32_t>(5, -1));  // the last block
  h.call("gettime", {I(five)});
  for (int i = 0; i < 5; ++i) EXPECT_NE(h.machine.at(five + i).asInt(), -1) << i;
  // Of eight parts five fit; the sixth store fails and the rest are not tried, so the count rises
  // by one, not three.
  EXPECT_EQ(h.machine.failedStores, 1);

  h.call("fromdate", {F(1.5), I(five)});
  EXPECT_EQ(ints(h, five, 5), (std::vector<int32_t>{1899, 12, 0, 31, 12}));
  EXPECT_EQ(h.machine.failedStores, 2);
  h.call("gettime", {I(0)});
  EXPECT_EQ(h.machine.failedStores, 3);
}

TEST_F(DeviceRoots, SettimeIsSeenByALaterRunOfTheSameRootOnly) {
  {
    // The inner block destroys this clock before the next one opens the same folder, so the later
    // run cannot lean on the first object. Declared before the harness, the clock also outlives
    // the pointer kept in its runtime.
    platform::clock::DeviceClock clock(systemFolder("a"));
    Harness first;
    first.runtime.clock = &clock;
    const int32_t parts = block(first, {2041, 5, 0, 6, 10, 20, 0, 0});
    EXPECT_EQ(first.callInt("settime", {I(parts)}), 1);
    EXPECT_EQ(first.callInt("year"), 2041);

    // Invalid parts fail and leave the clock as it is.
    const int32_t month13 = block(first, {2042, 13, 0, 6, 10, 20, 0, 0});
    // settime does not roll month 13 over as todate would.
    EXPECT_EQ(first.callInt("settime", {I(month13)}), 0);
    EXPECT_EQ(first.callInt("year"), 2041);

    // Parts that cannot all be read leave even the result alone.
    const int32_t seven = block(first, {2042, 1, 0, 1, 0, 0, 0});
    first.result = I(77);
    first.call("settime", {I(seven)});
    EXPECT_EQ(first.result.asInt(), 77);
    EXPECT_EQ(first.callInt("year"), 2041);
  }

  platform::clock::DeviceClock sameRoot(systemFolder("a"));
  Harness later;
  later.runtime.clock = &sameRoot;
  const int32_t out = block(later, std::vector<int32_t>(8, -1));
  later.call("gettime", {I(out)});
  const std::vector<int32_t> parts = ints(later, out, 8);
  EXPECT_EQ(parts[0], 2041);
  EXPECT_EQ(parts[1], 5);
  EXPECT_EQ(parts[2], 1);  // a Monday
  EXPECT_EQ(parts[3], 6);
  EXPECT_EQ(parts[4], 10);
  EXPECT_EQ(later.callInt("month"), 5);
  EXPECT_EQ(later.callInt("day"), 6);
  EXPECT_EQ(later.callInt("hour"), 10);
  // The set clock runs on, so the minute may have passed 20 by now; the hour stays 10 unless the
  // test takes 40 minutes.
  EXPECT_GE(later.callInt("minute"), 20);
  EXPECT_LT(later.callInt("second"), 60);

  platform::clock::DeviceClock otherRoot(systemFolder("b"));
  Harness elsewhere;
  elsewhere.runtime.clock = &otherRoot;
  // A clock on another folder must not see the year set under the first.
  EXPECT_NE(elsewhere.callInt("year"), 2041);
}

TEST(TimeBuiltins, WithoutADeviceClockSettimeFails) {
  Harness h;
  const int32_t parts = block(h, {2041, 5, 0, 6, 10, 20, 0, 0});
  EXPECT_EQ(h.callInt("settime", {I(parts)}), 0);
  // Reading the time still works without a clock attached; only setting it fails.
  EXPECT_NE(h.callInt("year"), 2041);
  h.call("ticks");
  EXPECT_EQ(h.result.type(), vm::vtInt);
}
