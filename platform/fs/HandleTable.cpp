#include "platform/fs/HandleTable.h"

#include "platform/fs/FileConstants.h"

namespace platform::fs {

namespace {

// Far below what a 32-bit handle can hold and above anything an applet opens; a
// runaway loop of opens fails instead of eating host descriptors.
constexpr size_t kMaxHandles = 4096;

bool denies(DWORD access, DWORD share) {
  return ((access & GENERIC_READ) && !(share & FILE_SHARE_READ)) ||
         ((access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE));
}

}  // namespace

bool HandleTable::conflictsLocked(const ObjectIdentity& identity, DWORD access, DWORD share) const {
  for (const auto& o : slots_) {
    if (!o || !(o->identity() == identity)) continue;
    if (denies(o->access(), share) || denies(access, o->share())) return true;
  }
  return false;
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
  size_t i = 0;
  while (i < slots_.size() && slots_[i]) ++i;
  if (i == slots_.size()) {
    if (slots_.size() >= kMaxHandles) {
      setLastError(ERROR_TOO_MANY_OPEN_FILES);
      return 0;
    }
    slots_.emplace_back();
  }
  slots_[i] = std::move(object);
  return HANDLE(i + 1);
}

std::shared_ptr<OpenObject> HandleTable::get(HANDLE handle) const {
  std::lock_guard lock(mutex_);
  if (handle == 0 || handle > slots_.size() || !slots_[handle - 1]) {
    setLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return slots_[handle - 1];
}

BOOL HandleTable::close(HANDLE handle) {
  std::shared_ptr<OpenObject> closing;
  {
    std::lock_guard lock(mutex_);
    if (handle == 0 || handle > slots_.size() || !slots_[handle - 1]) {
      setLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    closing = std::move(slots_[handle - 1]);
    while (!slots_.empty() && !slots_.back()) slots_.pop_back();
  }
  return 1;  // the host object closes when its last user lets go
}

bool HandleTable::isOpen(const ObjectIdentity& identity) const {
  std::lock_guard lock(mutex_);
  for (const auto& o : slots_) {
    if (o && o->identity() == identity) return true;
  }
  return false;
}

}  // namespace platform::fs
