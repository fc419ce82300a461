// A small hold on SQLite for the device's own state files: a connection in WAL
// mode that waits for other processes' locks, and statements whose parameters are
// always bound, never spliced into the text.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::sys {

class SqliteStatement;

class SqliteDb {
 public:
  // Opens (creating) the file and runs `schema`, one process at a time; false with
  // a reason.
  bool open(const std::string& file, const char* schema, std::string* error = nullptr);
  ~SqliteDb();
  bool isOpen() const { return db_ != nullptr; }
  sqlite3* handle() const { return db_; }
  bool exec(const char* sql);

 private:
  sqlite3* db_ = nullptr;
};

class SqliteStatement {
 public:
  SqliteStatement(const SqliteDb& db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  // Parameters count from 1.
  SqliteStatement& bind(int index, std::u16string_view text);
  SqliteStatement& bind(int index, int64_t value);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  bool run() { return step() == SQLITE_DONE; }
  int64_t columnInt(int column) const;
  std::u16string columnText(int column) const;
  bool columnIsNull(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs a transaction that takes the write lock at once, so two processes that read
// and then write never interleave; commits when `body` returns true.
template <class Body>
bool inWriteTransaction(SqliteDb& db, Body body) {
  if (!db.exec("BEGIN IMMEDIATE")) return false;
  if (!body()) {
    db.exec("ROLLBACK");
    return false;
  }
  if (db.exec("COMMIT")) return true;
  db.exec("ROLLBACK");
  return false;
}

}  // namespace platform::sys
