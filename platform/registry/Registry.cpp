/*
 * Stores the registry's keys and values as rows of an SQLite database and answers calls on them,
 * nearly all inside one transaction each. A call enters Impl::guard, which takes the lock and runs
 * the call's body; the body turns the root or handle into a row id with rowOf, walks the path with
 * find or create, then reads or writes rows. Failures leave the body through raise, and guard
 * hands back the code. The handle table holds row ids only, so rowOf checks on each use that the
 * row still exists. The path-based methods at the end share these steps but open no handle.
 */
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/fs/DevicePath.h"
#include "platform/registry/NewDeviceKeys.h"
#include "platform/sqlstore/SqlDatabase.h"

namespace platform::registry {

using sqlstore::SqlDatabase;
using sqlstore::SqlError;
using sqlstore::Statement;
using sqlstore::Transaction;

namespace {

// Keys form a tree of rows; the roots are rows 1 to 4 (HKEY_CLASSES_ROOT + n is row
// n + 1). Ids are never reused (AUTOINCREMENT), so a handle to a deleted key never
// names a new key that happens to take its place. `folded` is the name for matching.
constexpr char kSchema[] = R"(
CREATE TABLE IF NOT EXISTS keys (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  UNIQUE (parent, folded));
CREATE TABLE IF NOT EXISTS vals (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  key INTEGER NOT NULL,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE (key, folded));
CREATE TABLE IF NOT EXISTS applied (name TEXT PRIMARY KEY);
INSERT OR IGNORE INTO keys (id, parent, name, folded) VALUES
  (1, NULL, x'', x'01'), (2, NULL, x'', x'02'), (3, NULL, x'', x'03'), (4, NULL, x'', x'04');
)";

// Both the range of root handles and the test that protects root rows use this count, so it must
// match the rows that kSchema inserts. HKEY_LOCAL_MACHINE, 0x80000002, is row 3.
constexpr int64_t kRootCount = 4;

// Helpers deep inside a transaction body have no result to pass back, so they end the call by
// throwing the code. Use it only under guard, where runTransaction receives it.
[[noreturn]] void raise(DWORD code) { throw sqlstore::StoreError{code}; }

std::vector<std::u16string_view> splitPath(std::u16string_view path) {
  std::vector<std::u16string_view> names;
  size_t start = 0;
  // The last round sets end to the size and start to one past it, which is what ends the loop.
  while (start <= path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// An odd last byte is dropped: 5 bytes give 2 characters. Values may hold bytes of any length, so
// the caller can't assume whole characters.
std::u16string_view toView(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / sizeof(char16_t)};
}

// Copies a name into a caller's buffer with the enumeration's size rules.
void copyName(const std::u16string& name, WCHAR* buffer, DWORD* cchName) {
  if (!cchName) raise(ERROR_INVALID_PARAMETER);
  // A name of 3 characters needs a buffer of 4, because the terminator takes one: with *cchName at
  // 3 the test 3 <= 3 refuses it. The length written back leaves the terminator out in both cases.
  if (!buffer || *cchName <= name.size()) {
    *cchName = DWORD(name.size());
    raise(ERROR_MORE_DATA);
  }
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = u'\0';
  *cchName = DWORD(name.size());
}

// Copies value bytes with the query's size rules.
void copyData(std::span<const uint8_t> bytes, BYTE* data, DWORD* cbData) {
  // Both pointers null is allowed and copies nothing, which is how a caller asks for the type
  // alone.
  if (data && !cbData) raise(ERROR_INVALID_PARAMETER);
  if (!cbData) return;
  // The buffer's size has to be saved before *cbData is overwritten with the size needed; the
  // comparison below would otherwise always pass.
  DWORD room = *cbData;
  *cbData = DWORD(bytes.size());
  // A query for the size alone succeeds here; it isn't ERROR_MORE_DATA.
  if (!data) return;
  if (room < bytes.size()) raise(ERROR_MORE_DATA);
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
}

// Shared by both ways of writing a value and called before the database is touched. Null data is
// accepted only with a size of 0, and REG_DWORD_LITTLE_ENDIAN needs no test of its own because it
// equals REG_DWORD.
void checkValue(DWORD type, const BYTE* data, DWORD cbData) {
  if (!data && cbData) raise(ERROR_INVALID_PARAMETER);
  if (cbData > kMaxValueSize) raise(ERROR_INVALID_PARAMETER);
  if ((type == REG_DWORD || type == REG_DWORD_BIG_ENDIAN) && cbData != 4) raise(ERROR_INVALID_PARAMETER);
  if (type == REG_QWORD && cbData != 8) raise(ERROR_INVALID_PARAMETER);
}

}  // namespace

struct Registry::Impl {
  explicit Impl(const std::string& file) : db(file, kSchema) {}

  // The lock below guards this connection as well as the handle table.
  SqlDatabase db;
  std::recursive_mutex lock;  // recursive: new-device providers call back in
  handles::HandleTable<int64_t, RegistryKeyKind> open;

  // The lock is held until the transaction has ended, so threads that share this Registry take
  // turns. The body returns nothing: it writes results through its captured references and reports
  // failure with raise.
  template <class F>
  LONG guard(Transaction::Kind kind, F&& f) {
    std::lock_guard hold(lock);
    return LONG(sqlstore::runTransaction(db, kind, ERROR_REGISTRY_IO_FAILED, f));
  }

  bool exists(int64_t id) { return db.sql("SELECT 1 FROM keys WHERE id = ?").bind(1, id).step(); }

  // The row of a root or an opened key.
  int64_t rowOf(HKEY key) {
    // Roots skip the table and the existence check, since their rows are inserted with the schema
    // and regDeleteKey refuses to remove them.
    if (key >= HKEY_CLASSES_ROOT && key < HKEY_CLASSES_ROOT + kRootCount) return int64_t(key - HKEY_CLASSES_ROOT) + 1;
    const int64_t* id = open.find(handles::Handle<RegistryKeyKind>::fromValue(key));
    if (!id) raise(ERROR_INVALID_HANDLE);
    // The handle can be open while its key was removed through another handle or by another
    // process. Because ids are never reused, a missing row proves the deletion.
    if (!exists(*id)) raise(ERROR_KEY_DELETED);
    return *id;
  }

  // Matches on the folded name, and the UNIQUE (parent, folded) constraint means there is at most
  // one such row.
  std::optional<int64_t> child(int64_t parent, std::u16string_view name) {
    std::u16string folded = fs::foldName(name);
    Statement s = db.sql("SELECT id FROM keys WHERE parent = ? AND folded = ?");
    s.bind(1, parent).bindText(2, folded);
    if (!s.step()) return std::nullopt;
    return s.integer(0);
  }

  // An empty path returns from unchanged, so opening the empty subkey gives another handle to the
  // same key and deleting it deletes the key itself.
  int64_t find(int64_t from, std::u16string_view path) {
    for (std::u16string_view name : splitPath(path)) {
      std::optional<int64_t> next = child(from, name);
      if (!next) raise(ERROR_FILE_NOT_FOUND);
      from = *next;
    }
    return from;
  }

  int64_t create(int64_t from, std::u16string_view path, bool* created) {
    std::vector<std::u16string_view> names = splitPath(path);
    // All lengths are checked before the first insert, so a path with one name too long adds no
    // keys.
    for (std::u16string_view name : names)
      if (name.size() > kMaxKeyNameLength) raise(ERROR_INVALID_PARAMETER);
    *created = false;
    // After the loop *created speaks for the last name only. With A present, A\B\C inserts B and C
    // and leaves true; a path that exists throughout, or an empty one, leaves false.
    for (std::u16string_view name : names) {
      std::optional<int64_t> next = child(from, name);
      if (!next) {
        db.sql("INSERT INTO keys (parent, name, folded) VALUES (?, ?, ?)")
            .bind(1, from)
            .bindText(2, name)
            .bindText(3, fs::foldName(name))
            .run();
        // Must directly follow the insert, as a later insert would change it. The new id is the
        // parent for the next name.
        next = db.lastInsertId();
        *created = true;
      } else {
        *created = false;
      }
      from = *next;
    }
    return from;
  }

  // Each call adds an entry, even for a key that is already open, so every successful open or
  // create needs its own regCloseKey.
  HKEY handleFor(int64_t id) {
    auto h = open.insert(id);
    if (!h) raise(ERROR_OUTOFMEMORY);
    return h.value();
  }

  // The recursive query starts with id and keeps adding children of the rows found. Handles to the
  // deleted keys stay in the table and report ERROR_KEY_DELETED until they are closed.
  void deleteTree(int64_t id) {
    constexpr char kSubtree[] =
        "WITH RECURSIVE sub(id) AS (SELECT ? UNION ALL SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id) ";
    static const std::string vals = std::string(kSubtree) + "DELETE FROM vals WHERE key IN sub";
    static const std::string keys = std::string(kSubtree) + "DELETE FROM keys WHERE id IN sub";
    // Values go first: the subtree is found through the key rows, and once those are deleted the
    // second query could no longer reach the values.
    db.sql(vals.c_str()).bind(1, id).run();
    db.sql(keys.c_str()).bind(1, id).run();
  }

  // Type and bytes of a value; nullopt when it is missing.
  std::optional<Value> value(int64_t key, std::u16string_view name) {
    Statement s = db.sql("SELECT type, data FROM vals WHERE key = ? AND folded = ?");
    s.bind(1, key).bindText(2, fs::foldName(name));
    if (!s.step()) return std::nullopt;
    std::span<const uint8_t> bytes = s.blob(1);
    // The bytes are copied because the span only refers to data of the statement, which ends with
    // this method.
    return Value{DWORD(s.integer(0)), std::vector<uint8_t>(bytes.begin(), bytes.end())};
  }

  // The caller must have passed type and bytes through checkValue; only the name's length is
  // checked here.
  void setValue(int64_t key, std::u16string_view name, DWORD type, std::span<const uint8_t> bytes) {
    if (name.size() > kMaxValueNameLength) raise(ERROR_INVALID_PARAMETER);
    // An upsert keeps the row (and so the value's place in the enumeration) and the
    // name's first spelling.
    db.sql("INSERT INTO vals (key, name, folded, type, data) VALUES (?, ?, ?, ?, ?) "
           "ON CONFLICT (key, folded) DO UPDATE SET type = excluded.type, data = excluded.data")
        .bind(1, key)
        .bindText(2, name)
        .bindText(3, fs::foldName(name))
        .bind(4, int64_t(type))
        .bindBlob(5, bytes)
        .run();
  }

  // The SQL must take the key's row id as its one parameter and select the name as its first
  // column.
  std::vector<std::u16string> names(const char* sql, int64_t key) {
    std::vector<std::u16string> out;
    Statement s = db.sql(sql);
    s.bind(1, key);
    while (s.step()) out.push_back(s.text(0));
    return out;
  }
};

namespace {
// The orders here match those of regEnumKeyEx and regEnumValue, so a listing and an enumeration
// agree.
constexpr char kSubKeysSql[] = "SELECT name FROM keys WHERE parent = ? ORDER BY folded";
constexpr char kValuesSql[] = "SELECT name FROM vals WHERE key = ? ORDER BY id";
}  // namespace

Registry::Registry(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Registry::~Registry() = default;

std::unique_ptr<Registry> Registry::open(const std::string& systemFolder, std::string* error) {
  std::unique_ptr<Registry> registry;
  try {
    // Making the Impl opens the file and applies the schema, so an SqlError from either ends here
    // as a null result.
    registry.reset(new Registry(std::make_unique<Impl>(systemFolder + "/" + kFileName)));
  } catch (const SqlError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  // Providers get the finished registry and call its public methods. One that fails doesn't stop
  // the opening; its name is not recorded, so the next open tries it again.
  for (auto& [name, provider] : NewDeviceKeys::all()) registry->applyNewDeviceKeys(name, provider);
  return registry;
}

const std::string& Registry::path() const { return impl_->db.path(); }

LONG Registry::regOpenKeyEx(HKEY key, std::u16string_view subKey, DWORD, REGSAM, HKEY* result) {
  if (!result) return LONG(ERROR_INVALID_PARAMETER);
  return impl_->guard(Transaction::kRead, [&] {
    int64_t id = impl_->find(impl_->rowOf(key), subKey);
    *result = impl_->handleFor(id);
  });
}

LONG Registry::regCreateKeyEx(HKEY key, std::u16string_view subKey, HKEY* result, DWORD* disposition) {
  if (!result) return LONG(ERROR_INVALID_PARAMETER);
  return impl_->guard(Transaction::kWrite, [&] {
    bool created = false;
    int64_t id = impl_->create(impl_->rowOf(key), subKey, &created);
    *result = impl_->handleFor(id);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  });
}

LONG Registry::regQueryValueEx(HKEY key, std::u16string_view valueName, DWORD* type, BYTE* data, DWORD* cbData) {
  return impl_->guard(Transaction::kRead, [&] {
    std::optional<Value> v = impl_->value(impl_->rowOf(key), valueName);
    if (!v) raise(ERROR_FILE_NOT_FOUND);
    // Set before the bytes are copied, so the caller learns the type even when the buffer is too
    // small.
    if (type) *type = v->type;
    copyData(v->data, data, cbData);
  });
}

LONG Registry::regSetValueEx(HKEY key, std::u16string_view valueName, DWORD type, const BYTE* data, DWORD cbData) {
  return impl_->guard(Transaction::kWrite, [&] {
    checkValue(type, data, cbData);
    impl_->setValue(impl_->rowOf(key), valueName, type, {data, data ? cbData : 0});
  });
}

LONG Registry::regDeleteKey(HKEY key, std::u16string_view subKey) {
  return impl_->guard(Transaction::kWrite, [&] {
    int64_t id = impl_->find(impl_->rowOf(key), subKey);
    // No path leads to a root row, as its parent is NULL; this catches a root given with an empty
    // subKey, such as HKEY_USERS, row 4.
    if (id <= kRootCount) raise(ERROR_ACCESS_DENIED);
    impl_->deleteTree(id);
  });
}

LONG Registry::regDeleteValue(HKEY key, std::u16string_view valueName) {
  return impl_->guard(Transaction::kWrite, [&] {
    int64_t id = impl_->rowOf(key);
    impl_->db.sql("DELETE FROM vals WHERE key = ? AND folded = ?").bind(1, id).bindText(2, fs::foldName(valueName)).run();
    // Counts the rows of the delete just above, so no other statement may come between. A missing
    // key has already failed in rowOf.
    if (impl_->db.changes() == 0) raise(ERROR_FILE_NOT_FOUND);
  });
}

LONG Registry::regCloseKey(HKEY key) {
  // Only the handle table is touched, so the lock suffices without a transaction. The row isn't
  // checked either: a handle whose key was deleted still closes with success.
  std::lock_guard hold(impl_->lock);
  if (key >= HKEY_CLASSES_ROOT && key < HKEY_CLASSES_ROOT + kRootCount) return LONG(ERROR_SUCCESS);
  return impl_->open.remove(handles::Handle<RegistryKeyKind>::fromValue(key)) ? LONG(ERROR_SUCCESS)
                                                                              : LONG(ERROR_INVALID_HANDLE);
}

LONG Registry::regEnumKeyEx(HKEY key, DWORD index, WCHAR* name, DWORD* cchName) {
  return impl_->guard(Transaction::kRead, [&] {
    // The index is a position at the time of the call. When subkey 0 is deleted, the former subkey
    // 1 becomes 0, so a loop that deletes as it goes must not advance the index.
    Statement s = impl_->db.sql("SELECT name FROM keys WHERE parent = ? ORDER BY folded LIMIT 1 OFFSET ?");
    s.bind(1, impl_->rowOf(key)).bind(2, int64_t(index));
    if (!s.step()) raise(ERROR_NO_MORE_ITEMS);
    copyName(s.text(0), name, cchName);
  });
}

LONG Registry::regEnumValue(HKEY key, DWORD index, WCHAR* name, DWORD* cchName, DWORD* type, BYTE* data,
                            DWORD* cbData) {
  return impl_->guard(Transaction::kRead, [&] {
    Statement s = impl_->db.sql("SELECT name, type, data FROM vals WHERE key = ? ORDER BY id LIMIT 1 OFFSET ?");
    s.bind(1, impl_->rowOf(key)).bind(2, int64_t(index));
    if (!s.step()) raise(ERROR_NO_MORE_ITEMS);
    // The name comes first: when it does not fit, type and data are left untouched.
    copyName(s.text(0), name, cchName);
    if (type) *type = DWORD(s.integer(1));
    copyData(s.blob(2), data, cbData);
  });
}

LONG Registry::regQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLength, DWORD* values,
                               DWORD* maxValueNameLength, DWORD* maxValueLength) {
  return impl_->guard(Transaction::kRead, [&] {
    int64_t id = impl_->rowOf(key);
    // An aggregate without GROUP BY gives one row even for a key with no subkeys, where max is
    // NULL and coalesce makes it 0.
    Statement k = impl_->db.sql("SELECT count(*), coalesce(max(length(name)), 0) FROM keys WHERE parent = ?");
    k.bind(1, id).step();
    if (subKeys) *subKeys = DWORD(k.integer(0));
    // The length counts bytes of the stored UTF-16 name, so COM is 6 bytes and 3 characters.
    if (maxSubKeyLength) *maxSubKeyLength = DWORD(k.integer(1) / 2);
    Statement v = impl_->db.sql(
        "SELECT count(*), coalesce(max(length(name)), 0), coalesce(max(length(data)), 0) FROM vals WHERE key = ?");
    v.bind(1, id).step();
    if (values) *values = DWORD(v.integer(0));
    if (maxValueNameLength) *maxValueNameLength = DWORD(v.integer(1) / 2);
    if (maxValueLength) *maxValueLength = DWORD(v.integer(2));
  });
}

std::optional<Registry::Value> Registry::getValue(HKEY root, std::u16string_view path, std::u16string_view name) {
  std::optional<Value> out;
  // The result of guard is dropped: a missing key, a missing value and a database failure all give
  // nullopt.
  impl_->guard(Transaction::kRead, [&] {
    out = impl_->value(impl_->find(impl_->rowOf(root), path), name);
  });
  return out;
}

std::optional<DWORD> Registry::getDword(HKEY root, std::u16string_view path, std::u16string_view name) {
  std::optional<Value> v = getValue(root, path, name);
  // No conversion is tried; a number stored as text gives nullopt.
  if (!v || v->type != REG_DWORD || v->data.size() != 4) return std::nullopt;
  DWORD out;
  std::memcpy(&out, v->data.data(), 4);
  return out;
}

std::optional<std::u16string> Registry::getString(HKEY root, std::u16string_view path, std::u16string_view name) {
  std::optional<Value> v = getValue(root, path, name);
  if (!v || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) return std::nullopt;
  std::u16string_view text = toView(v->data);
  // Without a zero character find gives npos and the whole text is kept. The 8 bytes of a stored
  // COM are 4 characters, cut to 3.
  return std::u16string(text.substr(0, text.find(u'\0')));
}

LONG Registry::setValue(HKEY root, std::u16string_view path, std::u16string_view name, DWORD type,
                        std::span<const uint8_t> data) {
  return impl_->guard(Transaction::kWrite, [&] {
    // Clamped before the cast to DWORD, because a size of 2^32 + 4 would otherwise shrink to 4 and
    // pass. One byte over the limit is enough to be refused.
    checkValue(type, data.data(), DWORD(std::min<size_t>(data.size(), kMaxValueSize + 1)));
    bool created;
    // The missing keys and the value belong to one transaction, so a value name that is too long
    // leaves no new keys behind.
    impl_->setValue(impl_->create(impl_->rowOf(root), path, &created), name, type, data);
  });
}

LONG Registry::setDword(HKEY root, std::u16string_view path, std::u16string_view name, DWORD value) {
  uint8_t bytes[4];
  // Host byte order, which getDword reads back the same way.
  std::memcpy(bytes, &value, 4);
  return setValue(root, path, name, REG_DWORD, bytes);
}

LONG Registry::setString(HKEY root, std::u16string_view path, std::u16string_view name, std::u16string_view text) {
  std::u16string stored(text);
  // The terminator counts in the stored size: an empty text takes 2 bytes and COM takes 8.
  stored.push_back(u'\0');
  return setValue(root, path, name, REG_SZ,
                  {reinterpret_cast<const uint8_t*>(stored.data()), stored.size() * sizeof(char16_t)});
}

std::vector<std::u16string> Registry::subKeyNames(HKEY root, std::u16string_view path) {
  std::vector<std::u16string> out;
  impl_->guard(Transaction::kRead, [&] {
    out = impl_->names(kSubKeysSql, impl_->find(impl_->rowOf(root), path));
  });
  return out;
}

std::vector<std::u16string> Registry::valueNames(HKEY root, std::u16string_view path) {
  std::vector<std::u16string> out;
  impl_->guard(Transaction::kRead, [&] {
    out = impl_->names(kValuesSql, impl_->find(impl_->rowOf(root), path));
  });
  return out;
}

bool Registry::applyNewDeviceKeys(std::string_view name, void (*writeKeys)(Registry&)) {
  bool ran = false;
  impl_->guard(Transaction::kWrite, [&] {
    std::string text(name);
    Statement s = impl_->db.sql("SELECT 1 FROM applied WHERE name = ?");
    // Bound as a blob here and in the insert below. SQLite never treats a blob and a text as
    // equal, so changing only one of them would make every provider run again.
    s.bindBlob(1, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    if (s.step()) return;
    // The provider's calls enter guard again on this thread while the outer body is still running.
    // The name is recorded only after it returns, so an exception from it leaves the provider
    // unrecorded.
    writeKeys(*this);
    impl_->db.sql("INSERT INTO applied (name) VALUES (?)")
        .bindBlob(1, {reinterpret_cast<const uint8_t*>(text.data()), text.size()})
        .run();
    ran = true;
  });
  return ran;
}

}  // namespace platform::registry
