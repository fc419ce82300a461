// What the crash child writes in step i, shared with the test that checks it: a
// registry value, a record of five properties and a key tree of two levels, then
// the deletion of the tree of step i - 2 and of the record of step i - 3 (found by
// a value seek), where those steps exist. Each change is one call, so one
// transaction; the child reports it on its pipe once the call has returned.
#pragma once

#include <string>
#include <vector>

#include "platform/objectstore/ObjectStore.h"
#include "platform/registry/Registry.h"

namespace crash_test {

using namespace platform;

inline std::u16string number(int i) {
  std::u16string s;
  for (char c : std::to_string(i)) s.push_back(char16_t(c));
  return s;
}
inline std::u16string valueName(int i) { return u"v" + number(i); }
inline std::u16string treePath(int i) { return u"Crash\\Tree" + number(i); }

inline std::vector<objectstore::CEPROPVAL> recordOf(int i) {
  using namespace objectstore;
  std::vector<CEPROPVAL> props(5);
  for (WORD n = 0; n < 5; ++n) props[n].propid = makePropId(WORD(n + 1), CEVT_I4);
  props[0].val.lVal = i;
  props[1].propid = makePropId(2, CEVT_LPWSTR);
  props[1].val.lpwstr = u"record " + number(i);
  props[2].propid = makePropId(3, CEVT_BLOB);
  props[2].val.blob.assign(3000, BYTE(i));
  props[3].val.lVal = i * 2;
  props[4].val.lVal = -i;
  return props;
}

// Change kinds, as the child reports them: "<kind> <i>".
inline constexpr char kValue = 'v', kRecord = 'r', kTree = 't', kTreeDeleted = 'x', kRecordDeleted = 'y';

// The database's sort order: by the step number of property 1.
inline constexpr objectstore::CEPROPID kStepProperty = objectstore::makePropId(1, objectstore::CEVT_I4);

}  // namespace crash_test
