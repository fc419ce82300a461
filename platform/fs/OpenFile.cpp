#include "platform/fs/OpenFile.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/fs/FileConstants.h"
#include "platform/fs/HostErrors.h"

namespace platform::fs {

namespace {

// Pointers and sizes are 32-bit on the device: no byte of a file lies past this.
constexpr uint64_t kLastOffset = 0xFFFFFFFF;

}  // namespace

BOOL OpenFile::read(void* buffer, DWORD count, DWORD* done) {
  if (done) *done = 0;
  if (!(access() & GENERIC_READ)) {
    setLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  std::lock_guard lock(mutex_);
  // A host file may be larger than the device can address; its bytes past that
  // are out of reach, so the pointer never leaves the 32-bit range.
  count = DWORD(std::min<uint64_t>(count, kLastOffset - pointer_));
  DWORD total = 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (total < count) {
    ssize_t n = ::pread(fd_.get(), bytes + total, count - total, off_t(pointer_ + total));
    if (n < 0) {
      if (errno == EINTR) continue;
      setLastError(deviceError(errno));
      return 0;
    }
    if (n == 0) break;
    total += DWORD(n);
  }
  pointer_ += total;
  if (done) *done = total;
  return 1;
}

BOOL OpenFile::write(const void* buffer, DWORD count, DWORD* done) {
  if (done) *done = 0;
  if (!(access() & GENERIC_WRITE)) {
    setLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  std::lock_guard lock(mutex_);
  // A file cannot grow past what a 32-bit size tells: refused whole, nothing written.
  if (pointer_ + count > kLastOffset) {
    setLastError(ERROR_DISK_FULL);
    return 0;
  }
  DWORD total = 0;
  auto* bytes = static_cast<const uint8_t*>(buffer);
  while (total < count) {
    ssize_t n = ::pwrite(fd_.get(), bytes + total, count - total, off_t(pointer_ + total));
    if (n < 0) {
      if (errno == EINTR) continue;
      pointer_ += total;
      if (done) *done = total;
      setLastError(deviceError(errno));
      return 0;
    }
    total += DWORD(n);
  }
  pointer_ += total;
  if (done) *done = total;
  return 1;
}

BOOL OpenFile::flush() {
  if (!(access() & GENERIC_WRITE)) {
    setLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  std::lock_guard lock(mutex_);
  if (::fsync(fd_.get()) != 0) {
    setLastError(deviceError(errno));
    return 0;
  }
  return 1;
}

DWORD OpenFile::setPointer(LONG distance, DWORD method) {
  std::lock_guard lock(mutex_);
  int64_t base;
  switch (method) {
    case FILE_BEGIN: base = 0; break;
    case FILE_CURRENT: base = int64_t(pointer_); break;
    case FILE_END: {
      struct stat st;
      if (::fstat(fd_.get(), &st) != 0) {
        setLastError(deviceError(errno));
        return INVALID_SET_FILE_POINTER;
      }
      base = st.st_size;
      break;
    }
    default:
      setLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
  }
  int64_t target = base + distance;
  if (target < 0) {
    setLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a high part the result must fit in 32 bits; the device refuses a move
  // that does not rather than report it wrapped.
  if (uint64_t(target) > kLastOffset) {
    setLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  pointer_ = uint64_t(target);
  setLastError(ERROR_SUCCESS);  // a pointer of 0xFFFFFFFF is told apart by this
  return DWORD(pointer_);
}

DWORD OpenFile::size(DWORD* high) {
  std::lock_guard lock(mutex_);
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0) {
    setLastError(deviceError(errno));
    if (high) *high = 0;
    return INVALID_FILE_SIZE;
  }
  uint64_t s = uint64_t(st.st_size);
  if (high) *high = DWORD(s >> 32);
  setLastError(ERROR_SUCCESS);
  return DWORD(s);
}

BOOL OpenFile::setEnd() {
  if (!(access() & GENERIC_WRITE)) {
    setLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  std::lock_guard lock(mutex_);
  if (::ftruncate(fd_.get(), off_t(pointer_)) != 0) {
    setLastError(deviceError(errno));
    return 0;
  }
  return 1;
}

BOOL OpenFile::truncate() {
  std::lock_guard lock(mutex_);
  if (::ftruncate(fd_.get(), 0) != 0) {
    setLastError(deviceError(errno));
    return 0;
  }
  return 1;
}

uint64_t OpenFile::remaining() {
  std::lock_guard lock(mutex_);
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0) return 0;
  uint64_t s = uint64_t(st.st_size);
  return s > pointer_ ? s - pointer_ : 0;
}

}  // namespace platform::fs
