// What find calls report about one directory entry.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DeviceTypes.h"

namespace platform::fs {

struct FindData {
  DWORD dwFileAttributes = 0;
  // File times: 100 ns units since 1 January 1601 (UTC).
  uint64_t ftCreationTime = 0;
  uint64_t ftLastAccessTime = 0;
  uint64_t ftLastWriteTime = 0;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  std::u16string cFileName;  // name and extension only
};

}  // namespace platform::fs
