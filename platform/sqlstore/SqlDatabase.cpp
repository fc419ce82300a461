/*
 * Wraps one SQLite connection. The constructor makes the file, configures the connection and runs
 * the schema; after that, callers open a Transaction, take statements from sql(), bind values,
 * step and commit. Statements borrow their sqlite3_stmt from a cache that the database owns and
 * finalizes, so they must not outlive it. Nesting is tracked by a depth counter in the database,
 * which lets only the outermost Transaction send BEGIN, COMMIT or ROLLBACK. Failures leave as
 * SqlError, except in destructors.
 */
#include "platform/sqlstore/SqlDatabase.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace platform::sqlstore {

namespace {

// The connection's message describes its latest failed call, so call this before using the
// connection again. Without a connection, the general text for rc is used.
[[noreturn]] void fail(sqlite3* db, int rc, const char* what) {
  std::string message = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  throw SqlError(rc, message);
}

}  // namespace

void Statement::check(int rc) const {
  if (rc != SQLITE_OK) fail(sqlite3_db_handle(stmt_), rc, "bind");
}

Statement& Statement::bind(int index, int64_t value) {
  check(sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Statement& Statement::bind(int index, double value) {
  check(sqlite3_bind_double(stmt_, index, value));
  return *this;
}

Statement& Statement::bindBlob(int index, std::span<const uint8_t> bytes) {
  // A zero-length blob, not NULL: an empty value is still a value.
  static const uint8_t empty = 0;
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may go
  // away before the statement runs.
  check(sqlite3_bind_blob64(stmt_, index, bytes.empty() ? &empty : bytes.data(), bytes.size(), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bindText(int index, std::u16string_view text) {
  // The length passed on is in bytes: 3 code units become a 6-byte blob, in the host's byte order.
  return bindBlob(index, {reinterpret_cast<const uint8_t*>(text.data()), text.size() * sizeof(char16_t)});
}

Statement& Statement::bindNull(int index) {
  check(sqlite3_bind_null(stmt_, index));
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(sqlite3_db_handle(stmt_), rc, "step");
}

void Statement::run() {
  while (step()) {
  }
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

// The span points into memory that SQLite owns: it is valid only until the statement is stepped or
// reset. NULL and a zero-length blob both come back empty; isNull() tells them apart.
std::span<const uint8_t> Statement::blob(int column) const {
  const void* data = sqlite3_column_blob(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  if (!data || size <= 0) return {};
  return {static_cast<const uint8_t*>(data), size_t(size)};
}

std::u16string Statement::text(int column) const {
  std::span<const uint8_t> bytes = blob(column);
  // Only whole code units are kept: 5 bytes give 2 units, and 4 bytes are copied. Copying with
  // memcpy also spares the blob from having to be aligned for char16_t.
  std::u16string out(bytes.size() / sizeof(char16_t), u'\0');
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(char16_t));
  return out;
}

SqlDatabase::SqlDatabase(const std::string& path, std::string_view schema) : path_(path) {
  // The store is the device's own state: readable by its owner only. Made here so
  // that SQLite, which creates with the umask's permissions, finds it.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw SqlError(SQLITE_CANTOPEN, "cannot open " + path + ": " + std::strerror(errno));
  ::close(fd);
  // SQLITE_OPEN_CREATE is left out because the file exists by now. NOMUTEX turns off SQLite's
  // locking of the connection, so callers must keep it to one thread at a time.
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    // SQLite can hand back a connection even when opening fails. It must be closed, but only after
    // its message has been copied.
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqlError(rc, message);
  }
  // The destructor does not run for a constructor that throws, so the handler below releases the
  // statements and the connection itself.
  try {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    setJournalToWal();
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
    Transaction t(*this, Transaction::kWrite);
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    std::string text(schema);
    char* error = nullptr;
    rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
      std::string message = "schema: " + std::string(error ? error : sqlite3_errstr(rc));
      sqlite3_free(error);
      throw SqlError(rc, message);
    }
    t.commit();
  } catch (...) {
    for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
    throw;
  }
}

SqlDatabase::~SqlDatabase() {
  for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

// The cache is keyed by the pointer, not by the characters. The text must therefore stay in place
// unchanged for the life of the database, as a string literal does; equal text at another address
// is prepared again.
Statement SqlDatabase::sql(const char* text) {
  auto it = statements_.find(text);
  if (it == statements_.end()) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, text, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) fail(db_, rc, "prepare");
    it = statements_.emplace(text, stmt).first;
  }
  sqlite3_reset(it->second);
  sqlite3_clear_bindings(it->second);
  return Statement(it->second);
}

void SqlDatabase::exec(const char* text) {
  // Pragmas answer with a row; step through it.
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, text, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) fail(db_, rc, text);
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  // Finalizing before the check frees the statement on both paths. sqlite3_finalize reports the
  // statement's own failure again, so the message that fail() reads still belongs to it.
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) fail(db_, rc, text);
}

// Switching the journal needs the file to itself for a moment, and SQLite answers
// "busy" there without asking the busy handler when a second runtime of the device
// opens the store at the same moment. So this step waits out the other one itself,
// within the same time-out.
void SqlDatabase::setJournalToWal() {
  for (int waited = 0;; waited += 2) {
    try {
      exec("PRAGMA journal_mode=WAL");
      return;
    } catch (const SqlError& e) {
      // Extended codes keep the primary code in the low byte: SQLITE_BUSY_RECOVERY is 261, and 261
      // & 0xFF is 5, SQLITE_BUSY.
      if ((e.code & 0xFF) != SQLITE_BUSY && (e.code & 0xFF) != SQLITE_LOCKED) throw;
      if (waited >= kBusyTimeoutMs) throw;
    }
    ::usleep(2000);
  }
}

int64_t SqlDatabase::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int SqlDatabase::changes() const { return sqlite3_changes(db_); }

// The depth is raised only after BEGIN succeeds, since no destructor would lower it again if
// exec() threw. A nested transaction sends nothing, so its kind has no effect.
Transaction::Transaction(SqlDatabase& db, Kind kind) : db_(db), outermost_(db.depth_ == 0) {
  if (outermost_) db_.exec(kind == kWrite ? "BEGIN IMMEDIATE" : "BEGIN");
  ++db_.depth_;
}

Transaction::~Transaction() {
  --db_.depth_;
  // This calls SQLite directly because exec() could throw, and a throw from a destructor ends the
  // process.
  if (outermost_ && !done_) sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  // If COMMIT throws, done_ stays false and the destructor rolls back. In a nested transaction
  // this only sets the flag; the changes wait for the outermost commit.
  if (outermost_ && !done_) db_.exec("COMMIT");
  done_ = true;
}

}  // namespace platform::sqlstore
