// The schedule of runs: what it accepts, when runs fall due, and that each due
// run is handed out once, also to processes that ask at the same time.
#include <atomic>
#include <condition_variable>
#include <set>
#include <thread>

#include "platform/shell/DueRunWatcher.h"
#include "platform/shell/RunSchedule.h"
#include "tests/platform/shell/ShellServicesFixture.h"

namespace {

using namespace platform::shell;
using platform::clock::SYSTEMTIME;
using shell_test::ShellDevice;

// Fields not set here, such as the seconds, keep the defaults of SYSTEMTIME.
SYSTEMTIME at(int year, int month, int day, int hour, int minute) {
  SYSTEMTIME t;
  t.wYear = platform::WORD(year);
  t.wMonth = platform::WORD(month);
  t.wDay = platform::WORD(day);
  t.wHour = platform::WORD(hour);
  t.wMinute = platform::WORD(minute);
  return t;
}

class RunScheduleTest : public ShellDevice {
 protected:
  // Each call gives a separate object on the same system folder. A second one therefore sees just
  // what the first has stored, which is how these tests play several processes of one device.
  std::unique_ptr<RunSchedule> open() {
    std::string error;
    auto s = RunSchedule::open(files->systemFolder(), &error);
    EXPECT_TRUE(s) << error;
    return s;
  }
};

TEST_F(RunScheduleTest, ImpossibleTimesAndNoProgramAreRefused) {
  auto s = open();
  // Each time breaks one rule: month 13 and 0, 29 February in a common year, 31 April, day 0, hour
  // 24, minute 60, and a year before 1601, where SYSTEMTIME's range begins.
  for (SYSTEMTIME t : {at(2026, 13, 1, 0, 0), at(2026, 0, 1, 0, 0), at(2026, 2, 29, 0, 0), at(2026, 4, 31, 0, 0),
                       at(2026, 1, 0, 0, 0), at(2026, 1, 1, 24, 0), at(2026, 1, 1, 0, 60), at(1600, 1, 1, 0, 0)})
    EXPECT_FALSE(s->CeRunAppAtTime(u"\\a.app", &t)) << t.wMonth << "/" << t.wDay << " " << t.wHour << ":" << t.wMinute;
  SYSTEMTIME leap = at(2028, 2, 29, 23, 59);
  EXPECT_TRUE(s->CeRunAppAtTime(u"\\a.app", &leap));
  EXPECT_FALSE(s->CeRunAppAtTime(u"", &leap));
  // Holds the accepted run alone, so the refused calls left nothing behind.
  EXPECT_EQ(s->pending(), std::vector<std::u16string>{u"\\a.app"});
}

TEST_F(RunScheduleTest, RunsFallDueAtTheirTimeEarliestFirstAndOnlyOnce) {
  auto s = open();
  SYSTEMTIME nine = at(2026, 6, 1, 9, 0), ten = at(2026, 6, 1, 10, 0), noon = at(2026, 6, 1, 12, 0);
  // Scheduled out of order on purpose: takeDue has to sort by time, not by the order of the calls.
  ASSERT_TRUE(s->CeRunAppAtTime(u"\\ten.app", &ten));
  ASSERT_TRUE(s->CeRunAppAtTime(u"\\nine.app", &nine));
  ASSERT_TRUE(s->CeRunAppAtTime(u"\\noon.app", &noon));
  EXPECT_TRUE(s->takeDue(at(2026, 6, 1, 8, 59)).empty());
  // The run for 10:00 is due at exactly 10:00, so the limit is inclusive. The same call again
  // returns nothing, because taking a run removes it.
  EXPECT_EQ(s->takeDue(at(2026, 6, 1, 10, 0)), (std::vector<std::u16string>{u"\\nine.app", u"\\ten.app"}));
  EXPECT_TRUE(s->takeDue(at(2026, 6, 1, 10, 0)).empty());
  // Another process of the device sees what is left.
  EXPECT_EQ(open()->pending(), std::vector<std::u16string>{u"\\noon.app"});
}

TEST_F(RunScheduleTest, SchedulingAgainMovesTheRunAndNoTimeRemovesIt) {
  auto s = open();
  SYSTEMTIME early = at(2026, 1, 1, 0, 0), late = at(2026, 12, 31, 0, 0);
  ASSERT_TRUE(s->CeRunAppAtTime(u"\\My Documents\\a.app", &early));
  // The path differs in case only, so it names the same run: the new time replaces the old one and
  // the new spelling is kept. On 1 June the January time would be due, so the empty result shows
  // that it is gone.
  ASSERT_TRUE(s->CeRunAppAtTime(u"\\my documents\\A.APP", &late));
  EXPECT_TRUE(s->takeDue(at(2026, 6, 1, 0, 0)).empty());
  EXPECT_EQ(s->pending(), std::vector<std::u16string>{u"\\my documents\\A.APP"});
  // A null time cancels the run, again found without regard to case.
  EXPECT_TRUE(s->CeRunAppAtTime(u"\\My Documents\\a.app", nullptr));
  EXPECT_TRUE(s->pending().empty());
}

TEST_F(RunScheduleTest, ProcessesAskingAtOnceShareOutEachRunOnce) {
  {
    // This schedule is closed at the end of the block, so the four opened below have to find the
    // 40 runs in what was stored.
    auto s = open();
    SYSTEMTIME past = at(2020, 1, 1, 0, 0);
    for (int i = 0; i < 40; ++i) {
      const std::u16string p = u"\\run" + platform::text::utf8ToUtf16(std::to_string(i)) + u".app";
      ASSERT_TRUE(s->CeRunAppAtTime(p, &past));
    }
  }
  std::vector<std::unique_ptr<RunSchedule>> schedules;
  for (int i = 0; i < 4; ++i) schedules.push_back(open());
  // One list for each thread, sized before the threads start, so they can append without a lock.
  std::vector<std::vector<std::u16string>> taken(schedules.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < schedules.size(); ++i)
    threads.emplace_back([&, i] {
      for (int round = 0; round < 5; ++round)
        for (auto& p : schedules[i]->takeDue(at(2026, 1, 1, 0, 0))) taken[i].push_back(p);
    });
  for (auto& t : threads) t.join();
  // The multiset keeps duplicates. 40 entries in all and 40 different ones together mean that no
  // run was lost and none was handed out twice.
  std::multiset<std::u16string> all;
  for (auto& v : taken) all.insert(v.begin(), v.end());
  EXPECT_EQ(all.size(), 40u);
  EXPECT_EQ(std::set<std::u16string>(all.begin(), all.end()).size(), 40u);
}

TEST_F(RunScheduleTest, TheWatcherStartsWhatIsDueBeforeItsStartReturnsAndLaterRunsOnItsThread) {
  auto s = open();
  SYSTEMTIME past = at(2026, 1, 1, 0, 0), future = at(2026, 3, 1, 0, 0);
  ASSERT_TRUE(s->CeRunAppAtTime(u"\\past.app", &past));
  ASSERT_TRUE(s->CeRunAppAtTime(u"\\future.app", &future));
  // Guards started and now, which the two callbacks use from the watcher's thread while the test
  // uses them from its own.
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::u16string> started;
  SYSTEMTIME now = at(2026, 2, 1, 0, 0);
  // The callbacks refer to the locals above, so the watcher is declared after them and is
  // destroyed before them.
  DueRunWatcher watcher(
      *s,
      [&] {
        std::lock_guard lock(m);
        return now;
      },
      [&](std::u16string_view p) {
        std::lock_guard lock(m);
        started.emplace_back(p);
        cv.notify_all();
      },
      std::chrono::milliseconds(1));
  watcher.start();
  {
    std::unique_lock lock(m);
    // Checked without waiting: the overdue run has to be started by the time start() returns.
    EXPECT_EQ(started, std::vector<std::u16string>{u"\\past.app"});
    now = at(2026, 3, 1, 0, 0);  // the injected clock moves on
    // Waiting releases the mutex, without which neither callback could go on. The 30 seconds are
    // just a limit; the watcher looks again after a millisecond, so the wait normally ends early.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return started.size() == 2; }));
    EXPECT_EQ(started[1], u"\\future.app");
  }
  // Stopped before the schedule is read, so the watcher no longer works on it.
  watcher.stop();
  EXPECT_TRUE(s->pending().empty());
}

TEST_F(RunScheduleTest, RuntimesOpeningANewScheduleAtOnceAllOpenIt) {
  // No schedule exists in the folder yet, so the threads may all try to create it together. Each
  // one writes to its own slot in schedules and errors.
  std::vector<std::unique_ptr<RunSchedule>> schedules(4);
  std::vector<std::string> errors(schedules.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < schedules.size(); ++i)
    threads.emplace_back([&, i] { schedules[i] = RunSchedule::open(files->systemFolder(), &errors[i]); });
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < schedules.size(); ++i) EXPECT_TRUE(schedules[i]) << errors[i];
}

TEST_F(RunScheduleTest, AFolderThatCannotHoldTheScheduleFails) {
  std::string error;
  // The parent folder is not there either, so opening has to fail with a message and not return an
  // empty schedule.
  EXPECT_EQ(RunSchedule::open((base / "missing" / "x").string(), &error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
