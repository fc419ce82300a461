// The device's object store: databases with a name (up to 31 characters, unique
// without regard to case), a type number and up to four sort orders, holding
// records of typed properties. Kept in an SQLite file of the device's system folder
// (kFileName) and shared safely by every runtime process of the device: each call is
// one transaction, so a crash loses no call that returned and leaves none half-done.
//
// The ce* calls have the device's results and set the calling thread's last error
// on failure. Databases and records share one space of 32-bit object ids, never 0
// and never reused. An open database is a handle with its own sort order and current
// record: a freshly opened one stands at its first record; a seek moves to a record
// and remembers it; when that record is deleted, the record that takes its place in
// the order becomes current. Seeks that fail leave the position alone. Open and
// find handles come from handle tables (never 0); wrong or closed ones fail with
// ERROR_INVALID_HANDLE, and so do handles of a database that was deleted meanwhile.
//
// Thread-safe.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handles/HandleTable.h"
#include "platform/handles/HandleTags.h"
#include "platform/objectstore/ObjectStoreTypes.h"

namespace platform::objectstore {

inline constexpr HANDLE INVALID_HANDLE_VALUE = 0xFFFFFFFF;

struct DatabaseHandleKind {
  static constexpr handles::HandleLayout layout{12, 32 - handles::kTagBits - 12, handles::kDatabaseTag, 1024};
};
struct DatabaseFindKind {
  static constexpr handles::HandleLayout layout{12, 32 - handles::kTagBits - 12, handles::kDatabaseFindTag, 1024};
};

class ObjectStore {
 public:
  static constexpr char kFileName[] = "objectstore.db";

  // Opens the object store of the device whose system folder is systemFolder,
  // creating it when missing. Null, with a reason in *error, when that fails.
  static std::unique_ptr<ObjectStore> open(const std::string& systemFolder, std::string* error = nullptr);
  ~ObjectStore();

  // A new database; 0 on failure: ERROR_DUP_NAME when the name is taken,
  // ERROR_INVALID_PARAMETER for an empty name or one of more than 31 characters,
  // more than four sort orders, or a sort order on a property of no known type.
  CEOID ceCreateDatabase(std::u16string_view name, DWORD type, std::span<const SORTORDERSPEC> sortOrders = {});
  // Opens by *oid when it is not 0, else by name, and then stores the id in *oid.
  // sortProperty 0: records in the order they were created; otherwise the property
  // of one of the database's sort orders (ERROR_INVALID_PARAMETER when none).
  // INVALID_HANDLE_VALUE on failure (ERROR_FILE_NOT_FOUND: no such database).
  HANDLE ceOpenDatabase(CEOID* oid, std::u16string_view name, CEPROPID sortProperty = 0, DWORD flags = 0);
  // FALSE: ERROR_INVALID_PARAMETER for no database, ERROR_SHARING_VIOLATION while a
  // handle of this store has it open.
  BOOL ceDeleteDatabase(CEOID oid);
  // Seeks and returns the id of the record reached (its place in the order in
  // *index); 0 on failure (ERROR_NO_MORE_ITEMS: no record there). `value` is a record
  // id (CEDB_SEEK_CEOID) or a count of records: from the first (BEGINNING), back from
  // the last (END: 0 is the last) or, signed, from the current one (CURRENT; from the
  // end of the order when no record is current). Value seeks need the overload below.
  CEOID ceSeekDatabase(HANDLE db, DWORD seekType, DWORD value, DWORD* index = nullptr);
  // The value seeks, on the handle's sort order: `value` has that order's property.
  // SMALLER: the record with the largest value below it; GREATER (GREATEROREQUAL):
  // the one with the smallest value above it (or equal); FIRSTEQUAL: the first equal
  // one; NEXTEQUAL: the record after the current one, if it is equal.
  CEOID ceSeekDatabase(HANDLE db, DWORD seekType, const CEPROPVAL& value, DWORD* index = nullptr);
  // Reads properties of the current record: those of ids[0..count) (each comes back,
  // flagged CEDB_PROPNOTFOUND with a zero value when the record lacks it), or every
  // property when ids is null, in the order they were first written. Returns the
  // record's id; 0 when no record is current.
  CEOID ceReadRecordProps(HANDLE db, const CEPROPID* ids, WORD count, std::vector<CEPROPVAL>* props);
  // Writes (or, flagged CEDB_PROPDELETE, deletes) properties of the record; record 0
  // makes a new record. All of them or none: ERROR_INVALID_PARAMETER for a record of
  // another database, an unknown type or data past CEDB_MAXPROPDATASIZE, ERROR_DISK_FULL
  // for a record past CEDB_MAXRECORDSIZE. Returns the record's id, 0 on failure.
  CEOID ceWriteRecordProps(HANDLE db, CEOID record, std::span<const CEPROPVAL> props);
  BOOL ceDeleteRecord(HANDLE db, CEOID record);
  // Databases of a type (0: all), in the order they were created.
  HANDLE ceFindFirstDatabase(DWORD type);
  // The next one that still exists; 0 with ERROR_NO_MORE_ITEMS at the end.
  CEOID ceFindNextDatabase(HANDLE find);
  BOOL ceOidGetInfo(CEOID oid, CEOIDINFO* info);
  // Closes an open database or a find handle.
  BOOL closeHandle(HANDLE handle);

  const std::string& path() const;

 private:
  struct Impl;
  explicit ObjectStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::objectstore
