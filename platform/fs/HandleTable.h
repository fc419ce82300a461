// The table of open files and ports. Handles are small integers (1, 2, ...; the
// lowest free one is reused, as device handles are), never host descriptors,
// never 0 and never -1, so a stale or made-up value fails cleanly. Sharing modes
// are checked here, among everything open in this runtime. Thread-safe.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/fs/OpenObject.h"

namespace platform::fs {

class HandleTable {
 public:
  // Enters the object; 0 with ERROR_SHARING_VIOLATION when it conflicts with an
  // open object of the same identity (one side denies the access the other has).
  HANDLE insert(std::unique_ptr<OpenObject> object);
  // Shared so that a close on another thread cannot pull the object away from a
  // caller that is using it. Null (and ERROR_INVALID_HANDLE) for a wrong handle.
  std::shared_ptr<OpenObject> get(HANDLE handle) const;
  // FALSE with ERROR_INVALID_HANDLE for a wrong handle.
  BOOL close(HANDLE handle);
  // Whether anything with this identity is open (deleting or moving it then fails).
  bool isOpen(const ObjectIdentity& identity) const;
  // Whether an open with this access and sharing would be refused.
  bool conflicts(const ObjectIdentity& identity, DWORD access, DWORD share) const;

 private:
  bool conflictsLocked(const ObjectIdentity& identity, DWORD access, DWORD share) const;

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<OpenObject>> slots_;  // handle h lives at h - 1
};

}  // namespace platform::fs
