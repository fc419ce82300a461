/*
 * Stores one row per program in a SQLite table and hands out the rows whose time has come.
 * CeRunAppAtTime writes or deletes a row, takeDue reads and removes the due ones in a single write
 * transaction, and startDueRuns passes these to a callback. The mutex orders the threads of this
 * process on the connection, while the transactions order the processes that share the file.
 */
#include "platform/shell/RunSchedule.h"

#include <optional>

#include "platform/clock/FileTime.h"
#include "platform/fs/DevicePath.h"
#include "platform/sqlstore/SqlDatabase.h"

namespace platform::shell {

namespace {

using sqlstore::Transaction;

constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS run(program_key BLOB PRIMARY KEY, program BLOB NOT NULL, due INTEGER NOT NULL)";

// The moment in 100 ns units since 1601; nullopt for no date.
std::optional<int64_t> moment(const clock::SYSTEMTIME& t) {
  clock::FILETIME ft;
  // The conversion doubles as the validity check: a date it refuses never reaches the table.
  if (!clock::SystemTimeToFileTime(&t, &ft)) return std::nullopt;
  return int64_t(clock::fileTimeValue(ft));
}

constexpr uint32_t kIoError = 1;  // any failure: the calls answer FALSE

}  // namespace

RunSchedule::~RunSchedule() = default;

std::unique_ptr<RunSchedule> RunSchedule::open(const std::string& systemFolder, std::string* error) {
  std::unique_ptr<RunSchedule> s(new RunSchedule);
  const std::string file = systemFolder + "/" + kFileName;
  try {
    s->db_ = std::make_unique<sqlstore::SqlDatabase>(file, kSchema);
  } catch (const sqlstore::SqlError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  return s;
}

BOOL RunSchedule::CeRunAppAtTime(std::u16string_view program, const clock::SYSTEMTIME* time) {
  if (program.empty()) return 0;
  std::optional<int64_t> due;
  // A null time leaves due empty, which means removal below; a time that is no date fails here
  // instead of being taken for a removal.
  if (time && !(due = moment(*time))) return 0;
  std::lock_guard lock(mutex_);
  return sqlstore::runTransaction(*db_, Transaction::kWrite, kIoError, [&] {
           if (!due) {
             // The folded name is the key, so spellings that fold alike share one row; the program
             // column keeps the path as it was given.
             db_->sql("DELETE FROM run WHERE program_key = ?1").bindText(1, fs::foldName(program)).run();
             return;
           }
           db_->sql("INSERT OR REPLACE INTO run(program_key, program, due) VALUES(?1, ?2, ?3)")
               .bindText(1, fs::foldName(program))
               .bindText(2, program)
               .bind(3, *due)
               .run();
         }) == 0;
}

std::vector<std::u16string> RunSchedule::takeDue(const clock::SYSTEMTIME& now) {
  std::vector<std::u16string> due;
  std::optional<int64_t> at = moment(now);
  if (!at) return due;
  std::lock_guard lock(mutex_);
  // Most looks find nothing due: they take no write lock, which every runtime
  // process of the device would otherwise take in turn.
  bool any = false;
  sqlstore::runTransaction(*db_, Transaction::kRead, kIoError,
                           [&] { any = db_->sql("SELECT 1 FROM run WHERE due <= ?1 LIMIT 1").bind(1, *at).step(); });
  if (!any) return due;
  // Looks again under the write lock, since another process may have taken the rows after the read
  // above.
  const uint32_t failed = sqlstore::runTransaction(*db_, Transaction::kWrite, kIoError, [&] {
    // Starts from an empty list, so that a body run more than once cannot name a program twice.
    due.clear();
    {
      // The inner block ends the query before the DELETE runs on the same table.
      sqlstore::Statement q = db_->sql("SELECT program FROM run WHERE due <= ?1 ORDER BY due, program_key");
      q.bind(1, *at);
      while (q.step()) due.push_back(q.text(0));
    }
    db_->sql("DELETE FROM run WHERE due <= ?1").bind(1, *at).run();
  });
  // After a failure the rows may still be scheduled; handing them out as well could start a
  // program twice.
  if (failed) due.clear();
  return due;
}

std::vector<std::u16string> RunSchedule::pending() {
  std::lock_guard lock(mutex_);
  std::vector<std::u16string> out;
  sqlstore::runTransaction(*db_, Transaction::kRead, kIoError, [&] {
    out.clear();
    sqlstore::Statement q = db_->sql("SELECT program FROM run ORDER BY due, program_key");
    while (q.step()) out.push_back(q.text(0));
  });
  return out;
}

int startDueRuns(RunSchedule& schedule, const clock::SYSTEMTIME& now,
                 const std::function<void(std::u16string_view program)>& start) {
  std::vector<std::u16string> due = schedule.takeDue(now);
  // The programs are off the schedule and the mutex is free by now, so start may itself schedule a
  // program again.
  for (const auto& program : due) start(program);
  return int(due.size());
}

}  // namespace platform::shell
