/*
 * Keeps the open objects behind one mutex, so that the sharing check and the entry of a new object
 * are a single step. An object enters through insert, is lent out by get as a shared reference,
 * and leaves the table through close. Those three report failure in the thread's last error; the
 * two queries leave it alone.
 */
#include "platform/fs/HandleTable.h"

#include "platform/fs/FileConstants.h"

namespace platform::fs {

namespace {

// Tests one direction only, so a full check needs a second call with the sides swapped. An access
// of 0 is never denied.
bool denies(DWORD access, DWORD share) {
  return ((access & GENERIC_READ) && !(share & FILE_SHARE_READ)) ||
         ((access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE));
}

}  // namespace

// The caller holds mutex_, which is not recursive: insert would deadlock if it called conflicts()
// instead.
bool HandleTable::conflictsLocked(const ObjectIdentity& identity, DWORD access, DWORD share) const {
  bool conflict = false;
  objects_.forEach([&](FileHandle, const std::shared_ptr<OpenObject>& o) {
    // A file open for GENERIC_READ with FILE_SHARE_READ refuses a later GENERIC_WRITE open,
    // whatever that one shares.
    if (o->identity() == identity && (denies(o->access(), share) || denies(access, o->share()))) conflict = true;
  });
  return conflict;
}

bool HandleTable::conflicts(const ObjectIdentity& identity, DWORD access, DWORD share) const {
  std::lock_guard lock(mutex_);
  return conflictsLocked(identity, access, share);
}

HANDLE HandleTable::insert(std::unique_ptr<OpenObject> object) {
  std::lock_guard lock(mutex_);
  if (conflictsLocked(object->identity(), object->access(), object->share())) {
    setLastError(ERROR_SHARING_VIOLATION);
    return 0;
  }
  FileHandle handle = objects_.insert(std::move(object));
  if (!handle) setLastError(ERROR_TOO_MANY_OPEN_FILES);
  return handle.value();
}

std::shared_ptr<OpenObject> HandleTable::get(HANDLE handle) const {
  std::lock_guard lock(mutex_);
  const std::shared_ptr<OpenObject>* object = objects_.find(FileHandle::fromValue(handle));
  if (!object) {
    setLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Copied while the lock is held, because a close on another thread could remove the table's
  // entry right after.
  return *object;
}

BOOL HandleTable::close(HANDLE handle) {
  std::optional<std::shared_ptr<OpenObject>> closing;
  {
    std::lock_guard lock(mutex_);
    closing = objects_.remove(FileHandle::fromValue(handle));
  }
  if (!closing) {
    setLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return 1;  // the host object closes when its last user lets go, outside the lock
}

bool HandleTable::isOpen(const ObjectIdentity& identity) const {
  std::lock_guard lock(mutex_);
  bool open = false;
  objects_.forEach([&](FileHandle, const std::shared_ptr<OpenObject>& o) { open = open || o->identity() == identity; });
  return open;
}

}  // namespace platform::fs
