// The device file system on a host folder, the device root. Every file the
// runtime touches on behalf of an applet (the loader, the host and the builtins)
// goes through here; operations have the device's results and set the calling
// thread's last error (lastError()).
//
// Paths: see DevicePath.h. Each name is looked up without regard to case and keeps
// the case it was created with. When host names differ only in case (the host is
// case-sensitive, the device is not), the rule is: a name written with exactly the
// case of the request wins; otherwise the first of them in UTF-16 code-unit order
// ("A.txt" before "a.txt"). Find reports only that first one, so every reported
// name opens the entry it describes, and reports a folder's entries in the order
// of their case-folded names, whatever order the host keeps them in. A path of MAX_PATH code units or more fails
// with ERROR_FILENAME_EXCED_RANGE. A trailing separator names a directory: the
// directory calls accept it, a file there fails with ERROR_PATH_NOT_FOUND and
// find matches nothing (ERROR_FILE_NOT_FOUND).
//
// Confinement: every lookup walks the path one name at a time from a descriptor
// of the root, opening each directory with openBeneath (no symbolic link is ever
// followed, no name leaves its directory), so no path, link or concurrent swap
// reaches outside the root. Host entries that are symbolic links are refused with
// ERROR_ACCESS_DENIED and never listed; host names that the device could not write
// (forbidden characters, not UTF-8) are invisible.
//
// The system folder (systemFolder(), "<root>/" kSystemFolderName) holds the device's
// own state (clock, registry, object store, running instances); no device path
// reaches it. It is recognised by its identity (host device and inode), so it
// stays out of reach from \Storage Card too, when the card's folder holds the
// device root: no walk passes through it, no call takes it as its entry (source or
// target), listings leave it out, and the folders that hold it (the device root
// and those above it) do not move.
//
// `\Storage Card`: mountStorageCard() shows a host folder there, a second root with
// the same rules. It counts as another volume: files move between the two, folders
// do not (ERROR_NOT_SAME_DEVICE). Call it before other threads use the file system.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileConstants.h"
#include "platform/fs/FindData.h"
#include "platform/fs/HandleTable.h"
#include "platform/fs/HostFd.h"

namespace platform::fs {

// The name of the system folder in the device root: the one spelling of it for
// every part of the runtime that keeps state there.
inline constexpr char kSystemFolderName[] = ".velmarc-system";

class FileSystem {
 public:
  static constexpr std::u16string_view kStorageCard = u"Storage Card";

  // Opens the device at hostRoot, creating the folder, the system folder and the
  // standard folders (\temp, \My Documents, \Windows, \Program Files) when
  // missing. Null, with a reason in *error, when that fails.
  static std::unique_ptr<FileSystem> open(const std::string& hostRoot, std::string* error = nullptr);
  ~FileSystem();

  const std::string& rootFolder() const { return rootPath_; }
  const std::string& systemFolder() const { return systemPath_; }

  // Shows hostFolder as \Storage Card; FALSE when it is not a folder, or is (or
  // lies in) the system folder.
  BOOL mountStorageCard(const std::string& hostFolder);
  // The device path of a host path inside the root or the mounted folder; empty
  // when no device path reaches it.
  std::u16string toDevicePath(const std::string& hostPath) const;
  // The host path a device path names now (the entry need not exist; its parent
  // must). For messages and for libraries that insist on a path: opening files
  // must go through the handle calls, which are safe against swaps.
  std::optional<std::string> toHostPath(std::u16string_view devicePath) const;

  // Handles. `access`: GENERIC_READ / GENERIC_WRITE bits; `share`: FILE_SHARE_*;
  // `disposition`: CREATE_NEW .. TRUNCATE_EXISTING; of `attributes` only
  // FILE_ATTRIBUTE_READONLY is kept (as host permissions). INVALID_HANDLE_VALUE on
  // failure; an existing file opened by CREATE_ALWAYS or OPEN_ALWAYS leaves
  // ERROR_ALREADY_EXISTS as the last error.
  HANDLE createFile(std::u16string_view path, DWORD access, DWORD share, DWORD disposition,
                    DWORD attributes = FILE_ATTRIBUTE_NORMAL);
  BOOL readFile(HANDLE h, void* buffer, DWORD count, DWORD* done);
  BOOL writeFile(HANDLE h, const void* buffer, DWORD count, DWORD* done);
  // The 32-bit form (no high part): see OpenFile::setPointer.
  DWORD setFilePointer(HANDLE h, LONG distance, DWORD method);
  BOOL setEndOfFile(HANDLE h);
  BOOL flushFileBuffers(HANDLE h);
  DWORD getFileSize(HANDLE h, DWORD* high = nullptr);
  // Bytes from h's pointer to the end of the file (0 past the end); nullopt when
  // h is not an open file (a port, or no handle).
  std::optional<uint64_t> remainingBytes(HANDLE h);
  BOOL closeHandle(HANDLE h);
  HandleTable& handles() { return handles_; }

  // Whole files, for code that reads or writes one in a go (images, bitmaps).
  // Reading refuses files larger than maxBytes (ERROR_NOT_ENOUGH_MEMORY).
  std::optional<std::vector<uint8_t>> readWholeFile(std::u16string_view path, uint64_t maxBytes = 1u << 30);
  BOOL writeWholeFile(std::u16string_view path, std::span<const uint8_t> bytes);

  // Names.
  BOOL copyFile(std::u16string_view existing, std::u16string_view newName, BOOL failIfExists);
  BOOL moveFile(std::u16string_view existing, std::u16string_view newName);
  BOOL deleteFile(std::u16string_view path);
  BOOL createDirectory(std::u16string_view path);
  BOOL removeDirectory(std::u16string_view path);
  DWORD getFileAttributes(std::u16string_view path);

  // Find: `pattern` is a path whose last name may hold '*' and '?'. Find handles
  // are their own small integers. "." and ".." are never reported.
  HANDLE findFirstFile(std::u16string_view pattern, FindData* data);
  BOOL findNextFile(HANDLE h, FindData* data);
  BOOL findClose(HANDLE h);

 private:
  struct Location;
  struct Entry;
  struct Search;

  FileSystem() = default;
  bool locate(std::u16string_view path, Location& out) const;
  bool walk(const std::vector<std::u16string>& names, size_t count, Location& out) const;
  std::optional<std::string> lookup(int dirFd, std::u16string_view name, bool atDeviceRoot) const;
  std::vector<Entry> list(int dirFd, bool atDeviceRoot) const;
  bool holdsSystemFolder(int dirFd) const;
  bool isSystemName(std::u16string_view name) const;
  bool inSystemFolder(const std::string& realHostPath) const;
  BOOL copyOpenFile(int srcFd, const Location& dst, BOOL failIfExists);

  std::string rootPath_;
  std::string systemPath_;
  UniqueFd root_;
  ObjectIdentity rootId_;
  ObjectIdentity systemId_;
  std::vector<ObjectIdentity> aboveSystem_;  // the device root and every folder above it
  std::string cardPath_;
  UniqueFd card_;
  HandleTable handles_;

  std::mutex searchMutex_;
  std::vector<std::unique_ptr<Search>> searches_;  // find handle h lives at h - 1
};

}  // namespace platform::fs
