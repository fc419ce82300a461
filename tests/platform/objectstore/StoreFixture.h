// An object store on a fresh temporary system folder, and short ways to make
// property values.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/objectstore/ObjectStore.h"
#include "platform/threads/LastError.h"
#include "tests/platform/registry/TempSystemFolder.h"

namespace store_test {

using namespace platform;
using namespace platform::objectstore;

inline CEPROPVAL i4(WORD number, int32_t v) {
  CEPROPVAL p;
  p.propid = makePropId(number, CEVT_I4);
  p.val.lVal = v;
  return p;
}
inline CEPROPVAL text(WORD number, std::u16string v) {
  CEPROPVAL p;
  p.propid = makePropId(number, CEVT_LPWSTR);
  p.val.lpwstr = std::move(v);
  return p;
}
// The id must be a full one from makePropId, type included, not a bare property number. The value
// stays unset, as the flag asks for removal.
inline CEPROPVAL deletion(CEPROPID id) {
  CEPROPVAL p;
  p.propid = id;
  p.wFlags = CEDB_PROPDELETE;
  return p;
}

class StoreFixture : public TempSystemFolder {
 protected:
  void SetUp() override {
    // The base class makes the folder that the store is then opened in, so it has to run first.
    TempSystemFolder::SetUp();
    std::string error;
    store = ObjectStore::open(folder, &error);
    ASSERT_TRUE(store) << error;
  }
  void TearDown() override {
    // The store is closed before the folder with its files is removed.
    store.reset();
    TempSystemFolder::TearDown();
  }

  // Creates a database and opens it (sorted by sortProperty when not 0).
  HANDLE createAndOpen(std::u16string_view name, std::span<const SORTORDERSPEC> sorts = {}, CEPROPID sortProperty = 0,
                       DWORD flags = 0) {
    CEOID id = store->ceCreateDatabase(name, 7, sorts);
    // ASSERT macros cannot be used in a function that returns a value, so a failure here is only
    // recorded and the caller still receives the handle.
    EXPECT_NE(id, 0u);
    HANDLE h = store->ceOpenDatabase(&id, u"", sortProperty, flags);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    return h;
  }
  // A record of 0 creates a new record; the id of an existing one changes that record.
  CEOID write(HANDLE h, CEOID record, std::initializer_list<CEPROPVAL> props) {
    return store->ceWriteRecordProps(h, record, std::vector<CEPROPVAL>(props));
  }
  // The current record's properties, all of them.
  std::vector<CEPROPVAL> readAll(HANDLE h, CEOID* record = nullptr) {
    std::vector<CEPROPVAL> props;
    CEOID id = store->ceReadRecordProps(h, nullptr, 0, &props);
    if (record) *record = id;
    return props;
  }
  // Ask right after the call under test, since a later call may replace the code.
  DWORD error() { return threads::GetLastError(); }

  std::unique_ptr<ObjectStore> store;
};

}  // namespace store_test
