// One SQLite connection to a store in the device's system folder, set up so that
// several runtime processes of one device share the file safely: a write-ahead log,
// a busy time-out instead of instant failures, a full sync at each commit (so a
// crash, of the process or of the host, loses nothing committed) and every change
// inside a transaction. SQL text is fixed in the code; values only ever reach it
// through bound parameters.
//
// Failures of SQLite throw SqlError; the stores catch it at their public calls and
// answer with the device's error codes. A connection is used by one thread at a time
// (its store holds the lock).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/threads/ErrorCodes.h"

namespace platform::sqlstore {

struct SqlError : std::runtime_error {
  SqlError(int code, const std::string& what) : std::runtime_error(what), code(code) {}
  int code;  // the SQLite result code
};

// A use of a prepared statement of a connection: unbound when handed out, reset when
// the use ends, so no statement keeps a read snapshot open past its transaction.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() {
    if (stmt_) sqlite3_reset(stmt_);
  }

  Statement& bind(int index, int64_t value);
  Statement& bind(int index, double value);
  Statement& bindBlob(int index, std::span<const uint8_t> bytes);
  // UTF-16 text kept as the exact code units (a blob), so nothing is lost to a
  // conversion of lone surrogates.
  Statement& bindText(int index, std::u16string_view text);
  Statement& bindNull(int index);

  // Steps once: true when a row is ready.
  bool step();
  // Steps to the end (for statements that return no rows).
  void run();

  bool isNull(int column) const;
  int64_t integer(int column) const;
  double real(int column) const;
  std::span<const uint8_t> blob(int column) const;
  std::u16string text(int column) const;

 private:
  void check(int rc) const;
  sqlite3_stmt* stmt_;
};

class SqlDatabase {
 public:
  // Opens (creating) the file and runs `schema` (statements separated by ';',
  // idempotent) inside a write transaction. Throws SqlError.
  SqlDatabase(const std::string& path, std::string_view schema);
  ~SqlDatabase();
  SqlDatabase(const SqlDatabase&) = delete;
  SqlDatabase& operator=(const SqlDatabase&) = delete;

  // The statement for this SQL text, prepared once and kept. Do not nest two uses
  // of the same text.
  Statement sql(const char* text);
  // Runs fixed SQL without parameters.
  void exec(const char* text);
  int64_t lastInsertId() const;
  int changes() const;
  const std::string& path() const { return path_; }
  sqlite3* handle() const { return db_; }

  // How long a process waits for another's write to finish before a call fails.
  static constexpr int kBusyTimeoutMs = 10000;

 private:
  friend class Transaction;
  void setJournalToWal();
  sqlite3* db_ = nullptr;
  std::string path_;
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
  int depth_ = 0;  // open transactions, nested ones included
};

// A transaction; nested ones join the outermost. Write transactions take the write
// lock at once (BEGIN IMMEDIATE), so two processes never meet half-way through one.
// Rolled back when left without commit(), e.g. by an exception.
class Transaction {
 public:
  enum Kind { kRead, kWrite };
  Transaction(SqlDatabase& db, Kind kind);
  ~Transaction();
  void commit();

 private:
  SqlDatabase& db_;
  bool outermost_;
  bool done_ = false;
};

// A device error code on its way out of a store's call.
struct StoreError {
  uint32_t code;
};

// Runs f() in a transaction of db and commits it: 0 (ERROR_SUCCESS), or the code of
// the StoreError that f threw, ERROR_OUTOFMEMORY when memory ran out, or ioError
// when SQLite failed; the transaction is then rolled back.
template <class F>
uint32_t runTransaction(SqlDatabase& db, Transaction::Kind kind, uint32_t ioError, F&& f) {
  try {
    Transaction t(db, kind);
    f();
    t.commit();
    return 0;
  } catch (const StoreError& e) {
    return e.code;
  } catch (const SqlError&) {
    return ioError;
  } catch (const std::bad_alloc&) {
    return ERROR_OUTOFMEMORY;
  }
}

}  // namespace platform::sqlstore
