// Something an applet holds a handle to in the file handle table: an open file,
// or (from the port code) an open serial or infrared port. Files and ports share
// one table because the file builtins read, write and close both: the port code
// enters its objects with FileSystem::handles().insert(), and readFile, writeFile,
// flushFileBuffers and closeHandle then work on them as on files.
#pragma once

#include <cstdint>

#include "platform/DeviceTypes.h"

namespace platform::fs {

class OpenFile;

// What sharing is checked against: two objects with the same identity are the
// same file or device (host device and inode numbers).
struct ObjectIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const ObjectIdentity&) const = default;
};

class OpenObject {
 public:
  OpenObject(ObjectIdentity identity, DWORD access, DWORD share)
      : identity_(identity), access_(access), share_(share) {}
  virtual ~OpenObject() = default;  // closes the host object

  // Device semantics: FALSE with the last error set on failure; *done is the
  // byte count (0 on failure).
  virtual BOOL read(void* buffer, DWORD count, DWORD* done) = 0;
  virtual BOOL write(const void* buffer, DWORD count, DWORD* done) = 0;
  virtual BOOL flush() = 0;

  // The file behind the object, for position and size calls; null for ports.
  virtual OpenFile* asFile() { return nullptr; }

  const ObjectIdentity& identity() const { return identity_; }
  DWORD access() const { return access_; }  // GENERIC_READ | GENERIC_WRITE bits
  DWORD share() const { return share_; }    // FILE_SHARE_READ | FILE_SHARE_WRITE bits

 private:
  ObjectIdentity identity_;
  DWORD access_;
  DWORD share_;
};

}  // namespace platform::fs
