// The table of open files and ports. Handles are small integers (1, 2, ...; the
// lowest free one is reused, as device handles are, so applets may see a closed
// value again), never host descriptors, never 0 and never -1, so a made-up value or
// one of another kind fails cleanly. Sharing modes are checked here, among everything
// open in this runtime. Thread-safe.
#pragma once

#include <memory>
#include <mutex>

#include "platform/fs/OpenObject.h"
#include "platform/handles/HandleTable.h"

namespace platform::fs {

// No generations: the values are the device's small integers. At most 4096 open, far
// above anything an applet opens, so a runaway loop of opens fails instead of eating
// host descriptors.
struct FileHandleKind {
  static constexpr handles::HandleLayout layout{13, 0, 0, 4096};
};
using FileHandle = handles::Handle<FileHandleKind>;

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
  handles::HandleTable<std::shared_ptr<OpenObject>, FileHandleKind> objects_;
};

}  // namespace platform::fs
