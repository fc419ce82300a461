// The object store's records as the device describes them: object ids, property ids
// and values, sort orders, seek types, flags, and what an object id names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DeviceTypes.h"
#include "platform/clock/SystemTime.h"
#include "platform/threads/ErrorCodes.h"

namespace platform::objectstore {

using CEOID = uint32_t;
// High word: the property's number; low word: its value type (CEVT_*).
using CEPROPID = uint32_t;
using clock::FILETIME;

inline constexpr CEPROPID makePropId(WORD number, WORD type) { return CEPROPID(number) << 16 | type; }
inline constexpr WORD typeOf(CEPROPID id) { return WORD(id & 0xFFFF); }

inline constexpr WORD CEVT_I2 = 2;
inline constexpr WORD CEVT_I4 = 3;
inline constexpr WORD CEVT_R8 = 5;
inline constexpr WORD CEVT_BOOL = 11;
inline constexpr WORD CEVT_UI2 = 18;
inline constexpr WORD CEVT_UI4 = 19;
inline constexpr WORD CEVT_LPWSTR = 31;
inline constexpr WORD CEVT_FILETIME = 64;
inline constexpr WORD CEVT_BLOB = 65;

// Property flags: on a write, delete the property; on a read, the record lacks it
// (its value is then zero or empty).
inline constexpr WORD CEDB_PROPDELETE = 0x0200;
inline constexpr WORD CEDB_PROPNOTFOUND = 0x0400;

// Sort order flags.
inline constexpr DWORD CEDB_SORT_DESCENDING = 0x1;
inline constexpr DWORD CEDB_SORT_CASEINSENSITIVE = 0x2;
inline constexpr DWORD CEDB_SORT_UNKNOWNFIRST = 0x4;
inline constexpr DWORD CEDB_SORT_GENERICORDER = 0x8;

// Open flags: each read moves the current record on by one.
inline constexpr DWORD CEDB_AUTOINCREMENT = 0x1;

// Seek types. The value seeks compare the value of the sort order's property.
inline constexpr DWORD CEDB_SEEK_CEOID = 0x1;
inline constexpr DWORD CEDB_SEEK_VALUESMALLER = 0x2;
inline constexpr DWORD CEDB_SEEK_VALUEFIRSTEQUAL = 0x4;
inline constexpr DWORD CEDB_SEEK_VALUEGREATER = 0x8;
inline constexpr DWORD CEDB_SEEK_VALUENEXTEQUAL = 0x10;
inline constexpr DWORD CEDB_SEEK_BEGINNING = 0x20;
inline constexpr DWORD CEDB_SEEK_CURRENT = 0x40;
inline constexpr DWORD CEDB_SEEK_END = 0x80;
inline constexpr DWORD CEDB_SEEK_VALUEGREATEROREQUAL = 0x100;

// What an object id names.
inline constexpr WORD OBJTYPE_INVALID = 0;
inline constexpr WORD OBJTYPE_DATABASE = 3;
inline constexpr WORD OBJTYPE_RECORD = 4;

// Which fields of CEDBASEINFO are valid.
inline constexpr DWORD CEDB_VALIDNAME = 0x1;
inline constexpr DWORD CEDB_VALIDTYPE = 0x2;
inline constexpr DWORD CEDB_VALIDSORTSPEC = 0x4;
inline constexpr DWORD CEDB_VALIDMODTIME = 0x8;

inline constexpr size_t CEDB_MAXDBASENAMELEN = 32;  // with the terminator: names of up to 31 characters
inline constexpr size_t CEDB_MAXSORTORDER = 4;
// Largest data of one property (strings with their terminator, blobs) and of one
// record (each property counts its data and 16 bytes), in bytes.
inline constexpr size_t CEDB_MAXPROPDATASIZE = 65471;
inline constexpr size_t CEDB_MAXRECORDSIZE = 131072;

inline constexpr DWORD ERROR_DUP_NAME = 52;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_NO_MORE_ITEMS = 259;

struct SORTORDERSPEC {
  CEPROPID propid = 0;
  DWORD dwFlags = 0;
  friend bool operator==(const SORTORDERSPEC&, const SORTORDERSPEC&) = default;
};

// One property. The field that matches the type of propid holds the value.
struct CEPROPVAL {
  CEPROPID propid = 0;
  WORD wLenData = 0;  // unused, as on the device
  WORD wFlags = 0;
  struct {
    int16_t iVal = 0;
    uint16_t uiVal = 0;
    int32_t lVal = 0;
    uint32_t ulVal = 0;
    FILETIME filetime;
    std::u16string lpwstr;  // ends at its first zero
    std::vector<BYTE> blob;
    BOOL boolVal = 0;
    double dblVal = 0;
  } val;
};

struct CEDBASEINFO {
  DWORD dwFlags = 0;
  std::u16string szDbaseName;
  DWORD dwDbaseType = 0;
  WORD wNumRecords = 0;  // saturates at 65535
  WORD wNumSortOrder = 0;
  DWORD dwSize = 0;
  FILETIME ftLastModified;
  SORTORDERSPEC rgSortSpecs[CEDB_MAXSORTORDER];
};

struct CERECORDINFO {
  CEOID oidParent = 0;
};

struct CEOIDINFO {
  WORD wObjType = OBJTYPE_INVALID;
  CEDBASEINFO infDatabase;
  CERECORDINFO infRecord;
};

}  // namespace platform::objectstore
