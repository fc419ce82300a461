/*
 * Carries typed property values between CEPROPVAL and SQLite columns, and measures and orders
 * them. The type in the low word of the property id picks the field in each switch, so a column
 * has to be read back with an id of the type it was written with. Strings are cut at their first
 * zero before they are measured, bound or compared, so the three agree on where a text ends.
 */
#include "platform/objectstore/PropertyValues.h"

#include <algorithm>
#include <compare>

#include "platform/fs/DevicePath.h"

namespace platform::objectstore {

namespace {

// Widened before the shift, as shifting a 32-bit value by 32 is undefined. High 1 and low 2 give
// 0x100000002.
uint64_t fileTimeBits(const FILETIME& ft) { return uint64_t(ft.dwHighDateTime) << 32 | ft.dwLowDateTime; }

// The view points into v and must not outlive it. Without a zero, find gives npos and substr keeps
// the whole string.
std::u16string_view textOf(const CEPROPVAL& v) {
  std::u16string_view s = v.val.lpwstr;
  return s.substr(0, s.find(u'\0'));
}

template <class T>
int order(const T& a, const T& b) {
  auto c = a <=> b;
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

bool isKnownType(WORD type) {
  switch (type) {
    case CEVT_I2: case CEVT_I4: case CEVT_R8: case CEVT_BOOL: case CEVT_UI2:
    case CEVT_UI4: case CEVT_LPWSTR: case CEVT_FILETIME: case CEVT_BLOB:
      return true;
    default:
      return false;
  }
}

// Counts string and blob bytes only: "ab" is (2 + 1) * 2 = 6, an empty string 2, a number 0.
size_t dataSize(const CEPROPVAL& v) {
  switch (typeOf(v.propid)) {
    case CEVT_LPWSTR: return (textOf(v).size() + 1) * sizeof(char16_t);
    case CEVT_BLOB: return v.val.blob.size();
    default: return 0;
  }
}

void bindValue(sqlstore::Statement& s, int index, const CEPROPVAL& v) {
  switch (typeOf(v.propid)) {
    case CEVT_I2: s.bind(index, int64_t(v.val.iVal)); break;
    case CEVT_UI2: s.bind(index, int64_t(v.val.uiVal)); break;
    case CEVT_I4: s.bind(index, int64_t(v.val.lVal)); break;
    case CEVT_UI4: s.bind(index, int64_t(v.val.ulVal)); break;
    case CEVT_BOOL: s.bind(index, int64_t(v.val.boolVal)); break;
    // A time with its top bit set is stored as a negative integer; readValue casts it back to
    // unsigned before splitting it, so no bits are lost.
    case CEVT_FILETIME: s.bind(index, int64_t(fileTimeBits(v.val.filetime))); break;
    case CEVT_R8: s.bind(index, v.val.dblVal); break;
    case CEVT_LPWSTR: s.bindText(index, textOf(v)); break;
    case CEVT_BLOB: s.bindBlob(index, v.val.blob); break;
    default: s.bindNull(index); break;
  }
}

CEPROPVAL readValue(CEPROPID id, const sqlstore::Statement& s, int column) {
  CEPROPVAL v;
  v.propid = id;
  int64_t n = s.integer(column);
  switch (typeOf(id)) {
    case CEVT_I2: v.val.iVal = int16_t(n); break;
    case CEVT_UI2: v.val.uiVal = uint16_t(n); break;
    case CEVT_I4: v.val.lVal = int32_t(n); break;
    case CEVT_UI4: v.val.ulVal = uint32_t(n); break;
    case CEVT_BOOL: v.val.boolVal = BOOL(n); break;
    case CEVT_FILETIME:
      v.val.filetime.dwLowDateTime = DWORD(uint64_t(n));
      v.val.filetime.dwHighDateTime = DWORD(uint64_t(n) >> 32);
      break;
    case CEVT_R8: v.val.dblVal = s.real(column); break;
    case CEVT_LPWSTR: v.val.lpwstr = s.text(column); break;
    case CEVT_BLOB: {
      auto bytes = s.blob(column);
      v.val.blob.assign(bytes.begin(), bytes.end());
      break;
    }
    default: break;
  }
  return v;
}

// Returns -1, 0 or 1. Only a's type is looked at, so b must have the same one; ignoreCase affects
// strings alone.
int compareValues(const CEPROPVAL& a, const CEPROPVAL& b, bool ignoreCase) {
  switch (typeOf(a.propid)) {
    case CEVT_I2: return order(a.val.iVal, b.val.iVal);
    case CEVT_UI2: return order(a.val.uiVal, b.val.uiVal);
    case CEVT_I4: return order(a.val.lVal, b.val.lVal);
    case CEVT_UI4: return order(a.val.ulVal, b.val.ulVal);
    // Any nonzero value is true, so 1 and 5 compare equal.
    case CEVT_BOOL: return order(a.val.boolVal != 0, b.val.boolVal != 0);
    case CEVT_FILETIME: return order(fileTimeBits(a.val.filetime), fileTimeBits(b.val.filetime));
    case CEVT_R8: return a.val.dblVal < b.val.dblVal ? -1 : a.val.dblVal > b.val.dblVal ? 1 : 0;
    case CEVT_LPWSTR:
      return ignoreCase ? order(fs::foldName(textOf(a)), fs::foldName(textOf(b))) : order(textOf(a), textOf(b));
    // Bytewise, and a prefix sorts first: {1, 2} comes before {1, 2, 0}.
    case CEVT_BLOB: return order(a.val.blob, b.val.blob);
    default: return 0;
  }
}

}  // namespace platform::objectstore
