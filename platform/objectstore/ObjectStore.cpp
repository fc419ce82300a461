/*
 * Stores databases of property records in an SQL file and serves them through handles. Operations
 * that touch the file run inside Impl::call, which holds the mutex and a transaction and turns a
 * raised code into the last error and a failure value. An open handle caches its records' ids and
 * sort keys in order, along with a position. Record writes and deletes advance the database's
 * stored generation through touch; Impl::handle compares it with the cached one and rebuilds the
 * order when they differ. Seeks set the position, and reads start from it.
 */
#include "platform/objectstore/ObjectStore.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/fs/DevicePath.h"
#include "platform/objectstore/PropertyValues.h"
#include "platform/threads/LastError.h"

namespace platform::objectstore {

using sqlstore::SqlDatabase;
using sqlstore::SqlError;
using sqlstore::Statement;
using sqlstore::Transaction;

namespace {

// Databases and records draw their ids from `objects` (AUTOINCREMENT: never reused).
// A database's `generation` counts the changes to its records, so that an open
// handle knows when its order of records is out of date, whichever process changed
// them. `sorts` packs the sort orders, 8 bytes each (property id, flags). A
// property's `size` is its data size (dataSize()).
constexpr char kSchema[] = R"(
CREATE TABLE IF NOT EXISTS objects (id INTEGER PRIMARY KEY AUTOINCREMENT, kind INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS dbs (
  id INTEGER PRIMARY KEY,
  name BLOB NOT NULL,
  folded BLOB NOT NULL UNIQUE,
  type INTEGER NOT NULL,
  sorts BLOB NOT NULL,
  modified INTEGER NOT NULL,
  generation INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS records (id INTEGER PRIMARY KEY, db INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS records_by_db ON records (db, id);
CREATE TABLE IF NOT EXISTS props (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  record INTEGER NOT NULL,
  propid INTEGER NOT NULL,
  value,
  size INTEGER NOT NULL,
  UNIQUE (record, propid));
)";

constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr int64_t kDatabaseKind = OBJTYPE_DATABASE;
constexpr int64_t kRecordKind = OBJTYPE_RECORD;
// Fixed cost counted for each property on top of its data. The record limit and the size reported
// by ceOidGetInfo both use it, so they stay comparable.
constexpr size_t kPropertyRecordSize = 16;

// Leaves a transaction body with an error code; call() then returns its failure value and sets the
// code as the last error.
[[noreturn]] void raise(DWORD code) { throw sqlstore::StoreError{code}; }

// Cuts the name at its first NUL. Without one, find() gives npos and the whole view is kept.
std::u16string_view nameOf(std::u16string_view s) { return s.substr(0, s.find(u'\0')); }

uint64_t nowFileTime() {
  using namespace std::chrono;
  // Nanoseconds divided by 100 give the 100-nanosecond ticks of a FILETIME, so one second is
  // 10,000,000. The constant added below moves the start from 1970 to 1601.
  auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
  return uint64_t(since1970) + 116444736000000000ull;
}

std::vector<SORTORDERSPEC> unpackSorts(std::span<const uint8_t> bytes) {
  // Each order takes 8 bytes, so a 16-byte blob gives two. The fields are copied with memcpy
  // because the blob's bytes need not be aligned for a DWORD.
  std::vector<SORTORDERSPEC> out(bytes.size() / 8);
  for (size_t i = 0; i < out.size(); ++i) {
    std::memcpy(&out[i].propid, bytes.data() + 8 * i, 4);
    std::memcpy(&out[i].dwFlags, bytes.data() + 8 * i + 4, 4);
  }
  return out;
}

std::vector<uint8_t> packSorts(std::span<const SORTORDERSPEC> sorts) {
  std::vector<uint8_t> out(sorts.size() * 8);
  for (size_t i = 0; i < sorts.size(); ++i) {
    std::memcpy(out.data() + 8 * i, &sorts[i].propid, 4);
    std::memcpy(out.data() + 8 * i + 4, &sorts[i].dwFlags, 4);
  }
  return out;
}

// One record in an open database's order, with its sort key (none: the record lacks
// the property). Case-insensitive string keys are kept folded.
struct Entry {
  CEOID id;
  std::optional<CEPROPVAL> key;
};

// The state behind one database handle. The sort property and its flags are fixed when the handle
// is opened; the order is a cache that can be rebuilt from the file at any time.
struct OpenDatabase {
  CEOID db = 0;
  CEPROPID sortProperty = 0;  // 0: creation order
  DWORD sortFlags = 0;
  DWORD flags = 0;
  // The current record, and its place in the order; when it is gone, the record
  // now in that place is current.
  CEOID current = 0;
  size_t index = 0;
  // Stored generations start at 0 and count up, so -1 matches none and the first use of the handle
  // builds the order.
  int64_t generation = -1;  // of `order`
  std::vector<Entry> order;
};

// A snapshot of the matching ids, taken when the search starts, and the place of the next one to
// give out.
struct DatabaseFind {
  std::vector<CEOID> ids;
  size_t next = 0;
};

}  // namespace

struct ObjectStore::Impl {
  explicit Impl(const std::string& file) : db(file, kSchema) {}

  SqlDatabase db;
  // Guards the SQL connection, both handle tables and the objects in them, since HandleTable does
  // no locking of its own.
  std::mutex lock;
  handles::HandleTable<OpenDatabase, DatabaseHandleKind> open;
  handles::HandleTable<DatabaseFind, DatabaseFindKind> finds;

  // Runs f() in a transaction: its result, or `failure` with the last error set.
  template <class R, class F>
  R call(R failure, Transaction::Kind kind, F&& f) {
    // Held for the whole body, so references into the handle tables stay good while it runs. The
    // mutex is not recursive: a body must not enter call() or closeHandle() again.
    std::lock_guard hold(lock);
    R out = failure;
    // `out` is assigned only when f() returns, so a raised error leaves it at `failure`.
    DWORD rc = sqlstore::runTransaction(db, kind, ERROR_GEN_FAILURE, [&] { out = f(); });
    if (rc == ERROR_SUCCESS) return out;
    threads::SetLastError(rc);
    return failure;
  }

  // Databases and records take their ids from the same sequence, so an id names one or the other
  // and ceOidGetInfo can tell which without a hint.
  CEOID newObject(int64_t kind) {
    db.sql("INSERT INTO objects (kind) VALUES (?)").bind(1, kind).run();
    int64_t id = db.lastInsertId();
    // An id must fit 32 bits and stay below INVALID_HANDLE_VALUE; 0 is excluded because it means
    // "none" and marks failure in the calls that return ids.
    if (id <= 0 || id >= int64_t(INVALID_HANDLE_VALUE)) raise(ERROR_DISK_FULL);
    return CEOID(id);
  }

  // Has to run in the same transaction as any change to a database's records. Without it, open
  // handles would go on using an outdated order. The handle that made the change rebuilds its
  // order on its next use too.
  void touch(CEOID id) {
    db.sql("UPDATE dbs SET generation = generation + 1, modified = ? WHERE id = ?")
        .bind(1, int64_t(nowFileTime()))
        .bind(2, int64_t(id))
        .run();
  }

  // Compares folded names, which the schema keeps unique, so at most one row can match.
  std::optional<CEOID> databaseNamed(std::u16string_view name) {
    Statement s = db.sql("SELECT id FROM dbs WHERE folded = ?");
    s.bindText(1, fs::foldName(nameOf(name)));
    if (!s.step()) return std::nullopt;
    return CEOID(s.integer(0));
  }

  // Also serves as the test for whether a database exists: nullopt means there is no such
  // database, while an empty vector means one without sort orders.
  std::optional<std::vector<SORTORDERSPEC>> sortsOf(CEOID id) {
    Statement s = db.sql("SELECT sorts FROM dbs WHERE id = ?");
    s.bind(1, int64_t(id));
    if (!s.step()) return std::nullopt;
    return unpackSorts(s.blob(0));
  }

  // The open database of a handle, its order up to date.
  OpenDatabase& handle(HANDLE h) {
    // The pointer is good until the next insert into the table, and the lock held by call() keeps
    // other threads from inserting.
    OpenDatabase* d = open.find(handles::Handle<DatabaseHandleKind>::fromValue(h));
    if (!d) raise(ERROR_INVALID_HANDLE);
    Statement s = db.sql("SELECT generation FROM dbs WHERE id = ?");
    s.bind(1, int64_t(d->db));
    if (!s.step()) raise(ERROR_INVALID_HANDLE);  // deleted meanwhile
    int64_t generation = s.integer(0);
    if (generation != d->generation) {
      // The generation is recorded only after the rebuild. If the rebuild throws, the old number
      // stays and the next call tries again.
      rebuildOrder(*d);
      d->generation = generation;
    }
    return *d;
  }

  // Reloads the ids and keys but leaves `current` and `index` alone; currentIndex() fits the
  // position to the new order when it is next needed.
  void rebuildOrder(OpenDatabase& d) {
    d.order.clear();
    // The left join keeps records that lack the sort property, with a null value. The unique pair
    // of record and property id ensures that no record appears twice.
    Statement s = db.sql(
        "SELECT records.id, props.value FROM records LEFT JOIN props ON props.record = records.id AND "
        "props.propid = ? WHERE records.db = ? ORDER BY records.id");
    s.bind(1, int64_t(d.sortProperty)).bind(2, int64_t(d.db));
    const bool fold = d.sortFlags & CEDB_SORT_CASEINSENSITIVE;
    while (s.step()) {
      Entry e{CEOID(s.integer(0)), std::nullopt};
      if (d.sortProperty && !s.isNull(1)) {
        e.key = readValue(d.sortProperty, s, 1);
        // Folded once here instead of in each comparison, which is why compareValues can be called
        // without case folding below and in the seek by value.
        if (fold) e.key->val.lpwstr = fs::foldName(e.key->val.lpwstr);
      }
      d.order.push_back(std::move(e));
    }
    if (!d.sortProperty) return;
    const bool descending = d.sortFlags & CEDB_SORT_DESCENDING;
    const bool unknownFirst = d.sortFlags & CEDB_SORT_UNKNOWNFIRST;
    // The rows arrive by id, and the stable sort keeps that creation order among records with
    // equal keys.
    std::stable_sort(d.order.begin(), d.order.end(), [&](const Entry& a, const Entry& b) {
      // Records without a key go to one end, chosen by unknownFirst alone; the descending flag
      // does not move them. Two records without a key count as equal.
      if (!a.key || !b.key) return bool(a.key) != bool(b.key) && bool(a.key) != unknownFirst;
      int c = compareValues(*a.key, *b.key, false);
      // Descending order swaps the comparison and does not reverse the list, so equal keys stay in
      // creation order: records 10, 11, 12 with keys 3, 1, 3 come out as 10, 12, 11.
      return descending ? c > 0 : c < 0;
    });
  }

  // Where the current record stands in the order; order.size() when none is.
  size_t currentIndex(OpenDatabase& d) {
    if (d.current) {
      // The remembered place is tried first; the whole order is searched only when a rebuild has
      // moved the record.
      if (d.index < d.order.size() && d.order[d.index].id == d.current) return d.index;
      auto it = std::find_if(d.order.begin(), d.order.end(), [&](const Entry& e) { return e.id == d.current; });
      if (it != d.order.end()) return d.index = size_t(it - d.order.begin());
      d.current = 0;  // deleted: the record that took its place is current
    }
    // With the order 7, 8, 9 and 8 current at index 1, deleting 8 leaves 7, 9 and makes 9 current.
    // A new handle has current 0 and index 0, so it starts at the first record.
    return std::min(d.index, d.order.size());
  }

  // Checks the range before changing anything, so a failed move does not disturb the position.
  // Callers pass -1 for "not found", which ends in ERROR_NO_MORE_ITEMS.
  CEOID moveTo(OpenDatabase& d, int64_t index, DWORD* place) {
    if (index < 0 || index >= int64_t(d.order.size())) raise(ERROR_NO_MORE_ITEMS);
    d.index = size_t(index);
    d.current = d.order[d.index].id;
    if (place) *place = DWORD(index);
    return d.current;
  }

  // The record `id` of the open database, or an error.
  void checkRecord(const OpenDatabase& d, CEOID id) {
    Statement s = db.sql("SELECT db FROM records WHERE id = ?");
    s.bind(1, int64_t(id));
    // An unknown id and a record of another database give the same error, so a handle reaches only
    // the records of its own database.
    if (!s.step() || CEOID(s.integer(0)) != d.db) raise(ERROR_INVALID_PARAMETER);
  }

  std::vector<CEPROPVAL> allProps(CEOID record) {
    std::vector<CEPROPVAL> out;
    // `seq` gives the order in which the properties were first written. Overwriting a value keeps
    // its place; deleting and writing it again moves it to the end.
    Statement s = db.sql("SELECT propid, value FROM props WHERE record = ? ORDER BY seq");
    s.bind(1, int64_t(record));
    while (s.step()) out.push_back(readValue(CEPROPID(s.integer(0)), s, 1));
    return out;
  }

  CEPROPVAL prop(CEOID record, CEPROPID id) {
    Statement s = db.sql("SELECT value FROM props WHERE record = ? AND propid = ?");
    s.bind(1, int64_t(record)).bind(2, int64_t(id));
    if (s.step()) return readValue(id, s, 0);
    // A property the record lacks comes back as a marked entry instead of an error, so a read by
    // id list returns one entry per id asked for, in the same order.
    CEPROPVAL missing;
    missing.propid = id;
    missing.wFlags = CEDB_PROPNOTFOUND;
    return missing;
  }

  // The schema declares no cascades, so the three tables are cleared one by one. The caller has to
  // call touch() itself.
  void deleteRecordRows(CEOID record) {
    db.sql("DELETE FROM props WHERE record = ?").bind(1, int64_t(record)).run();
    db.sql("DELETE FROM records WHERE id = ?").bind(1, int64_t(record)).run();
    db.sql("DELETE FROM objects WHERE id = ?").bind(1, int64_t(record)).run();
  }
};

ObjectStore::ObjectStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ObjectStore::~ObjectStore() = default;

std::unique_ptr<ObjectStore> ObjectStore::open(const std::string& systemFolder, std::string* error) {
  try {
    return std::unique_ptr<ObjectStore>(new ObjectStore(std::make_unique<Impl>(systemFolder + "/" + kFileName)));
  } catch (const SqlError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

const std::string& ObjectStore::path() const { return impl_->db.path(); }

CEOID ObjectStore::ceCreateDatabase(std::u16string_view name, DWORD type, std::span<const SORTORDERSPEC> sortOrders) {
  return impl_->call(CEOID(0), Transaction::kWrite, [&] {
    std::u16string_view n = nameOf(name);
    // The length is checked after the cut at NUL, and the longest name accepted is one character
    // short of CEDB_MAXDBASENAMELEN.
    if (n.empty() || n.size() >= CEDB_MAXDBASENAMELEN || sortOrders.size() > CEDB_MAXSORTORDER)
      raise(ERROR_INVALID_PARAMETER);
    for (const SORTORDERSPEC& s : sortOrders)
      if (!isKnownType(typeOf(s.propid))) raise(ERROR_INVALID_PARAMETER);
    // Asked before the insert so that the caller gets ERROR_DUP_NAME; otherwise the unique
    // `folded` column would fail the insert with a general SQL error. Names that differ only in
    // case count as the same.
    if (impl_->databaseNamed(n)) raise(ERROR_DUP_NAME);
    CEOID id = impl_->newObject(kDatabaseKind);
    impl_->db.sql("INSERT INTO dbs (id, name, folded, type, sorts, modified) VALUES (?, ?, ?, ?, ?, ?)")
        .bind(1, int64_t(id))
        .bindText(2, n)
        .bindText(3, fs::foldName(n))
        .bind(4, int64_t(type))
        .bindBlob(5, packSorts(sortOrders))
        .bind(6, int64_t(nowFileTime()))
        .run();
    return id;
  });
}

HANDLE ObjectStore::ceOpenDatabase(CEOID* oid, std::u16string_view name, CEPROPID sortProperty, DWORD flags) {
  if (!oid) {
    threads::SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  OpenDatabase d;
  CEOID found = impl_->call(CEOID(0), Transaction::kRead, [&] {
    // A nonzero *oid decides and the name is ignored; the name is looked up only when *oid is 0.
    std::optional<CEOID> id = *oid ? std::optional<CEOID>(*oid) : impl_->databaseNamed(name);
    std::optional<std::vector<SORTORDERSPEC>> sorts = id ? impl_->sortsOf(*id) : std::nullopt;
    if (!sorts) raise(ERROR_FILE_NOT_FOUND);
    d.db = *id;
    d.flags = flags;
    if (sortProperty) {
      // A handle can sort only by a property declared when the database was created, and it takes
      // the flags stored then.
      auto it = std::find_if(sorts->begin(), sorts->end(), [&](auto& s) { return s.propid == sortProperty; });
      if (it == sorts->end()) raise(ERROR_INVALID_PARAMETER);
      d.sortProperty = it->propid;
      d.sortFlags = it->dwFlags;
    }
    return *id;
  });
  if (!found) return INVALID_HANDLE_VALUE;
  // call() has released the lock by now, so it is taken again for the insert. If the database is
  // deleted in between, the first use of the handle finds no row and reports ERROR_INVALID_HANDLE.
  std::lock_guard hold(impl_->lock);
  auto h = impl_->open.insert(std::move(d));
  if (!h) {
    threads::SetLastError(ERROR_OUTOFMEMORY);
    return INVALID_HANDLE_VALUE;
  }
  *oid = found;
  return h.value();
}

BOOL ObjectStore::ceDeleteDatabase(CEOID oid) {
  return impl_->call(BOOL(0), Transaction::kWrite, [&] {
    if (!impl_->sortsOf(oid)) raise(ERROR_INVALID_PARAMETER);
    bool isOpen = false;
    // Sees the handles of this store object only. A handle held by another process finds the
    // database gone on its next use.
    impl_->open.forEach([&](auto, const OpenDatabase& d) { isOpen |= d.db == oid; });
    if (isOpen) raise(ERROR_SHARING_VIOLATION);
    SqlDatabase& db = impl_->db;
    // Properties and object ids are found through the records table, so the records themselves
    // must be deleted after both.
    db.sql("DELETE FROM props WHERE record IN (SELECT id FROM records WHERE db = ?)").bind(1, int64_t(oid)).run();
    db.sql("DELETE FROM objects WHERE id IN (SELECT id FROM records WHERE db = ?)").bind(1, int64_t(oid)).run();
    db.sql("DELETE FROM records WHERE db = ?").bind(1, int64_t(oid)).run();
    db.sql("DELETE FROM dbs WHERE id = ?").bind(1, int64_t(oid)).run();
    db.sql("DELETE FROM objects WHERE id = ?").bind(1, int64_t(oid)).run();
    return BOOL(1);
  });
}

CEOID ObjectStore::ceSeekDatabase(HANDLE h, DWORD seekType, DWORD value, DWORD* index) {
  return impl_->call(CEOID(0), Transaction::kRead, [&] {
    OpenDatabase& d = impl_->handle(h);
    const int64_t size = int64_t(d.order.size());
    switch (seekType) {
      case CEDB_SEEK_CEOID: {
        auto it = std::find_if(d.order.begin(), d.order.end(), [&](const Entry& e) { return e.id == value; });
        return impl_->moveTo(d, it == d.order.end() ? -1 : int64_t(it - d.order.begin()), index);
      }
      case CEDB_SEEK_BEGINNING: return impl_->moveTo(d, int64_t(value), index);
      // The value is read as signed: 0xFFFFFFFF is -1 and moves from index 4 back to index 3.
      case CEDB_SEEK_CURRENT: return impl_->moveTo(d, int64_t(impl_->currentIndex(d)) + int32_t(value), index);
      // Counts back from the last record: among 5 records, 0 gives index 4 and 1 gives index 3. A
      // negative value lands past the end and fails.
      case CEDB_SEEK_END: return impl_->moveTo(d, size - 1 - int32_t(value), index);
      default: raise(ERROR_INVALID_PARAMETER);
    }
  });
}

CEOID ObjectStore::ceSeekDatabase(HANDLE h, DWORD seekType, const CEPROPVAL& value, DWORD* index) {
  return impl_->call(CEOID(0), Transaction::kRead, [&] {
    OpenDatabase& d = impl_->handle(h);
    // The property id carries the type, so requiring an exact match means that the probe and the
    // keys are compared as the same type.
    if (!d.sortProperty || value.propid != d.sortProperty) raise(ERROR_INVALID_PARAMETER);
    CEPROPVAL probe = value;
    // The keys in the order were folded by rebuildOrder, so the probe has to be folded the same
    // way to match them.
    if (d.sortFlags & CEDB_SORT_CASEINSENSITIVE) probe.val.lpwstr = fs::foldName(probe.val.lpwstr);
    auto compare = [&](const Entry& e) { return compareValues(*e.key, probe, false); };
    const int64_t size = int64_t(d.order.size());
    // The best record by `better` among those that `fits`; the first in the order of equals.
    auto best = [&](auto fits, auto better) {
      int64_t found = -1;
      for (int64_t i = 0; i < size; ++i) {
        const Entry& e = d.order[size_t(i)];
        // Records without the sort property never match. The key test must come first because
        // compare() dereferences the key.
        if (!e.key || !fits(compare(e))) continue;
        if (found < 0 || better(compareValues(*e.key, *d.order[size_t(found)].key, false))) found = i;
      }
      return found;
    };
    auto lower = [](int c) { return c < 0; };
    auto higher = [](int c) { return c > 0; };
    switch (seekType) {
      case CEDB_SEEK_VALUEFIRSTEQUAL:
        // `better` is always false here, so the first match in the order is kept.
        return impl_->moveTo(d, best([](int c) { return c == 0; }, [](int) { return false; }), index);
      // Takes the highest key below the probe. For keys 2, 4, 4, 7 and probe 5 this is the first
      // 4, at index 1, while the next case finds 7. Values are compared, not positions, so it
      // works in descending order as well.
      case CEDB_SEEK_VALUESMALLER: return impl_->moveTo(d, best(lower, higher), index);
      case CEDB_SEEK_VALUEGREATER: return impl_->moveTo(d, best(higher, lower), index);
      case CEDB_SEEK_VALUEGREATEROREQUAL:
        return impl_->moveTo(d, best([](int c) { return c >= 0; }, lower), index);
      case CEDB_SEEK_VALUENEXTEQUAL: {
        // Looks only at the record right after the current one, which is enough because equal keys
        // stand side by side in the order.
        int64_t next = int64_t(impl_->currentIndex(d)) + 1;
        bool equal = next < size && d.order[size_t(next)].key && compare(d.order[size_t(next)]) == 0;
        return impl_->moveTo(d, equal ? next : -1, index);
      }
      default: raise(ERROR_INVALID_PARAMETER);
    }
  });
}

CEOID ObjectStore::ceReadRecordProps(HANDLE h, const CEPROPID* ids, WORD count, std::vector<CEPROPVAL>* props) {
  if (!props) {
    threads::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return impl_->call(CEOID(0), Transaction::kRead, [&] {
    OpenDatabase& d = impl_->handle(h);
    size_t i = impl_->currentIndex(d);
    // Reached in an empty database, or after an auto-increment read has gone past the last record.
    if (i >= d.order.size()) raise(ERROR_NO_MORE_ITEMS);
    CEOID record = d.order[i].id;
    if (ids) {
      props->clear();
      // `count` matters only when an id list is given; a null list means all the record's
      // properties.
      for (WORD n = 0; n < count; ++n) props->push_back(impl_->prop(record, ids[n]));
    } else {
      *props = impl_->allProps(record);
    }
    if (d.flags & CEDB_AUTOINCREMENT) {
      // Reading the last of 3 records sets index 3 and current 0, so the next read reports
      // ERROR_NO_MORE_ITEMS. A record added at the end later would take index 3 and be read next.
      d.index = i + 1;
      d.current = d.index < d.order.size() ? d.order[d.index].id : 0;
    }
    return record;
  });
}

CEOID ObjectStore::ceWriteRecordProps(HANDLE h, CEOID record, std::span<const CEPROPVAL> props) {
  return impl_->call(CEOID(0), Transaction::kWrite, [&] {
    OpenDatabase& d = impl_->handle(h);
    // The whole list is checked before the first write. Deletions skip the check, since they use
    // only the property id.
    for (const CEPROPVAL& p : props)
      if (!(p.wFlags & CEDB_PROPDELETE) && (!isKnownType(typeOf(p.propid)) || dataSize(p) > CEDB_MAXPROPDATASIZE))
        raise(ERROR_INVALID_PARAMETER);
    SqlDatabase& db = impl_->db;
    // Record 0 asks for a new record; any other id must already belong to this database.
    if (record) {
      impl_->checkRecord(d, record);
    } else {
      record = impl_->newObject(kRecordKind);
      db.sql("INSERT INTO records (id, db) VALUES (?, ?)").bind(1, int64_t(record)).bind(2, int64_t(d.db)).run();
    }
    for (const CEPROPVAL& p : props) {
      if (p.wFlags & CEDB_PROPDELETE) {
        // Deleting a property the record does not have matches no row and is not an error.
        db.sql("DELETE FROM props WHERE record = ? AND propid = ?").bind(1, int64_t(record)).bind(2, int64_t(p.propid)).run();
        continue;
      }
      // An upsert keeps the property's place among the record's properties.
      Statement s = db.sql(
          "INSERT INTO props (record, propid, value, size) VALUES (?, ?, ?, ?) "
          "ON CONFLICT (record, propid) DO UPDATE SET value = excluded.value, size = excluded.size");
      s.bind(1, int64_t(record)).bind(2, int64_t(p.propid)).bind(4, int64_t(dataSize(p)));
      bindValue(s, 3, p);
      s.run();
    }
    // Summed after the writes, so properties kept from earlier calls count too. Two properties of
    // 4 and 10 bytes make 20 + 26 = 46. With no properties the sum is null, which coalesce turns
    // into 0.
    Statement total = db.sql("SELECT coalesce(sum(? + size), 0) FROM props WHERE record = ?");
    total.bind(1, int64_t(kPropertyRecordSize)).bind(2, int64_t(record)).step();
    // By now the rows are written, so refusing an oversized record relies on the raised error
    // undoing the transaction.
    if (size_t(total.integer(0)) > CEDB_MAXRECORDSIZE) raise(ERROR_DISK_FULL);
    impl_->touch(d.db);
    return record;
  });
}

BOOL ObjectStore::ceDeleteRecord(HANDLE h, CEOID record) {
  return impl_->call(BOOL(0), Transaction::kWrite, [&] {
    OpenDatabase& d = impl_->handle(h);
    impl_->checkRecord(d, record);
    impl_->deleteRecordRows(record);
    // The handle's cached order still lists the deleted record here. The new generation makes the
    // next call rebuild it, and the record that follows then becomes current.
    impl_->touch(d.db);
    return BOOL(1);
  });
}

HANDLE ObjectStore::ceFindFirstDatabase(DWORD type) {
  DatabaseFind find;
  bool ok = impl_->call(false, Transaction::kRead, [&] {
    // Type 0 makes the first condition true for each row and so lists all databases. The type is
    // bound twice, once for each placeholder.
    Statement s = impl_->db.sql("SELECT id FROM dbs WHERE ? = 0 OR type = ? ORDER BY id");
    s.bind(1, int64_t(type)).bind(2, int64_t(type));
    while (s.step()) find.ids.push_back(CEOID(s.integer(0)));
    return true;
  });
  if (!ok) return INVALID_HANDLE_VALUE;
  std::lock_guard hold(impl_->lock);
  auto h = impl_->finds.insert(std::move(find));
  if (!h) {
    threads::SetLastError(ERROR_OUTOFMEMORY);
    return INVALID_HANDLE_VALUE;
  }
  return h.value();
}

CEOID ObjectStore::ceFindNextDatabase(HANDLE h) {
  return impl_->call(CEOID(0), Transaction::kRead, [&] {
    DatabaseFind* find = impl_->finds.find(handles::Handle<DatabaseFindKind>::fromValue(h));
    if (!find) raise(ERROR_INVALID_HANDLE);
    while (find->next < find->ids.size()) {
      // The place advances before the id is checked, so a database deleted since the search began
      // is passed over once and not tried again.
      CEOID id = find->ids[find->next++];
      if (impl_->sortsOf(id)) return id;  // still there
    }
    // `next` stays at the end, so further calls give the same error until the handle is closed.
    raise(ERROR_NO_MORE_ITEMS);
  });
}

BOOL ObjectStore::ceOidGetInfo(CEOID oid, CEOIDINFO* info) {
  if (!info) {
    threads::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return impl_->call(BOOL(0), Transaction::kRead, [&] {
    SqlDatabase& db = impl_->db;
    // Records are tried first. The shared id sequence means that an id found here cannot be a
    // database's as well.
    Statement r = db.sql("SELECT db FROM records WHERE id = ?");
    r.bind(1, int64_t(oid));
    if (r.step()) {
      *info = CEOIDINFO{};
      info->wObjType = OBJTYPE_RECORD;
      info->infRecord.oidParent = CEOID(r.integer(0));
      return BOOL(1);
    }
    Statement s = db.sql(
        "SELECT name, type, sorts, modified, (SELECT count(*) FROM records WHERE db = dbs.id), "
        "(SELECT coalesce(sum(? + size), 0) FROM props WHERE record IN (SELECT id FROM records WHERE db = dbs.id)) "
        "FROM dbs WHERE id = ?");
    s.bind(1, int64_t(kPropertyRecordSize)).bind(2, int64_t(oid));
    if (!s.step()) raise(ERROR_INVALID_PARAMETER);
    *info = CEOIDINFO{};
    info->wObjType = OBJTYPE_DATABASE;
    CEDBASEINFO& db_ = info->infDatabase;
    db_.dwFlags = CEDB_VALIDNAME | CEDB_VALIDTYPE | CEDB_VALIDSORTSPEC | CEDB_VALIDMODTIME;
    db_.szDbaseName = s.text(0);
    db_.dwDbaseType = DWORD(s.integer(1));
    std::vector<SORTORDERSPEC> sorts = unpackSorts(s.blob(2));
    db_.wNumSortOrder = WORD(sorts.size());
    // ceCreateDatabase accepts at most CEDB_MAXSORTORDER orders, which bounds this copy.
    std::copy(sorts.begin(), sorts.end(), db_.rgSortSpecs);
    uint64_t modified = uint64_t(s.integer(3));
    // The 64-bit time is split into its low half first, then its high half.
    db_.ftLastModified = {DWORD(modified), DWORD(modified >> 32)};
    // Capped instead of cut off: 70000 records are reported as 65535, where a plain cast to WORD
    // would give 4464.
    db_.wNumRecords = WORD(std::min<int64_t>(s.integer(4), 0xFFFF));
    db_.dwSize = DWORD(std::min<int64_t>(s.integer(5), 0xFFFFFFFF));
    return BOOL(1);
  });
}

BOOL ObjectStore::closeHandle(HANDLE h) {
  std::lock_guard hold(impl_->lock);
  // One call closes both kinds of handle. The search table is tried only when the value names no
  // open database, which relies on the two kinds not giving out equal values.
  if (impl_->open.remove(handles::Handle<DatabaseHandleKind>::fromValue(h)) ||
      impl_->finds.remove(handles::Handle<DatabaseFindKind>::fromValue(h)))
    return 1;
  threads::SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

}  // namespace platform::objectstore
