// An open file of the device file system: a host descriptor with the device's own
// file pointer. The pointer is kept here (reads and writes use pread/pwrite at it)
// so that it may lie past the end, as the device allows, and so that the 32-bit
// rules of SetFilePointer are applied in one place.
#pragma once

#include <mutex>

#include "platform/fs/HostFd.h"
#include "platform/fs/OpenObject.h"

namespace platform::fs {

class OpenFile : public OpenObject {
 public:
  OpenFile(UniqueFd fd, ObjectIdentity identity, DWORD access, DWORD share)
      : OpenObject(identity, access, share), fd_(std::move(fd)) {}

  BOOL read(void* buffer, DWORD count, DWORD* done) override;
  BOOL write(const void* buffer, DWORD count, DWORD* done) override;
  BOOL flush() override;
  OpenFile* asFile() override { return this; }

  // SetFilePointer with no high part: a signed 32-bit move from the start, the
  // pointer or the end. A result before the start fails with ERROR_NEGATIVE_SEEK,
  // one past 0xFFFFFFFF with ERROR_INVALID_PARAMETER; both leave the pointer.
  // Reads stop and writes are refused (ERROR_DISK_FULL) at that same limit, so the
  // pointer and the size always fit in 32 bits.
  DWORD setPointer(LONG distance, DWORD method);
  // The size's low 32 bits (the high part in *high when given).
  DWORD size(DWORD* high);
  // Makes the pointer the end of the file (truncating or extending it).
  BOOL setEnd();
  // Empties the file whatever the access (the effect of opening it with
  // CREATE_ALWAYS or TRUNCATE_EXISTING).
  BOOL truncate();
  // Bytes from the pointer to the end (0 when the pointer lies past it).
  uint64_t remaining();

 private:
  std::mutex mutex_;  // pointer and descriptor together
  UniqueFd fd_;
  uint64_t pointer_ = 0;
};

}  // namespace platform::fs
