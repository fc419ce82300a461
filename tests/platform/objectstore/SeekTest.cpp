/*
 * Checks how seeks on a database handle choose a record and when they move the handle. The fixture
 * writes six records for each test and keeps their object ids in creation order, so expectations
 * name records as 0 to 5 instead of by id. Results of seeks and reads pass through numberOf, which
 * turns an id into that number and a zero id into -1. The tests compare these numbers with orders
 * sorted by hand, first by position, then by value, then after records are changed or deleted.
 */
#include <gtest/gtest.h>

#include "tests/platform/objectstore/StoreFixture.h"

namespace {

using namespace store_test;

constexpr CEPROPID kNumber = makePropId(1, CEVT_I4);
constexpr CEPROPID kName = makePropId(2, CEVT_LPWSTR);

// Six records: numbers 30, 10, 50, 20, 30 and one without a number, in that order
// of creation; names to sort without regard to case.
class Seeks : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // Adding 0x10000 raises the property number in the high word from 1 to 2 and leaves the type,
    // so the second sort works on the i4(2, ...) values below. The string property 2 is a separate
    // property, as its type differs.
    SORTORDERSPEC sorts[] = {{kNumber, 0}, {kNumber + 0x10000, CEDB_SORT_DESCENDING | CEDB_SORT_UNKNOWNFIRST},
                             {kName, CEDB_SORT_CASEINSENSITIVE}};
    id = store->ceCreateDatabase(u"seeks", 1, sorts);
    CEOID open = id;
    HANDLE h = store->ceOpenDatabase(&open, u"");
    const int32_t numbers[] = {30, 10, 50, 20, 30};
    const char16_t* names[] = {u"delta", u"Bravo", u"echo", u"alpha", u"Charlie", u"foxtrot"};
    for (int i = 0; i < 6; ++i) {
      std::vector<CEPROPVAL> props{text(2, names[i])};
      // Record 5 gets a name only. Without a sort key it comes last in the ascending number order,
      // and first in the descending one because of CEDB_SORT_UNKNOWNFIRST.
      if (i < 5) {
        props.push_back(i4(1, numbers[i]));
        props.push_back(i4(2, numbers[i]));
      }
      records.push_back(store->ceWriteRecordProps(h, 0, props));
    }
    store->closeHandle(h);
  }
  HANDLE openSorted(CEPROPID sort, DWORD flags = 0) {
    CEOID open = id;
    return store->ceOpenDatabase(&open, u"", sort, flags);
  }
  // The record as its number in creation order (0-5), or -1 for a failed seek.
  int seek(HANDLE h, DWORD type, DWORD value) { return numberOf(store->ceSeekDatabase(h, type, value)); }
  int seekValue(HANDLE h, DWORD type, const CEPROPVAL& value) {
    return numberOf(store->ceSeekDatabase(h, type, value));
  }
  // The id comes from a real read, so on a handle opened with CEDB_AUTOINCREMENT each call also
  // steps to the next record.
  int current(HANDLE h) {
    std::vector<CEPROPVAL> props;
    return numberOf(store->ceReadRecordProps(h, nullptr, 0, &props));
  }
  int numberOf(CEOID record) {
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i] == record) return int(i);
    // An id outside the six may only be 0, the result of a failed call; another id marks the test
    // as failed but still gives -1.
    EXPECT_EQ(record, 0u);
    return -1;
  }

  CEOID id = 0;
  std::vector<CEOID> records;
};

TEST_F(Seeks, ByPositionFromEveryPlaceAndPastEitherEnd) {
  HANDLE h = openSorted(kNumber);  // 10 20 30 30 50 none: records 1 3 0 4 2 5
  const int order[] = {1, 3, 0, 4, 2, 5};
  EXPECT_EQ(current(h), 1);  // a fresh handle stands at the first record
  for (int from = 0; from < 6; ++from) {
    // The table is rebuilt for each start because the relative cases depend on it: from place 2,
    // an offset of 5 - 2 = 3 reaches the last place and 4 fails. From place 0, from - 1 is -1,
    // which is also the mark for a failure.
    struct Case {
      DWORD type;
      int32_t value;
      int expected;  // a place in the order; -1: fails
    } cases[] = {
        {CEDB_SEEK_BEGINNING, 0, 0},  {CEDB_SEEK_BEGINNING, 5, 5},       {CEDB_SEEK_BEGINNING, 6, -1},
        {CEDB_SEEK_BEGINNING, -1, -1}, {CEDB_SEEK_END, 0, 5},           {CEDB_SEEK_END, 5, 0},
        {CEDB_SEEK_END, 6, -1},       {CEDB_SEEK_END, -1, -1},           {CEDB_SEEK_CURRENT, 0, from},
        {CEDB_SEEK_CURRENT, 1, from + 1 < 6 ? from + 1 : -1},           {CEDB_SEEK_CURRENT, -1, from - 1},
        {CEDB_SEEK_CURRENT, 5 - from, 5}, {CEDB_SEEK_CURRENT, 6 - from, -1}, {CEDB_SEEK_CURRENT, -from, 0},
        {CEDB_SEEK_CEOID, int32_t(records[2]), 4}, {CEDB_SEEK_CEOID, 0, -1}, {CEDB_SEEK_CEOID, int32_t(id), -1},
        {0x400, 0, -1},  // no such seek type
    };
    for (const Case& c : cases) {
      // A successful seek in the case before has moved the handle, so each case first returns to
      // its start.
      ASSERT_EQ(seek(h, CEDB_SEEK_BEGINNING, DWORD(from)), order[from]);
      // 99 is no place in the order, so an index that the seek leaves unwritten cannot pass.
      DWORD index = 99;
      CEOID got = store->ceSeekDatabase(h, c.type, DWORD(c.value), &index);
      int expected = c.expected >= 0 ? order[c.expected] : -1;
      EXPECT_EQ(numberOf(got), expected) << "from " << from << " type " << c.type << " value " << c.value;
      if (c.expected >= 0) EXPECT_EQ(index, DWORD(c.expected));
      // A failed seek leaves the position where it was.
      EXPECT_EQ(current(h), expected >= 0 ? expected : order[from]);
    }
  }
}

TEST_F(Seeks, ByValueOnTheSortOrder) {
  HANDLE h = openSorted(kNumber);
  struct Case {
    DWORD type;
    int32_t value;
    // Here this is a record number, not a place in the order. The greatest value below 30 is 20,
    // in record 3; the first value from 31 up is 50, in record 2.
    int expected;
  } cases[] = {
      {CEDB_SEEK_VALUEFIRSTEQUAL, 30, 0},     {CEDB_SEEK_VALUEFIRSTEQUAL, 25, -1},
      {CEDB_SEEK_VALUESMALLER, 30, 3},        {CEDB_SEEK_VALUESMALLER, 10, -1},
      {CEDB_SEEK_VALUESMALLER, 1000, 2},      {CEDB_SEEK_VALUEGREATER, 20, 0},
      {CEDB_SEEK_VALUEGREATER, 50, -1},       {CEDB_SEEK_VALUEGREATER, -1000, 1},
      {CEDB_SEEK_VALUEGREATEROREQUAL, 30, 0}, {CEDB_SEEK_VALUEGREATEROREQUAL, 31, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(seekValue(h, c.type, i4(1, c.value)), c.expected) << c.type << " " << c.value;

  // Records 0 and 4 both hold 30 and stand in creation order. The next-equal seek goes from 0 to
  // 4; a second one meets 50, fails and stays on 4.
  ASSERT_EQ(seekValue(h, CEDB_SEEK_VALUEFIRSTEQUAL, i4(1, 30)), 0);
  EXPECT_EQ(seekValue(h, CEDB_SEEK_VALUENEXTEQUAL, i4(1, 30)), 4);
  EXPECT_EQ(seekValue(h, CEDB_SEEK_VALUENEXTEQUAL, i4(1, 30)), -1);
  EXPECT_EQ(current(h), 4);
  // Only the handle's sort order's property can be sought.
  EXPECT_EQ(seekValue(h, CEDB_SEEK_VALUEFIRSTEQUAL, i4(2, 30)), -1);
  EXPECT_EQ(error(), ERROR_INVALID_PARAMETER);
  HANDLE unsorted = openSorted(0);
  EXPECT_EQ(seekValue(unsorted, CEDB_SEEK_VALUEFIRSTEQUAL, i4(1, 30)), -1);
}

TEST_F(Seeks, SortOrdersFollowTheirFlags) {
  // Seeks to place 0, 1, 2 and so on until one fails, which leaves the handle on the last record.
  auto listOrder = [&](HANDLE h) {
    std::vector<int> out;
    for (DWORD i = 0;; ++i) {
      int r = seek(h, CEDB_SEEK_BEGINNING, i);
      if (r < 0) break;
      out.push_back(r);
    }
    return out;
  };
  EXPECT_EQ(listOrder(openSorted(0)), (std::vector<int>{0, 1, 2, 3, 4, 5}));  // creation order
  EXPECT_EQ(listOrder(openSorted(kNumber)), (std::vector<int>{1, 3, 0, 4, 2, 5}));
  // Descending gives none, 50, 30, 30, 20, 10. The two equal 30s are not reversed: 0 still comes
  // before 4.
  EXPECT_EQ(listOrder(openSorted(kNumber + 0x10000)), (std::vector<int>{5, 2, 0, 4, 3, 1}));
  HANDLE byName = openSorted(kName);
  EXPECT_EQ(listOrder(byName), (std::vector<int>{3, 1, 4, 0, 2, 5}));
  EXPECT_EQ(seekValue(byName, CEDB_SEEK_VALUEFIRSTEQUAL, text(2, u"CHARLIE")), 4);
  // A prefix sorts before the longer name, so the first name greater than "c" is "Charlie".
  EXPECT_EQ(seekValue(byName, CEDB_SEEK_VALUEGREATER, text(2, u"c")), 4);
}

TEST_F(Seeks, TheCurrentRecordFollowsChangesAndReads) {
  HANDLE h = openSorted(kNumber);
  HANDLE other = openSorted(kNumber);
  ASSERT_EQ(seek(h, CEDB_SEEK_BEGINNING, 2), 0);
  EXPECT_EQ(current(other), 1);  // each handle has its own position
  // A change of the sort key moves the record in the order; it stays current.
  CEOID r0 = records[0];
  ASSERT_EQ(store->ceWriteRecordProps(h, r0, std::vector<CEPROPVAL>{i4(1, 5)}), r0);
  EXPECT_EQ(current(h), 0);
  // With its key now 5, record 0 stands before the 10 of record 1.
  EXPECT_EQ(seek(h, CEDB_SEEK_CURRENT, 1), 1);
  // Deleting the current record makes the next one current.
  ASSERT_TRUE(store->ceDeleteRecord(h, records[1]));
  EXPECT_EQ(current(h), 3);
  // Reads through a handle opened with CEDB_AUTOINCREMENT walk the order.
  HANDLE walk = openSorted(kNumber, CEDB_AUTOINCREMENT);
  std::vector<int> walked;
  // Past the last record the read returns id 0, which current turns into -1 and so ends the loop.
  for (int r; (r = current(walk)) >= 0;) walked.push_back(r);
  EXPECT_EQ(walked, (std::vector<int>{0, 3, 4, 2, 5}));
  EXPECT_EQ(error(), ERROR_NO_MORE_ITEMS);
}

}  // namespace
