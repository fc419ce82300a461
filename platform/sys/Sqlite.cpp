#include "platform/sys/Sqlite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::sys {

namespace {
// Another runtime process of the device may hold the write lock for a moment.
constexpr int kBusyWaitMs = 5000;

// Holds an exclusive lock on a file beside the database while it lives.
class InitLock {
 public:
  explicit InitLock(const std::string& file) : fd_(::open((file + "-init").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~InitLock() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_;
};

}  // namespace

bool SqliteDb::open(const std::string& file, const char* schema, std::string* error) {
  // Switching a new file to WAL and making its tables is not covered by the busy
  // wait: processes that open the database at once take turns here.
  InitLock lock(file);
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    if (error) *error = db_ ? sqlite3_errmsg(db_) : "cannot open " + file;
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyWaitMs);
  if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") || !exec(schema)) {
    if (error) *error = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  return true;
}

SqliteDb::~SqliteDb() { sqlite3_close(db_); }

bool SqliteDb::exec(const char* sql) { return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

SqliteStatement::SqliteStatement(const SqliteDb& db, const char* sql) {
  if (db.handle() && sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

SqliteStatement& SqliteStatement::bind(int index, std::u16string_view text) {
  // A null pointer would bind NULL instead of the empty text.
  if (stmt_) sqlite3_bind_text16(stmt_, index, text.data() ? text.data() : u"", int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, int64_t value) {
  if (stmt_) sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

int SqliteStatement::step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }

int64_t SqliteStatement::columnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

std::u16string SqliteStatement::columnText(int column) const {
  auto* p = static_cast<const char16_t*>(sqlite3_column_text16(stmt_, column));
  if (!p) return {};
  return std::u16string(p, size_t(sqlite3_column_bytes16(stmt_, column)) / sizeof(char16_t));
}

bool SqliteStatement::columnIsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

}  // namespace platform::sys
