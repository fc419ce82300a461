/*
 * Gives applets record databases on top of the object store, with one current database per run.
 * Opening sets the current handle, which the record and seek builtins then use, while creating,
 * opening and enumerating move the current id, which the describing builtins fall back on. Handle
 * and id are therefore separate: after a create or an enumeration step the id can name a database
 * other than the open one. Property values pass through toValue on the way out and propertyArg on
 * the way in.
 */
#include "builtins/data/database/DatabaseBuiltins.h"

#include <optional>
#include <vector>

#include "builtins/Runtime.h"
#include "builtins/data/database/DatabaseBuiltinState.h"
#include "builtins/interaction/HostServices.h"
#include "platform/objectstore/ObjectStore.h"
#include "platform/ui/MessageBoxConstants.h"
#include "platform/ui/controls/MessageBox.h"

namespace builtins::data {

namespace {

using namespace platform;
using namespace platform::objectstore;

// The seek type that the builtins give for "from the current record".
constexpr DWORD kSeekFromCurrent = 8;

DatabaseBuiltinState& stateOf(Call& call) { return call.runtime().state<DatabaseBuiltinState>(); }

// Runs op on the store; `failure` when there is none.
template <class R, class Op>
R withStore(Call& call, R failure, Op op) {
  // R is taken from the failure value, which is why callers spell out CEOID(0) or BOOL(0): it must
  // match the type that op gives.
  ObjectStore* store = call.runtime().objectStore;
  return store ? op(*store) : failure;
}

// Without a zero, find gives npos and substr keeps the whole text.
std::u16string_view cString(std::u16string_view s) { return s.substr(0, s.find(u'\0')); }

// A property value as the applet sees it: ints, a string, or a float that carries a
// file time's 64 bits; the int 0 for any other type.
vm::Value toValue(const CEPROPVAL& p) {
  switch (typeOf(p.propid)) {
    case CEVT_I2: return vm::Value::ofInt(p.val.iVal);
    case CEVT_UI2: return vm::Value::ofInt(p.val.uiVal);
    case CEVT_I4: return vm::Value::ofInt(p.val.lVal);
    case CEVT_UI4: return vm::Value::ofInt(int32_t(p.val.ulVal));
    case CEVT_LPWSTR: return vm::Value::ofString(p.val.lpwstr);
    case CEVT_FILETIME: {
      // The float is only a container for the bits, not a number to calculate with: high 1 and low
      // 2 give the payload 0x0000000100000002. propertyArg takes the same payload apart again, so
      // a time that was read can be written back unchanged.
      vm::Value carrier = vm::Value::ofFloat(0.0);
      carrier.setPayloadBits(uint64_t(p.val.filetime.dwHighDateTime) << 32 | p.val.filetime.dwLowDateTime);
      return carrier;
    }
    default: return vm::Value::ofInt(0);
  }
}

// The caller says which arguments hold the type and the number, since DBrecreadprop has them one
// place earlier than the writing and deleting builtins. Both are cut to 16 bits.
CEPROPID propId(Call& call, unsigned typeArg, unsigned numberArg) {
  return makePropId(WORD(call.argInt(numberArg)), WORD(call.argInt(typeArg)));
}

// The property that DBrecwriteprop writes from argument 3; nullopt for a type the
// builtins cannot write.
std::optional<CEPROPVAL> propertyArg(Call& call, CEPROPID id) {
  CEPROPVAL p;
  p.propid = id;
  switch (typeOf(id)) {
    // Wider ints are cut to 16 bits without an error: 70000 is written as 4464.
    case CEVT_I2: p.val.iVal = int16_t(call.argInt(3)); break;
    case CEVT_UI2: p.val.uiVal = uint16_t(call.argInt(3)); break;
    case CEVT_I4: p.val.lVal = call.argInt(3); break;
    case CEVT_UI4: p.val.ulVal = uint32_t(call.argInt(3)); break;
    // The property gets its own copy of the text, up to the first zero.
    case CEVT_LPWSTR: p.val.lpwstr = std::u16string(cString(call.argString(3))); break;
    case CEVT_FILETIME: {
      uint64_t bits = call.arg(3).payloadBits();
      p.val.filetime = {DWORD(bits), DWORD(bits >> 32)};
      break;
    }
    default: return std::nullopt;
  }
  return p;
}

// Shared by writing and deleting a property; it hands the store exactly one property for the given
// record in the current database. The result is the store's record id, or 0.
CEOID writeProps(Call& call, CEOID record, const CEPROPVAL& p) {
  HANDLE h = stateOf(call).current;
  return withStore(call, CEOID(0), [&](ObjectStore& s) { return s.ceWriteRecordProps(h, record, {&p, 1}); });
}

// Every property of the current record; nullopt when it cannot be read.
std::optional<std::vector<CEPROPVAL>> currentRecord(Call& call) {
  std::vector<CEPROPVAL> props;
  HANDLE h = stateOf(call).current;
  // The null list with count 0 asks for all properties instead of chosen ones.
  if (!withStore(call, CEOID(0), [&](ObjectStore& s) { return s.ceReadRecordProps(h, nullptr, 0, &props); }))
    return std::nullopt;
  return props;
}

// The database fields of an id (0: the current database id); nullopt when it is no database.
std::optional<CEDBASEINFO> databaseInfo(Call& call) {
  CEOID id = CEOID(call.argInt(0));
  if (!id) id = stateOf(call).currentId;
  // An id can name other kinds of stored objects too, so the object type is checked before the
  // database fields are used.
  CEOIDINFO info;
  if (!withStore(call, BOOL(0), [&](ObjectStore& s) { return s.ceOidGetInfo(id, &info); }) ||
      info.wObjType != OBJTYPE_DATABASE)
    return std::nullopt;
  return info.infDatabase;
}

// Seeks in the current database; the id of the record reached, 0 on failure.
CEOID seek(Call& call, DWORD type, DWORD value) {
  HANDLE h = stateOf(call).current;
  return withStore(call, CEOID(0), [&](ObjectStore& s) { return s.ceSeekDatabase(h, type, value); });
}

// The name is shortened to leave room for a closing zero within CEDB_MAXDBASENAMELEN. Success
// makes the new id current for DBname, DBsize and DBreccount, but opens nothing: record builtins
// keep using the earlier handle until DBopen. A failed create leaves the current id alone.
void DBcreateBuiltin(Call& call) {
  std::u16string_view name = cString(call.argString(0)).substr(0, CEDB_MAXDBASENAMELEN - 1);
  DWORD type = DWORD(call.argInt(1));
  CEOID id = withStore(call, CEOID(0), [&](ObjectStore& s) { return s.ceCreateDatabase(name, type); });
  if (id) stateOf(call).currentId = id;
  call.resultInt(int32_t(id));
}

void DBopenBuiltin(Call& call) {
  DatabaseBuiltinState& state = stateOf(call);
  // The id is put into the state before the call because the store receives a pointer to it and
  // can change it; the result below is read from there afterwards. A failed open thus still
  // replaces the previous current id.
  state.currentId = CEOID(call.argInt(0));
  std::u16string_view name = cString(call.argString(1));
  HANDLE h = withStore(call, INVALID_HANDLE_VALUE,
                       [&](ObjectStore& s) { return s.ceOpenDatabase(&state.currentId, name); });
  // The handle it replaces can no longer be reached: close it rather than keep it
  // open for the rest of the run.
  if (ObjectStore* s = call.runtime().objectStore; s && state.current && state.current != INVALID_HANDLE_VALUE)
    s->closeHandle(state.current);
  // A failed open stores the invalid handle here, so later record calls do not go on working with
  // the previous database.
  state.current = h;
  call.resultInt(h != INVALID_HANDLE_VALUE ? int32_t(state.currentId) : 0);
}

void DBcloseBuiltin(Call& call) {
  HANDLE h = stateOf(call).current;
  call.resultInt(withStore(call, BOOL(0), [&](ObjectStore& s) { return s.closeHandle(h); }) ? 1 : 0);
}

// Takes the id as given: 0 does not stand for the current database here, unlike in databaseInfo.
void DBdeleteBuiltin(Call& call) {
  CEOID id = CEOID(call.argInt(0));
  call.resultInt(withStore(call, BOOL(0), [&](ObjectStore& s) { return s.ceDeleteDatabase(id); }) ? 1 : 0);
}

// Seeks that compare values would need a property value, which an int cannot be;
// the type that the builtins know as "from the current record" is the store's.
void DBseekBuiltin(Call& call) {
  DWORD type = DWORD(call.argInt(0));
  if (type == kSeekFromCurrent) type = CEDB_SEEK_CURRENT;
  bool byValue = type == CEDB_SEEK_VALUESMALLER || type == CEDB_SEEK_VALUEFIRSTEQUAL ||
                 type == CEDB_SEEK_VALUENEXTEQUAL || type == CEDB_SEEK_VALUEGREATEROREQUAL;
  // A seek by value answers 0 without reaching the store, so the current record stays where it
  // was.
  call.resultInt(byValue ? 0 : int32_t(seek(call, type, DWORD(call.argInt(1)))));
}

// A seek of zero steps from the current record reports its id without moving.
void DBcurrentBuiltin(Call& call) { call.resultInt(int32_t(seek(call, CEDB_SEEK_CURRENT, 0))); }

// Arguments are the record id, type, number and value. An unsupported type is reported before
// anything is written, in a message box if a host is running, and gives 0 either way.
void DBrecwritepropBuiltin(Call& call) {
  std::optional<CEPROPVAL> p = propertyArg(call, propId(call, 1, 2));
  if (!p) {
    if (auto* host = call.runtime().host)
      ui::controls::MessageBoxW(host->mainWindow(), u"Unsupport Database Value Type", u"Database Error", ui::MB_OK);
    call.resultInt(0);
    return;
  }
  call.resultInt(int32_t(writeProps(call, CEOID(call.argInt(0)), *p)));
}

// Only the upper halves of the ids are compared, the property number, so an answer of another type
// is accepted and toValue goes by the type that came back. When the read fails or the number
// differs, the call returns without setting a result.
void DBrecreadpropBuiltin(Call& call) {
  CEPROPID id = propId(call, 0, 1);
  std::vector<CEPROPVAL> props;
  HANDLE h = stateOf(call).current;
  if (!withStore(call, CEOID(0), [&](ObjectStore& s) { return s.ceReadRecordProps(h, &id, 1, &props); }) ||
      props.empty() || (props[0].propid >> 16) != (id >> 16))
    return;
  call.result() = toValue(props[0]);
}

// Deleting is a write with the delete flag; the value field is left unset because only the id and
// the flag matter.
void DBrecdelpropBuiltin(Call& call) {
  CEPROPVAL p;
  p.propid = propId(call, 1, 2);
  p.wFlags = CEDB_PROPDELETE;
  call.resultInt(int32_t(writeProps(call, CEOID(call.argInt(0)), p)));
}

void DBrecdelBuiltin(Call& call) {
  HANDLE h = stateOf(call).current;
  CEOID record = CEOID(call.argInt(0));
  call.resultInt(withStore(call, BOOL(0), [&](ObjectStore& s) { return s.ceDeleteRecord(h, record); }) ? 1 : 0);
}

// Mode 1 starts an enumeration for a database type and gives 1 or -1, mode 0 steps to the next
// database, and any other mode reports the current id. Each step makes the database found current,
// so DBname(0) right after it names that one. At the end the step gives 0 and the current id stays
// on the last database found.
void DBenumBuiltin(Call& call) {
  DatabaseBuiltinState& state = stateOf(call);
  ObjectStore* store = call.runtime().objectStore;
  switch (call.argInt(0)) {
    case 1:
      // The state starts with 0 and a failed start leaves the invalid handle, so both are ruled
      // out before closing.
      if (store && state.search && state.search != INVALID_HANDLE_VALUE) store->closeHandle(state.search);
      state.search = store ? store->ceFindFirstDatabase(DWORD(call.argInt(1))) : INVALID_HANDLE_VALUE;
      call.resultInt(state.search != INVALID_HANDLE_VALUE ? 1 : -1);
      break;
    case 0: {
      CEOID id = store ? store->ceFindNextDatabase(state.search) : 0;
      if (id) state.currentId = id;
      call.resultInt(int32_t(id));
      break;
    }
    default: call.resultInt(int32_t(state.currentId));
  }
}

// An unknown id, or a database whose name field is not marked valid, gives the empty string.
void DBnameBuiltin(Call& call) {
  std::optional<CEDBASEINFO> info = databaseInfo(call);
  call.resultString(info && (info->dwFlags & CEDB_VALIDNAME) ? std::u16string_view(info->szDbaseName) : u"");
}

void DBsizeBuiltin(Call& call) {
  std::optional<CEDBASEINFO> info = databaseInfo(call);
  call.resultInt(info ? int32_t(info->dwSize) : 0);
}

// 0 means either an empty database or an id that could not be described.
void DBreccountBuiltin(Call& call) {
  std::optional<CEDBASEINFO> info = databaseInfo(call);
  call.resultInt(info ? int32_t(info->wNumRecords) : 0);
}

// Failure is -1 here because a record with no properties rightly counts 0.
void DBrecpropcntBuiltin(Call& call) {
  std::optional<std::vector<CEPROPVAL>> props = currentRecord(call);
  call.resultInt(props ? int32_t(props->size()) : -1);
}

// The n-th property of the current record (n unsigned, so negative ones are out of range).
std::optional<CEPROPVAL> nthProperty(Call& call) {
  // The whole record is read again on each call, so an index holds only as long as the record is
  // not changed between calls.
  std::optional<std::vector<CEPROPVAL>> props = currentRecord(call);
  uint32_t n = uint32_t(call.argInt(0));
  if (!props || n >= props->size()) return std::nullopt;
  return (*props)[n];
}

void DBrecproptypeBuiltin(Call& call) {
  std::optional<CEPROPVAL> p = nthProperty(call);
  call.resultInt(p ? typeOf(p->propid) : 0);
}

// A missing property gives the int 0, the same as a stored 0; DBrecproptype tells them apart,
// since it gives 0 only where the type itself is 0 or there is no property.
void DBrecpropvalBuiltin(Call& call) {
  std::optional<CEPROPVAL> p = nthProperty(call);
  call.result() = p ? toValue(*p) : vm::Value::ofInt(0);
}

}  // namespace

// A builtin can be reached only through its row here.
void addDatabaseBuiltins(BuiltinTable& table) {
  static constexpr struct {
    Slot slot;
    BuiltinFn fn;
  } kBuiltins[] = {
      {Slot::DBcreate, DBcreateBuiltin},           {Slot::DBopen, DBopenBuiltin},
      {Slot::DBclose, DBcloseBuiltin},             {Slot::DBdelete, DBdeleteBuiltin},
      {Slot::DBseek, DBseekBuiltin},               {Slot::DBcurrent, DBcurrentBuiltin},
      {Slot::DBrecwriteprop, DBrecwritepropBuiltin}, {Slot::DBrecreadprop, DBrecreadpropBuiltin},
      {Slot::DBrecdelprop, DBrecdelpropBuiltin},   {Slot::DBrecdel, DBrecdelBuiltin},
      {Slot::DBenum, DBenumBuiltin},               {Slot::DBname, DBnameBuiltin},
      {Slot::DBsize, DBsizeBuiltin},               {Slot::DBreccount, DBreccountBuiltin},
      {Slot::DBrecproptype, DBrecproptypeBuiltin}, {Slot::DBrecpropcnt, DBrecpropcntBuiltin},
      {Slot::DBrecpropval, DBrecpropvalBuiltin},
  };
  for (const auto& b : kBuiltins) table.set(b.slot, b.fn);
}

}  // namespace builtins::data
