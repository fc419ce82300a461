/*
 * Checks a device clock that is the host's clock plus an offset, kept in a file in the device's
 * system folder. A time set through one DeviceClock must reach a later one on the same folder and
 * no clock on another folder. Refused times and damaged files must not spoil the clock, and a
 * clock with an empty path can't be set.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/clock/DeviceClock.h"

using namespace platform::clock;
using platform::WORD;
namespace fs = std::filesystem;

namespace {

class DeviceClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together give each test its own folder. The removal clears
    // what an earlier run with the same id may have left.
    base_ = fs::temp_directory_path() /
            ("velmarc-clock-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
  }
  void TearDown() override { fs::remove_all(base_); }
  // Only builds the path. The folder doesn't exist at first, so setting the time has to work
  // without it.
  fs::path systemFolder(const char* root) { return base_ / root / ".velmarc-system"; }

  fs::path base_;
};

SYSTEMTIME at(int y, int mo, int d, int h, int mi) {
  SYSTEMTIME t;
  t.wYear = WORD(y);
  t.wMonth = WORD(mo);
  t.wDay = WORD(d);
  t.wHour = WORD(h);
  t.wMinute = WORD(mi);
  return t;
}

}  // namespace

TEST_F(DeviceClockTest, SetTimeIsSeenByLaterClockOfSameRootOnly) {
  {
    // The block destroys the writer, so the next clock can learn the time only from the folder.
    DeviceClock writer(systemFolder("a"));
    SYSTEMTIME target = at(2041, 5, 6, 10, 20);
    ASSERT_TRUE(writer.SetLocalTime(&target));
  }
  DeviceClock sameRoot(systemFolder("a"));
  SYSTEMTIME now;
  sameRoot.GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2041);
  EXPECT_EQ(now.wMonth, 5);
  EXPECT_EQ(now.wDay, 6);
  EXPECT_EQ(now.wDayOfWeek, 1);  // a Monday
  EXPECT_EQ(now.wHour, 10);
  // The clock keeps running, so the minute may have gone from 20 to 21 by now.
  EXPECT_LE(now.wMinute, 21);

  DeviceClock otherRoot(systemFolder("b"));
  otherRoot.GetLocalTime(&now);
  EXPECT_NE(now.wYear, 2041);
  EXPECT_EQ(otherRoot.offsetMs(), 0);

  // Only the offset file is left behind, no temporary.
  int files = 0;
  for (const auto& e : fs::directory_iterator(systemFolder("a"))) {
    EXPECT_EQ(e.path().filename(), DeviceClock::kOffsetFileName);
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(DeviceClockTest, InvalidPartsFailAndKeepTheClock) {
  DeviceClock clock(systemFolder("a"));
  SYSTEMTIME good = at(2041, 5, 6, 10, 20);
  ASSERT_TRUE(clock.SetLocalTime(&good));
  const int64_t offset = clock.offsetMs();
  // Each entry has one part just out of range; the year 1600 lies before 1601, the first year
  // allowed.
  const SYSTEMTIME bad[] = {at(2041, 13, 1, 0, 0), at(2041, 1, 32, 0, 0), at(2041, 1, 1, 24, 0),
                            at(2041, 1, 1, 0, 60), at(1600, 1, 1, 0, 0)};
  for (const auto& t : bad) EXPECT_FALSE(clock.SetLocalTime(&t));
  EXPECT_EQ(clock.offsetMs(), offset);
}

TEST_F(DeviceClockTest, WithoutDeviceStateFollowsTheHost) {
  // With round brackets this line would declare a function, hence the braces.
  DeviceClock hostOnly{fs::path()};
  SYSTEMTIME t = at(2041, 5, 6, 10, 20);
  EXPECT_FALSE(hostOnly.SetLocalTime(&t));
  EXPECT_EQ(hostOnly.offsetMs(), 0);
}

TEST_F(DeviceClockTest, DamagedOffsetFileReadsAsNoOffset) {
  fs::create_directories(systemFolder("a"));
  // The two long numbers do fit a signed 64-bit integer, but as offsets they would carry the clock
  // far outside the years it can show.
  const char* contents[] = {"", "garbage\n", "9223372036854775807\n", "-9223372036854775807\n"};
  for (const char* text : contents) {
    std::ofstream(systemFolder("a") / DeviceClock::kOffsetFileName) << text;
    DeviceClock clock(systemFolder("a"));
    SYSTEMTIME now;
    clock.GetLocalTime(&now);  // must stay a showable time
    EXPECT_GE(now.wYear, 1601) << text;
    EXPECT_LE(now.wMonth, 12) << text;
  }
}
