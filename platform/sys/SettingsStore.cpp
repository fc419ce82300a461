/*
 * Keeps settings as rows of one SQLite table, keyed by key and name after both are folded. Opening
 * also seeds a fresh store, using the same public write calls that the services use later. A row's
 * kind is told by its number column: NULL there means the value is text. Reads and writes take the
 * mutex for the whole life of their statement.
 */
#include "platform/sys/SettingsStore.h"

#include "platform/fs/DevicePath.h"
#include "platform/sys/NewDevice.h"

namespace platform::sys {

namespace {

// `seeded` marks a store that holds the new device's values, so that a store
// opened by several processes at once is seeded exactly once.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS value(key TEXT NOT NULL, name TEXT NOT NULL, number INTEGER, text TEXT,"
    " PRIMARY KEY(key, name));"
    "CREATE TABLE IF NOT EXISTS seeded(done INTEGER PRIMARY KEY)";

}  // namespace

struct SettingsStore::Read {
  bool found = false;
  bool isNumber = false;
  uint32_t number = 0;
  std::u16string text;
};

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& systemFolder, std::string* error) {
  std::unique_ptr<SettingsStore> store(new SettingsStore);
  if (!store->db_.open(systemFolder + "/" + kFileName, kSchema, error)) return nullptr;
  // Most opens find the store seeded and write nothing; the seeding runs inside
  // the transaction that claims it.
  SqliteStatement done(store->db_, "SELECT 1 FROM seeded");
  // A row here means that the seeding was committed earlier, by this process or another.
  if (done.step() == SQLITE_ROW) return store;
  bool seeded = inWriteTransaction(store->db_, [&] {
    SqliteStatement claim(store->db_, "INSERT OR IGNORE INTO seeded(done) VALUES(1)");
    if (!claim.run()) return false;
    // The insert changes one row only for the process that claims the seeding; for a later one the
    // row exists and the count is 0. The count must be read before the seeding runs inserts of its
    // own. Each of those locks mutex_, so open() must not hold it here.
    if (sqlite3_changes(store->db_.handle()) == 1) writeNewDeviceSettings(*store);
    return true;
  });
  if (!seeded) {
    if (error) *error = sqlite3_errmsg(store->db_.handle());
    return nullptr;
  }
  return store;
}

SettingsStore::Read SettingsStore::read(std::u16string_view key, std::u16string_view name) {
  std::lock_guard lock(mutex_);
  SqliteStatement q(db_, "SELECT number, text FROM value WHERE key = ?1 AND name = ?2");
  q.bind(1, fs::foldName(key)).bind(2, fs::foldName(name));
  Read r;
  // A missing row and a failed query both leave found false, so callers see nullopt for either.
  if (q.step() != SQLITE_ROW) return r;
  r.found = true;
  r.isNumber = !q.columnIsNull(0);
  r.number = uint32_t(q.columnInt(0));
  r.text = q.columnText(1);
  return r;
}

std::optional<uint32_t> SettingsStore::readNumber(std::u16string_view key, std::u16string_view name) {
  Read r = read(key, name);
  return r.found && r.isNumber ? std::optional<uint32_t>(r.number) : std::nullopt;
}

std::optional<std::u16string> SettingsStore::readText(std::u16string_view key, std::u16string_view name) {
  Read r = read(key, name);
  return r.found && !r.isNumber ? std::optional<std::u16string>(r.text) : std::nullopt;
}

// bindValue fills either ?3 or ?4, and SQLite treats the unbound parameter as NULL. Since the
// whole row is replaced, writing a text over a number also clears the number, and the value
// changes kind.
template <class Bind>
bool SettingsStore::write(std::u16string_view key, std::u16string_view name, Bind bindValue) {
  std::lock_guard lock(mutex_);
  SqliteStatement q(db_, "INSERT OR REPLACE INTO value(key, name, number, text) VALUES(?1, ?2, ?3, ?4)");
  q.bind(1, fs::foldName(key)).bind(2, fs::foldName(name));
  bindValue(q);
  return q.run();
}

bool SettingsStore::writeNumber(std::u16string_view key, std::u16string_view name, uint32_t value) {
  // Widening to int64_t keeps large values positive: 4294967295 is stored as such, and read()
  // narrows it back unchanged.
  return write(key, name, [&](SqliteStatement& q) { q.bind(3, int64_t(value)); });
}

bool SettingsStore::writeText(std::u16string_view key, std::u16string_view name, std::u16string_view value) {
  return write(key, name, [&](SqliteStatement& q) { q.bind(4, value); });
}

}  // namespace platform::sys
