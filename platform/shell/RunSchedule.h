// Programs the device starts at a time: a schedule in the device's system folder
// (SQLite, so every runtime process of the device shares it and a crash loses
// nothing committed). Times are the device's local time. Each program has at most
// one time; scheduling it again moves it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock/SystemTime.h"

namespace platform::sqlstore {
class SqlDatabase;
}

namespace platform::shell {

class RunSchedule {
 public:
  static constexpr const char* kFileName = "schedule.db";

  static std::unique_ptr<RunSchedule> open(const std::string& systemFolder, std::string* error = nullptr);
  ~RunSchedule();

  // Schedules `program` (a device path) at `time`; a null time takes it off the
  // schedule. FALSE for an empty program, a time that is no date (as
  // SystemTimeToFileTime checks it) or a schedule that cannot be written. A time
  // already past is due at once.
  BOOL CeRunAppAtTime(std::u16string_view program, const clock::SYSTEMTIME* time);

  // Takes the programs due at `now` off the schedule, earliest first. Of processes
  // that ask at once, each program goes to one only.
  std::vector<std::u16string> takeDue(const clock::SYSTEMTIME& now);
  // The programs still scheduled, earliest first.
  std::vector<std::u16string> pending();

 private:
  RunSchedule() = default;

  std::mutex mutex_;  // one thread at a time on the connection
  std::unique_ptr<sqlstore::SqlDatabase> db_;
};

// Starts, through `start`, every program of the schedule that is due at `now`;
// the number of them.
int startDueRuns(RunSchedule& schedule, const clock::SYSTEMTIME& now,
                 const std::function<void(std::u16string_view program)>& start);

}  // namespace platform::shell
