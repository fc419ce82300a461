#include "platform/shell/RunSchedule.h"

#include "platform/clock/FileTime.h"
#include "platform/fs/DevicePath.h"

namespace platform::shell {

namespace {

constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS run(program_key TEXT PRIMARY KEY, program TEXT NOT NULL, due INTEGER NOT NULL)";

// The moment in 100 ns units since 1601; nullopt for no date.
std::optional<int64_t> moment(const clock::SYSTEMTIME& t) {
  clock::FILETIME ft;
  if (!clock::SystemTimeToFileTime(&t, &ft)) return std::nullopt;
  return int64_t(clock::fileTimeValue(ft));
}

}  // namespace

std::unique_ptr<RunSchedule> RunSchedule::open(const std::string& systemFolder, std::string* error) {
  std::unique_ptr<RunSchedule> s(new RunSchedule);
  if (!s->db_.open(systemFolder + "/" + kFileName, kSchema, error)) return nullptr;
  return s;
}

BOOL RunSchedule::CeRunAppAtTime(std::u16string_view program, const clock::SYSTEMTIME* time) {
  if (program.empty()) return 0;
  std::lock_guard lock(mutex_);
  if (!time) {
    sys::SqliteStatement q(db_, "DELETE FROM run WHERE program_key = ?1");
    return q.bind(1, fs::foldName(program)).run();
  }
  std::optional<int64_t> due = moment(*time);
  if (!due) return 0;
  sys::SqliteStatement q(db_, "INSERT OR REPLACE INTO run(program_key, program, due) VALUES(?1, ?2, ?3)");
  return q.bind(1, fs::foldName(program)).bind(2, program).bind(3, *due).run();
}

std::vector<std::u16string> RunSchedule::takeDue(const clock::SYSTEMTIME& now) {
  std::vector<std::u16string> due;
  std::optional<int64_t> at = moment(now);
  if (!at) return due;
  std::lock_guard lock(mutex_);
  const bool taken = sys::inWriteTransaction(db_, [&] {
    sys::SqliteStatement q(db_, "SELECT program FROM run WHERE due <= ?1 ORDER BY due, program_key");
    q.bind(1, *at);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) due.push_back(q.columnText(0));
    if (rc != SQLITE_DONE) return false;
    sys::SqliteStatement del(db_, "DELETE FROM run WHERE due <= ?1");
    return del.bind(1, *at).run();
  });
  if (!taken) due.clear();
  return due;
}

std::vector<std::u16string> RunSchedule::pending() {
  std::lock_guard lock(mutex_);
  std::vector<std::u16string> out;
  sys::SqliteStatement q(db_, "SELECT program FROM run ORDER BY due, program_key");
  while (q.step() == SQLITE_ROW) out.push_back(q.columnText(0));
  return out;
}

int startDueRuns(RunSchedule& schedule, const clock::SYSTEMTIME& now,
                 const std::function<void(std::u16string_view program)>& start) {
  std::vector<std::u16string> due = schedule.takeDue(now);
  for (const auto& program : due) start(program);
  return int(due.size());
}

}  // namespace platform::shell
