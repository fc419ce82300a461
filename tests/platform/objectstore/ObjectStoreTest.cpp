/*
 * Exercises the object store through its Ce calls: databases are created and opened to get a
 * handle, and records of typed properties are written, read and sought through that handle. Calls
 * report failure by a zero or false result, or INVALID_HANDLE_VALUE for an open, and error() then
 * tells the reason. Databases and Properties are two names for the same StoreFixture, which puts
 * the tests in two groups. Some tests open a second ObjectStore on the same folder, or reopen the
 * first. A store refuses to delete a database while it has a handle open on it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "tests/platform/objectstore/StoreFixture.h"

namespace {

using namespace store_test;

using Databases = StoreFixture;

TEST_F(Databases, AreCreatedWithTheirNamesAndTypes) {
  std::u16string longest(31, u'n');
  CEOID a = store->ceCreateDatabase(longest, 5);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(store->ceCreateDatabase(longest + u"x", 5), 0u);
  EXPECT_EQ(error(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(store->ceCreateDatabase(u"", 5), 0u);
  EXPECT_EQ(error(), ERROR_INVALID_PARAMETER);
  // A name is taken whatever the type: 9 here against 5 above does not make it a different
  // database.
  EXPECT_EQ(store->ceCreateDatabase(std::u16string(31, u'N'), 9), 0u);  // names ignore case
  EXPECT_EQ(error(), ERROR_DUP_NAME);
  // Windows CE allows a database at most four sort orders.
  SORTORDERSPEC five[5] = {};
  for (auto& s : five) s.propid = makePropId(1, CEVT_I4);
  EXPECT_EQ(store->ceCreateDatabase(u"five", 5, five), 0u);
  SORTORDERSPEC badType[] = {{makePropId(1, 77), 0}};
  EXPECT_EQ(store->ceCreateDatabase(u"bad", 5, badType), 0u);

  SORTORDERSPEC sorts[] = {{makePropId(1, CEVT_I4), CEDB_SORT_DESCENDING}, {makePropId(2, CEVT_LPWSTR), 0}};
  CEOID b = store->ceCreateDatabase(u"Contacts", 0x10, sorts);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  CEOIDINFO info;
  ASSERT_TRUE(store->ceOidGetInfo(b, &info));
  EXPECT_EQ(info.wObjType, OBJTYPE_DATABASE);
  EXPECT_TRUE(info.infDatabase.dwFlags & CEDB_VALIDNAME);
  EXPECT_EQ(info.infDatabase.szDbaseName, u"Contacts");
  EXPECT_EQ(info.infDatabase.dwDbaseType, 0x10u);
  EXPECT_EQ(info.infDatabase.wNumSortOrder, 2);
  EXPECT_EQ(info.infDatabase.rgSortSpecs[0], sorts[0]);
  EXPECT_EQ(info.infDatabase.rgSortSpecs[1], sorts[1]);
  EXPECT_EQ(info.infDatabase.wNumRecords, 0);
  // The size counts records only, so the name and the sort orders do not add to it.
  EXPECT_EQ(info.infDatabase.dwSize, 0u);
  EXPECT_FALSE(store->ceOidGetInfo(0, &info));
  EXPECT_FALSE(store->ceOidGetInfo(12345, &info));
}

TEST_F(Databases, OpenByNameOrId) {
  CEOID id = store->ceCreateDatabase(u"Notes", 1);
  // A zero id asks for a lookup by name and is filled in on success; a nonzero id is used alone
  // and the name is ignored, as the next opens show.
  CEOID byName = 0;
  HANDLE h = store->ceOpenDatabase(&byName, u"NOTES");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(byName, id);  // filled in
  CEOID byId = id;
  HANDLE h2 = store->ceOpenDatabase(&byId, u"ignored");
  ASSERT_NE(h2, INVALID_HANDLE_VALUE);
  EXPECT_NE(h, h2);
  EXPECT_EQ(h >> 28, uint32_t(handles::kDatabaseTag));

  CEOID missing = 0;
  EXPECT_EQ(store->ceOpenDatabase(&missing, u"Other"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(error(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, 0u);
  CEOID wrong = id + 100;
  EXPECT_EQ(store->ceOpenDatabase(&wrong, u"Notes"), INVALID_HANDLE_VALUE);  // the id rules
  // A sort order can only be used for opening if the database was created with it, and Notes has
  // none.
  CEOID sorted = id;
  EXPECT_EQ(store->ceOpenDatabase(&sorted, u"", makePropId(1, CEVT_I4)), INVALID_HANDLE_VALUE);  // no such order
  EXPECT_EQ(error(), ERROR_INVALID_PARAMETER);
}

TEST_F(Databases, AreEnumeratedByTypeAndDeleted) {
  CEOID a = store->ceCreateDatabase(u"a", 3);
  CEOID b = store->ceCreateDatabase(u"b", 4);
  CEOID c = store->ceCreateDatabase(u"c", 3);
  // Collects the ids of one type, or of all databases for type 0. The end and a failure both
  // return 0, so only the error tells them apart.
  auto list = [&](DWORD type) {
    std::vector<CEOID> out;
    HANDLE f = store->ceFindFirstDatabase(type);
    EXPECT_NE(f, INVALID_HANDLE_VALUE);
    while (CEOID id = store->ceFindNextDatabase(f)) out.push_back(id);
    EXPECT_EQ(error(), ERROR_NO_MORE_ITEMS);
    EXPECT_TRUE(store->closeHandle(f));
    return out;
  };
  EXPECT_EQ(list(3), (std::vector<CEOID>{a, c}));
  EXPECT_EQ(list(0), (std::vector<CEOID>{a, b, c}));
  EXPECT_TRUE(list(99).empty());

  // One deleted during an enumeration is skipped.
  HANDLE f = store->ceFindFirstDatabase(3);
  EXPECT_EQ(store->ceFindNextDatabase(f), a);
  CEOID cId = c;
  HANDLE open = store->ceOpenDatabase(&cId, u"");
  EXPECT_FALSE(store->ceDeleteDatabase(c));  // open here
  EXPECT_EQ(error(), ERROR_SHARING_VIOLATION);
  store->closeHandle(open);
  EXPECT_TRUE(store->ceDeleteDatabase(c));
  EXPECT_EQ(store->ceFindNextDatabase(f), 0u);
  store->closeHandle(f);
  EXPECT_FALSE(store->closeHandle(f));
  EXPECT_EQ(store->ceFindNextDatabase(f), 0u);
  EXPECT_EQ(error(), ERROR_INVALID_HANDLE);

  EXPECT_FALSE(store->ceDeleteDatabase(c));
  EXPECT_EQ(error(), ERROR_INVALID_PARAMETER);
  CEOIDINFO info;
  EXPECT_FALSE(store->ceOidGetInfo(c, &info));
  EXPECT_NE(store->ceCreateDatabase(u"C", 3), c);  // ids are not reused
}

TEST_F(Databases, DeletingOneTakesItsRecordsAndStalesOtherStoresHandles) {
  HANDLE h = createAndOpen(u"gone");
  CEOID r = write(h, 0, {i4(1, 1)});
  CEOIDINFO info;
  ASSERT_TRUE(store->ceOidGetInfo(r, &info));
  CEOID id = info.infRecord.oidParent;
  store->closeHandle(h);
  auto other = ObjectStore::open(folder);  // as another process
  CEOID otherId = id;
  HANDLE theirs = other->ceOpenDatabase(&otherId, u"");
  ASSERT_NE(theirs, INVALID_HANDLE_VALUE);
  // A handle open in another store does not hold up the deletion; it goes stale, and its next use
  // fails with ERROR_INVALID_HANDLE.
  ASSERT_TRUE(store->ceDeleteDatabase(id));
  EXPECT_FALSE(store->ceOidGetInfo(r, &info));
  std::vector<CEPROPVAL> props;
  EXPECT_EQ(other->ceReadRecordProps(theirs, nullptr, 0, &props), 0u);
  EXPECT_EQ(error(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(other->ceWriteRecordProps(theirs, 0, {}), 0u);
}

using Properties = StoreFixture;

TEST_F(Properties, EveryTypeRoundTripsAtItsLimits) {
  HANDLE h = createAndOpen(u"types");
  std::vector<CEPROPVAL> props;
  auto add = [&](WORD type, auto set) {
    CEPROPVAL p;
    p.propid = makePropId(WORD(props.size() + 1), type);
    set(p.val);
    props.push_back(p);
  };
  add(CEVT_I2, [](auto& v) { v.iVal = -32768; });
  add(CEVT_I2, [](auto& v) { v.iVal = 32767; });
  add(CEVT_UI2, [](auto& v) { v.uiVal = 65535; });
  add(CEVT_I4, [](auto& v) { v.lVal = std::numeric_limits<int32_t>::min(); });
  add(CEVT_UI4, [](auto& v) { v.ulVal = 0xFFFFFFFF; });
  add(CEVT_BOOL, [](auto& v) { v.boolVal = 1; });
  add(CEVT_R8, [](auto& v) { v.dblVal = -1.5e300; });
  add(CEVT_FILETIME, [](auto& v) { v.filetime = {0xFFFFFFFF, 0xFFFFFFFF}; });
  add(CEVT_LPWSTR, [](auto& v) { v.lpwstr = u""; });
  add(CEVT_LPWSTR, [](auto& v) { v.lpwstr = u"h\U0001F600llo"; });
  // The longest string that fits: each character takes two bytes, and the terminator counts as one
  // more character.
  add(CEVT_LPWSTR, [](auto& v) { v.lpwstr = std::u16string(CEDB_MAXPROPDATASIZE / 2 - 1, u'x'); });
  add(CEVT_BLOB, [](auto& v) { v.blob = {}; });
  // Kept 40000 bytes below the limit of a property, so that together with the long string the
  // record stays under the size of two full blobs, which a record can hold.
  add(CEVT_BLOB, [](auto& v) { v.blob = std::vector<BYTE>(CEDB_MAXPROPDATASIZE - 40000, 0xA5); });
  CEOID r = store->ceWriteRecordProps(h, 0, props);
  ASSERT_NE(r, 0u);

  store->closeHandle(h);
  // The old store is destroyed before the new one opens, so the values can only come from what was
  // saved in the folder.
  store.reset();
  store = ObjectStore::open(folder);  // and it persists
  CEOID id = 0;
  h = store->ceOpenDatabase(&id, u"types");
  CEOID read = 0;
  std::vector<CEPROPVAL> back = readAll(h, &read);
  EXPECT_EQ(read, r);
  ASSERT_EQ(back.size(), props.size());
  for (size_t i = 0; i < props.size(); ++i) {
    const auto& a = props[i].val;
    const auto& b = back[i].val;
    EXPECT_EQ(back[i].propid, props[i].propid);
    EXPECT_EQ(back[i].wFlags, 0);
    // All members are compared, not just the one the type uses, so a value that comes back in the
    // wrong member is noticed too.
    EXPECT_TRUE(a.iVal == b.iVal && a.uiVal == b.uiVal && a.lVal == b.lVal && a.ulVal == b.ulVal &&
                a.boolVal == b.boolVal && a.dblVal == b.dblVal && a.lpwstr == b.lpwstr && a.blob == b.blob &&
                a.filetime.dwLowDateTime == b.filetime.dwLowDateTime &&
                a.filetime.dwHighDateTime == b.filetime.dwHighDateTime)
        << "property " << i;
  }
}

TEST_F(Properties, AreReplacedDeletedAndReadByIdInTheirPlaces) {
  HANDLE h = createAndOpen(u"edit");
  CEOID r = write(h, 0, {i4(1, 10), text(2, u"two"), i4(3, 30)});
  ASSERT_NE(r, 0u);
  // Writing with a record id edits that record: properties not named, such as 3, stay, and new
  // ones go to the end. So 10, "two", 30 becomes 11, 30, "four".
  EXPECT_EQ(write(h, r, {i4(1, 11), deletion(makePropId(2, CEVT_LPWSTR)), text(4, u"four\0cut")}), r);
  std::vector<CEPROPVAL> all = readAll(h);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].val.lVal, 11);  // replaced in its place
  EXPECT_EQ(all[1].val.lVal, 30);
  EXPECT_EQ(all[2].val.lpwstr, u"four");  // a string ends at its first zero
  // By id: each asked property comes back, a missing one flagged and zero.
  CEPROPID ids[] = {makePropId(3, CEVT_I4), makePropId(2, CEVT_LPWSTR), makePropId(1, CEVT_I2)};
  std::vector<CEPROPVAL> some;
  // The result follows the order of ids and has an entry for each; the call still returns the
  // record id when some are missing.
  EXPECT_EQ(store->ceReadRecordProps(h, ids, 3, &some), r);
  ASSERT_EQ(some.size(), 3u);
  EXPECT_EQ(some[0].val.lVal, 30);
  EXPECT_EQ(some[0].wFlags, 0);
  EXPECT_EQ(some[1].wFlags, CEDB_PROPNOTFOUND);
  EXPECT_EQ(some[1].val.lpwstr, u"");
  EXPECT_EQ(some[2].wFlags, CEDB_PROPNOTFOUND);  // the type is part of the id
  // Deleting every property leaves an empty record.
  EXPECT_EQ(write(h, r, {deletion(ids[0]), deletion(makePropId(1, CEVT_I4)), deletion(makePropId(4, CEVT_LPWSTR))}), r);
  CEOID read = 0;
  // An empty list could also mean that there is no record; the id that comes back shows the record
  // is still there.
  EXPECT_TRUE(readAll(h, &read).empty());
  EXPECT_EQ(read, r);
}

TEST_F(Properties, BadWritesChangeNothing) {
  HANDLE h = createAndOpen(u"bad");
  HANDLE other = createAndOpen(u"other");
  CEOID r = write(h, 0, {i4(1, 1)});
  CEOID elsewhere = write(other, 0, {i4(1, 1)});
  CEPROPVAL unknown;
  unknown.propid = makePropId(2, 77);
  CEPROPVAL big;
  big.propid = makePropId(2, CEVT_BLOB);
  big.val.blob.resize(CEDB_MAXPROPDATASIZE + 1);
  CEPROPVAL longText = text(2, std::u16string(CEDB_MAXPROPDATASIZE / 2, u'x'));  // one over, with the terminator
  for (const CEPROPVAL& p : {unknown, big, longText}) {
    // The valid change to property 1 comes before the bad one, so a write applied step by step
    // would leave a 2 behind. The read at the end must still find 1.
    EXPECT_EQ(write(h, r, {i4(1, 2), p}), 0u);
    EXPECT_EQ(error(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(write(h, elsewhere, {i4(1, 2)}), 0u);  // a record of another database
  EXPECT_EQ(error(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(write(h, 999999, {i4(1, 2)}), 0u);
  // Two full blobs fit a record; a third is past its size.
  CEPROPVAL full;
  full.val.blob.resize(CEDB_MAXPROPDATASIZE);
  full.propid = makePropId(5, CEVT_BLOB);
  CEPROPVAL full2 = full, full3 = full;
  full2.propid = makePropId(6, CEVT_BLOB);
  full3.propid = makePropId(7, CEVT_BLOB);
  EXPECT_EQ(write(h, r, {full, full2}), r);
  EXPECT_EQ(write(h, r, {i4(1, 2), full3}), 0u);
  EXPECT_EQ(error(), ERROR_DISK_FULL);
  // A record can only be deleted through a handle of its own database.
  EXPECT_FALSE(store->ceDeleteRecord(h, elsewhere));
  EXPECT_EQ(error(), ERROR_INVALID_PARAMETER);

  std::vector<CEPROPVAL> all = readAll(h);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].val.lVal, 1);
  CEOIDINFO info;
  ASSERT_TRUE(store->ceOidGetInfo(r, &info));
  EXPECT_EQ(info.wObjType, OBJTYPE_RECORD);
  CEOID id = 0;
  store->ceOpenDatabase(&id, u"bad");
  EXPECT_EQ(info.infRecord.oidParent, id);
  ASSERT_TRUE(store->ceOidGetInfo(id, &info));
  EXPECT_EQ(info.infDatabase.wNumRecords, 1);
  // Each property counts 16 bytes, plus its data for a blob: the number costs 16, and each of the
  // two blobs 16 + CEDB_MAXPROPDATASIZE.
  EXPECT_EQ(info.infDatabase.dwSize, 3 * 16 + 2 * CEDB_MAXPROPDATASIZE);
}

TEST_F(Properties, WrongHandlesFailCleanly) {
  HANDLE h = createAndOpen(u"h");
  ASSERT_TRUE(store->closeHandle(h));
  std::vector<CEPROPVAL> props;
  // The last one is live but names an enumeration, so the calls have to check the kind of handle
  // as well.
  for (HANDLE wrong : {h, HANDLE(0), INVALID_HANDLE_VALUE, HANDLE(1), store->ceFindFirstDatabase(0)}) {
    EXPECT_EQ(store->ceWriteRecordProps(wrong, 0, {}), 0u);
    EXPECT_EQ(error(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(store->ceReadRecordProps(wrong, nullptr, 0, &props), 0u);
    EXPECT_EQ(store->ceSeekDatabase(wrong, CEDB_SEEK_BEGINNING, 0), 0u);
    EXPECT_FALSE(store->ceDeleteRecord(wrong, 1));
  }
  EXPECT_FALSE(store->closeHandle(h));
}

TEST_F(Properties, AnotherStoresWritesAreSeen) {
  HANDLE h = createAndOpen(u"shared");
  CEOID first = write(h, 0, {i4(1, 1)});
  EXPECT_EQ(store->ceSeekDatabase(h, CEDB_SEEK_END, 0), first);
  auto other = ObjectStore::open(folder);
  CEOID id = 0;
  HANDLE theirs = other->ceOpenDatabase(&id, u"shared");
  CEOID second = other->ceWriteRecordProps(theirs, 0, std::vector<CEPROPVAL>{i4(1, 2)});
  // The handle was opened before the other store wrote, yet the seek finds the new record without
  // reopening.
  EXPECT_EQ(store->ceSeekDatabase(h, CEDB_SEEK_END, 0), second);
  // The seek left h on the last record, so the read gives the 2 from the other store.
  EXPECT_EQ(readAll(h)[0].val.lVal, 2);
}

}  // namespace
