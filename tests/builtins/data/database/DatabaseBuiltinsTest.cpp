/*
 * Calls the database builtins by name against a real object store in a temporary system folder,
 * and checks both their results and what they leave behind. Two pieces of state carry over from
 * call to call: the current database id, which 0 stands for in calls that take an id, and the open
 * handle that the record calls work through. Creating, opening and enumerating move the id,
 * opening also replaces the handle, and closing drops the handle but keeps the id. The order of
 * calls inside a test therefore matters.
 */
#include "builtins/data/database/DatabaseBuiltins.h"

#include <gtest/gtest.h>

#include "platform/objectstore/ObjectStore.h"
#include "tests/builtins/data/Harness.h"
#include "tests/platform/registry/TempSystemFolder.h"

namespace {

using namespace platform::objectstore;
using testing_data::F;
using testing_data::I;
using testing_data::S;

class DatabaseBuiltins : public store_test::TempSystemFolder,
                         public testing_builtins::CallsByName<DatabaseBuiltins, true> {
 public:
  // The folder comes from the base class, so its SetUp has to run before the store is opened
  // there.
  void SetUp() override {
    TempSystemFolder::SetUp();
    store = ObjectStore::open(folder);
    ASSERT_TRUE(store);
    runtime.objectStore = store.get();
    builtins::data::addDatabaseBuiltins(table);
  }
  void TearDown() override {
    // The store is closed before the base class tears down the folder it lives in.
    store.reset();
    TempSystemFolder::TearDown();
  }

  // A new database, opened and current.
  int32_t createAndOpen(std::u16string_view name, int32_t type = 1) {
    int32_t id = callInt("DBcreate", {S(name), I(type)});
    EXPECT_NE(id, 0);
    // With an empty name the database is opened by id, and success gives that same id back.
    EXPECT_EQ(callInt("DBopen", {I(id), S(u"")}), id);
    return id;
  }
  // Plants a value in result that a builtin setting no result leaves in place, so callInt then
  // returns -12345.
  void mark() { result = vm::Value::ofInt(-12345); }

  // Owns the store; the runtime holds a plain pointer to it, which a test may set to null.
  std::unique_ptr<ObjectStore> store;
  builtins::BuiltinTable table;
  testing_data::FakeMachine machine;
  builtins::Runtime runtime;
  vm::Value result;
};

TEST_F(DatabaseBuiltins, CreateOpenNameAndCount) {
  std::u16string forty(40, u'x');
  // The y is the 31st character, the last one kept, so a cut at 30 or at 32 would fail the
  // comparison with substr(0, 31).
  forty[30] = u'y';
  int32_t id = callInt("DBcreate", {S(forty), I(77)});
  ASSERT_NE(id, 0);
  EXPECT_EQ(callString("DBname", {I(id)}), forty.substr(0, 31));
  EXPECT_EQ(callString("DBname", {I(0)}), forty.substr(0, 31));  // the new id is current
  EXPECT_EQ(callInt("DBcreate", {S(forty), I(77)}), 0);         // the same name
  EXPECT_EQ(callInt("DBenum", {I(2), I(0)}), id);                // still the current id

  // Creating this one moves the current id away from the first database, so the open by name below
  // has to move it back.
  int32_t other = callInt("DBcreate", {S(u"Other"), I(5)});
  EXPECT_EQ(callInt("DBopen", {I(0), S(forty.substr(0, 31))}), id);
  EXPECT_EQ(callInt("DBenum", {I(2), I(0)}), id);  // opened by name: the id found
  EXPECT_EQ(callInt("DBopen", {I(0), S(u"nobody")}), 0);
  EXPECT_EQ(callInt("DBopen", {I(other), S(u"")}), other);

  // Record id 0 asks for a new record, so these two writes make two records in Other, the database
  // open now.
  ASSERT_NE(callInt("DBrecwriteprop", {I(0), I(3), I(1), I(5)}), 0);
  ASSERT_NE(callInt("DBrecwriteprop", {I(0), I(31), I(2), S(u"abc")}), 0);
  EXPECT_EQ(callInt("DBreccount", {I(0)}), 2);
  // Each of the two properties counts 16 bytes, and the string adds 8: three characters and a
  // terminator at two bytes each.
  EXPECT_EQ(callInt("DBsize", {I(0)}), 16 + 16 + 8);
  // The first database stayed empty, since the writes went to the open handle.
  EXPECT_EQ(callInt("DBreccount", {I(id)}), 0);
  EXPECT_EQ(callString("DBname", {I(12345)}), u"");
  EXPECT_EQ(callInt("DBsize", {I(12345)}), 0);
  EXPECT_EQ(callInt("DBreccount", {I(-1)}), 0);
}

TEST_F(DatabaseBuiltins, PropertiesOfEachTypeRoundTrip) {
  createAndOpen(u"props");
  int32_t r = callInt("DBrecwriteprop", {I(0), I(3), I(7), I(42)});
  ASSERT_NE(r, 0);
  ASSERT_EQ(callInt("DBseek", {I(1), I(r)}), r);
  EXPECT_EQ(callInt("DBrecreadprop", {I(3), I(7)}), 42);

  // A file time travels as the raw 64 bits of a float value, so the bits are set directly instead
  // of converting a number.
  vm::Value fileTime = F(0.0);
  fileTime.setPayloadBits(0x01D2345678ABCDEFull);
  // 16-bit types keep the low half of the integer: 65543 reads back as 7, and -1 reads as -1 when
  // signed (2) but 65535 when unsigned (18).
  struct Case {
    int32_t type;
    vm::Value written;
    vm::Value read;
  } cases[] = {
      {2, I(65536 + 7), I(7)},     {18, I(-1), I(65535)},  {2, I(-1), I(-1)},
      {3, I(INT32_MIN), I(INT32_MIN)}, {19, I(-2), I(-2)},  {31, S(u"text"), S(u"text")},
      {31, S(u""), S(u"")},       {64, fileTime, fileTime},
  };
  int32_t number = 10;
  for (const Case& c : cases) {
    // Each case gets a property number of its own, from 11 up, so it neither replaces an earlier
    // case nor touches property 7.
    ++number;
    EXPECT_EQ(callInt("DBrecwriteprop", {I(r), I(c.type), I(number), c.written}), r);
    const vm::Value& got = call("DBrecreadprop", {I(c.type), I(number)});
    EXPECT_EQ(got.type(), c.read.type()) << c.type;
    // Strings compare by text, the others by exact bits, which also covers the file time.
    if (c.type == 31)
      EXPECT_EQ(got.text(), c.read.text());
    else
      EXPECT_EQ(got.payloadBits(), c.read.payloadBits()) << c.type;
  }
  // The type and number are cut to 16 bits.
  EXPECT_EQ(callInt("DBrecwriteprop", {I(r), I(65536 + 3), I(65536 + 7), I(43)}), r);
  // 65539 and 65543 are cut to 3 and 7, so the write replaced the 42 stored at the start.
  EXPECT_EQ(callInt("DBrecreadprop", {I(3), I(7)}), 43);
  // A property the record lacks reads as the zero of its type.
  EXPECT_EQ(callInt("DBrecreadprop", {I(3), I(999)}), 0);
  EXPECT_EQ(callString("DBrecreadprop", {I(31), I(999)}), u"");
}

TEST_F(DatabaseBuiltins, AnUnsupportedTypeWritesNothing) {
  createAndOpen(u"unsupported");
  int32_t r = callInt("DBrecwriteprop", {I(0), I(3), I(1), I(1)});
  // The record exists and only the type is refused; the count of 1 below shows that property 2 was
  // not added.
  for (int32_t type : {5, 0, 65, 11, -1}) EXPECT_EQ(callInt("DBrecwriteprop", {I(r), I(type), I(2), I(9)}), 0);
  EXPECT_EQ(callInt("DBrecpropcnt"), 1);
}

TEST_F(DatabaseBuiltins, PropertiesByPlace) {
  createAndOpen(u"places");
  // -1 tells a missing record apart from a count of properties.
  EXPECT_EQ(callInt("DBrecpropcnt"), -1);  // no record to read
  EXPECT_EQ(callInt("DBrecproptype", {I(0)}), 0);
  EXPECT_EQ(callInt("DBrecpropval", {I(0)}), 0);
  int32_t r = callInt("DBrecwriteprop", {I(0), I(3), I(1), I(11)});
  callInt("DBrecwriteprop", {I(r), I(31), I(2), S(u"two")});
  callInt("DBrecwriteprop", {I(r), I(18), I(3), I(3)});
  EXPECT_EQ(callInt("DBrecpropcnt"), 3);
  // Places count from 0 in the order the properties were written, so place 1 is the string.
  EXPECT_EQ(callInt("DBrecproptype", {I(1)}), 31);
  EXPECT_EQ(callString("DBrecpropval", {I(1)}), u"two");
  EXPECT_EQ(callInt("DBrecpropval", {I(2)}), 3);
  // One below the first place, one past the last, and far outside.
  for (int32_t n : {-1, 3, 1000}) {
    EXPECT_EQ(callInt("DBrecproptype", {I(n)}), 0);
    EXPECT_EQ(callInt("DBrecpropval", {I(n)}), 0);
  }
  // A property of a type the builtins do not read, written by another program.
  CEOID id = 0;
  // Goes straight to the store with a second handle, since the builtins refuse to write this type.
  platform::HANDLE h = store->ceOpenDatabase(&id, u"places");
  CEPROPVAL real;
  real.propid = makePropId(4, CEVT_R8);
  real.val.dblVal = 2.5;
  ASSERT_EQ(store->ceWriteRecordProps(h, CEOID(r), {&real, 1}), CEOID(r));
  // The type is reported as stored, while reading the value by place or by number gives 0.
  EXPECT_EQ(callInt("DBrecproptype", {I(3)}), CEVT_R8);
  EXPECT_EQ(callInt("DBrecpropval", {I(3)}), 0);
  EXPECT_EQ(callInt("DBrecreadprop", {I(5), I(4)}), 0);

  EXPECT_EQ(callInt("DBrecdelprop", {I(r), I(31), I(2)}), r);
  EXPECT_EQ(callInt("DBrecpropcnt"), 3);
  // Removing the string closes the gap: the type 18 property moves from place 2 to place 1.
  EXPECT_EQ(callInt("DBrecproptype", {I(1)}), 18);
  EXPECT_EQ(callInt("DBrecdelprop", {I(r + 1000), I(31), I(2)}), 0);
}

TEST_F(DatabaseBuiltins, SeeksAndTheCurrentRecord) {
  createAndOpen(u"seeks");
  EXPECT_EQ(callInt("DBcurrent"), 0);
  int32_t r[3];
  for (int i = 0; i < 3; ++i) r[i] = callInt("DBrecwriteprop", {I(0), I(3), I(1), I(i)});
  EXPECT_EQ(callInt("DBcurrent"), r[0]);  // a new handle stands at the first record
  // The cases run in order, each from where the last one left off. Type 8 moves relative to the
  // current record: from place 2, -1 gives 1, then 1 gives 2, then 1 runs off the end and gives 0.
  // Type 0x80 counts back from the last record, so 0 is place 2 and 2 is place 0.
  struct Case {
    int32_t type, value, expected;  // expected: a record's place, -1 for 0
  } cases[] = {
      {0x20, 2, 2}, {8, -1, 1},  {8, 1, 2},   {8, 1, -1}, {0x80, 0, 2}, {0x80, 2, 0},
      {0x40, 1, 1}, {0x20, 3, -1}, {0x80, 3, -1}, {1, r[2], 2}, {1, 0, -1},
      {4, 0, -1},   {2, 0, -1},   {0x10, 0, -1}, {0x100, 0, -1}, {0, 0, -1}, {-1, 0, -1},
  };
  int at = 0;
  for (const Case& c : cases) {
    int32_t expected = c.expected >= 0 ? r[c.expected] : 0;
    EXPECT_EQ(callInt("DBseek", {I(c.type), I(c.value)}), expected) << c.type << " " << c.value;
    // A failed seek leaves the position alone, so the expected place changes on success only.
    if (c.expected >= 0) at = c.expected;
    EXPECT_EQ(callInt("DBcurrent"), r[at]);
    EXPECT_EQ(callInt("DBrecreadprop", {I(3), I(1)}), at);  // reading does not move
  }
  EXPECT_EQ(callInt("DBrecdel", {I(r[at])}), 1);
  EXPECT_EQ(callInt("DBrecdel", {I(r[at])}), 0);
  EXPECT_EQ(callInt("DBreccount", {I(0)}), 2);
}

TEST_F(DatabaseBuiltins, EnumerationGivesEachDatabaseOfTheTypeOnce) {
  int32_t a = callInt("DBcreate", {S(u"a"), I(9)});
  callInt("DBcreate", {S(u"b"), I(8)});
  int32_t c = callInt("DBcreate", {S(u"c"), I(9)});
  EXPECT_EQ(callInt("DBenum", {I(1), I(9)}), 1);
  EXPECT_EQ(callInt("DBenum", {I(0), I(0)}), a);
  EXPECT_EQ(callString("DBname", {I(0)}), u"a");  // each becomes current
  EXPECT_EQ(callInt("DBenum", {I(0), I(0)}), c);
  EXPECT_EQ(callInt("DBenum", {I(0), I(0)}), 0);
  EXPECT_EQ(callInt("DBenum", {I(0), I(0)}), 0);
  // A mode other than 0 and 1 gives the current id, which the exhausted enumeration left at the
  // last match.
  EXPECT_EQ(callInt("DBenum", {I(7), I(0)}), c);
  EXPECT_EQ(callInt("DBenum", {I(1), I(12345)}), 1);  // an empty enumeration still starts
  EXPECT_EQ(callInt("DBenum", {I(0), I(0)}), 0);
}

TEST_F(DatabaseBuiltins, CloseAndDelete) {
  int32_t id = createAndOpen(u"closing");
  callInt("DBrecwriteprop", {I(0), I(3), I(1), I(1)});
  // The refusal holds even though the open handle is the runtime's own.
  EXPECT_EQ(callInt("DBdelete", {I(id)}), 0);  // still open
  EXPECT_NE(callInt("DBclose"), 0);
  EXPECT_EQ(callInt("DBclose"), 0);
  EXPECT_EQ(callInt("DBcurrent"), 0);  // the closed handle
  EXPECT_EQ(callInt("DBrecwriteprop", {I(0), I(3), I(1), I(1)}), 0);
  EXPECT_EQ(callString("DBname", {I(0)}), u"closing");  // the id stays
  EXPECT_EQ(callInt("DBdelete", {I(id)}), 1);
  EXPECT_EQ(callInt("DBdelete", {I(id)}), 0);
  EXPECT_EQ(callString("DBname", {I(0)}), u"");
  // Opening another database closes the handle it replaces, so deleting works.
  int32_t a = createAndOpen(u"a");
  createAndOpen(u"b");
  EXPECT_EQ(callInt("DBdelete", {I(a)}), 1);
}

TEST_F(DatabaseBuiltins, BeforeAnyOpenAndWithoutAStoreEverythingFails) {
  EXPECT_EQ(callInt("DBcurrent"), 0);
  EXPECT_EQ(callInt("DBrecwriteprop", {I(0), I(3), I(1), I(1)}), 0);
  EXPECT_EQ(callInt("DBrecpropcnt"), -1);
  EXPECT_EQ(callInt("DBclose"), 0);
  mark();
  // With no open handle the read leaves result untouched, unlike a property missing from a
  // readable record, which gives 0.
  EXPECT_EQ(callInt("DBrecreadprop", {I(3), I(1)}), -12345);  // sets no result
  runtime.objectStore = nullptr;
  EXPECT_EQ(callInt("DBcreate", {S(u"x"), I(1)}), 0);
  EXPECT_EQ(callInt("DBopen", {I(0), S(u"x")}), 0);
  // Starting an enumeration gives -1 without a store, whereas an empty one with a store gives 1.
  EXPECT_EQ(callInt("DBenum", {I(1), I(0)}), -1);
  EXPECT_EQ(callInt("DBenum", {I(0), I(0)}), 0);
  EXPECT_EQ(callString("DBname", {I(0)}), u"");
  EXPECT_EQ(callInt("DBdelete", {I(1)}), 0);
}

}  // namespace
