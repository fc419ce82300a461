/*
 * Maps the device's file calls onto two host folders, the device root and an optional storage
 * card. A path call goes through locate, which parses the path and lets walk open one folder after
 * another, and then acts on the resulting Location with descriptor-relative host calls. Open files
 * live in handles_, which is also asked before a file is deleted, moved or overwritten by a copy.
 * Searches live in a separate table under searchMutex_. Failures leave their code in the thread's
 * last error. The system folder inside the device root is kept out of reach by name, by real path
 * and by identity.
 */
#include "platform/fs/FileSystem.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/fs/DevicePath.h"
#include "platform/fs/HostErrors.h"
#include "platform/fs/OpenFile.h"
#include "platform/text/Utf8.h"

namespace platform::fs {

using text::utf16ToUtf8Strict;
using text::utf8ToUtf16Strict;

// Where a device path leads: the directory that holds the named entry (held open,
// so later calls act on the directory that was checked) and the entry itself.
struct FileSystem::Location {
  UniqueFd dir;               // O_PATH descriptor of the holding directory
  std::string hostDir;        // its host path, for toHostPath
  bool atDeviceRoot = false;  // dir is \ itself (where \Storage Card is shown)
  bool onCard = false;        // the path lies on \Storage Card, the other volume
  bool isRoot = false;        // the path names a root itself: \ or \Storage Card
  bool isCard = false;        // ... and it is \Storage Card
  bool directoryOnly = false; // written with a trailing separator: no file is meant
  std::string newName;        // the requested last name in UTF-8 (to create or rename to)
  std::string hostName;       // the existing entry's host name, else newName
  bool exists = false;
  struct stat st {};          // the entry, links not followed
};

// One host entry as the device may see it: name is its host spelling in UTF-16, folded is the key
// for sorting and comparing, and hostName keeps the original bytes for host calls.
struct FileSystem::Entry {
  std::u16string name;
  std::u16string folded;
  std::string hostName;
};

// The results are gathered in full by findFirstFile, so files created or deleted later do not
// change a running search; next is the index of the result to hand out next.
struct FileSystem::Search {
  std::vector<FindData> results;
  size_t next = 0;
};

namespace {

constexpr const char16_t* kStandardFolders[] = {u"temp", u"My Documents", u"Windows", u"Program Files"};

// Entries other than plain files and folders (links, devices, pipes, sockets)
// exist on the host only; the device neither lists nor opens them.
bool usable(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode); }

// Only the owner's write bit counts; the group and other bits do not affect the device's read-only
// attribute.
bool readOnly(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

// Device and inode number together name a host object whatever path led to it, so links to one
// file and different spellings compare equal.
ObjectIdentity identityOf(const struct stat& st) { return {uint64_t(st.st_dev), uint64_t(st.st_ino)}; }

std::optional<ObjectIdentity> identityOfFd(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return identityOf(st);
}

// The identities of a folder and of every folder above it, up to "/".
std::vector<ObjectIdentity> identitiesUpFrom(std::filesystem::path folder) {
  std::vector<ObjectIdentity> out;
  for (;;) {
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0) out.push_back(identityOf(st));
    // "/" has no relative part, so the loop ends after its identity was taken. A level that cannot
    // be read is left out without stopping the climb.
    if (!folder.has_relative_path()) return out;
    folder = folder.parent_path();
  }
}

uint64_t fileTimeOf(const struct timespec& t) {
  constexpr int64_t kEpochDifference = 116444736000000000;  // 1601 to 1970 in 100 ns
  // Seconds become 100 ns units and nanoseconds are divided by 100: 1 s and 500 ns after the start
  // of 1970 give 10000005 plus the difference. Times before 1601 would be negative and become 0.
  int64_t v = int64_t(t.tv_sec) * 10000000 + t.tv_nsec / 100 + kEpochDifference;
  return v < 0 ? 0 : uint64_t(v);
}

DWORD attributesOf(const struct stat& st, std::u16string_view name) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (S_ISREG(st.st_mode)) a |= FILE_ATTRIBUTE_ARCHIVE;
  if (readOnly(st)) a |= FILE_ATTRIBUTE_READONLY;
  // The host has no hidden bit, so a leading dot stands for it; this is why the name is needed
  // along with the stat data.
  if (!name.empty() && name[0] == u'.') a |= FILE_ATTRIBUTE_HIDDEN;
  return a ? a : FILE_ATTRIBUTE_NORMAL;
}

FindData findDataOf(const struct stat& st, std::u16string_view name, DWORD attributes) {
  FindData d;
  d.dwFileAttributes = attributes;
  // The stat data used here holds no creation time, so the time of last write serves for both.
  d.ftCreationTime = fileTimeOf(st.st_mtim);
  d.ftLastAccessTime = fileTimeOf(st.st_atim);
  d.ftLastWriteTime = fileTimeOf(st.st_mtim);
  uint64_t size = S_ISREG(st.st_mode) ? uint64_t(st.st_size) : 0;
  // The size is split into two 32-bit halves: 5 GiB, 0x140000000, gives high 1 and low 0x40000000.
  // Folders report 0.
  d.nFileSizeHigh = DWORD(size >> 32);
  d.nFileSizeLow = DWORD(size);
  d.cFileName = std::u16string(name);
  return d;
}

// Lets a caller set the error and return in one statement; the false also serves as 0 where a BOOL
// is returned.
bool fail(DWORD code) {
  setLastError(code);
  return false;
}

// A Location closes its descriptor when it goes away, so walk starts from a duplicate and root_
// and card_ stay open.
int dupFd(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

std::optional<std::string> realPath(const std::string& path) {
  // realpath resolves links and needs an existing path. It allocates the result itself, which is
  // why it is copied and then freed.
  char* rp = ::realpath(path.c_str(), nullptr);
  if (!rp) return std::nullopt;
  std::string out(rp);
  ::free(rp);
  return out;
}

// Bytes from one descriptor to another, from the start.
bool copyBytes(int from, int to) {
  std::vector<char> buffer(64 * 1024);
  off_t offset = 0;
  for (;;) {
    // pread and pwrite take explicit offsets, so the copy starts at byte 0 wherever the
    // descriptors stand and does not move them.
    ssize_t n = ::pread(from, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(deviceError(errno));
    if (n == 0) return true;
    // pwrite may take fewer bytes than asked. If 65536 were read and 40000 written, the next turn
    // writes the remaining 25536 at offset + 40000.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::pwrite(to, buffer.data() + done, size_t(n - done), offset + done);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return fail(deviceError(errno));
      done += w;
    }
    offset += n;
  }
}

// Opens an existing entry for data without blocking on anything odd swapped in,
// and makes sure it is a plain file.
int openRegular(int dirFd, const std::string& name, int flags, mode_t mode = 0) {
  // Without O_NONBLOCK, opening a pipe could wait for its other end. The flag is taken off again
  // once the descriptor is known to be a plain file.
  int fd = openBeneath(dirFd, name, flags | O_NONBLOCK, mode);
  if (fd < 0) {
    setLastError(deviceError(errno));
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    setLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

// ---- device set-up -----------------------------------------------------------

std::unique_ptr<FileSystem> FileSystem::open(const std::string& hostRoot, std::string* error) {
  // Set-up failures are told in words through error, which may be null, and not through the
  // thread's last error.
  auto failWith = [&](std::string why) -> std::unique_ptr<FileSystem> {
    if (error) *error = hostRoot + ": " + why;
    return nullptr;
  };
  std::error_code ec;
  std::filesystem::create_directories(hostRoot, ec);
  // The result of create_directories is not looked at; a folder that could not be made shows up
  // here as a path that does not resolve.
  auto rp = realPath(hostRoot);
  if (!rp) return failWith("cannot create the device folder");
  std::unique_ptr<FileSystem> fs(new FileSystem);
  fs->rootPath_ = *rp;
  fs->root_.reset(::open(rp->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fs->root_.valid()) return failWith("not a folder");

  int root = fs->root_.get();
  // An existing system folder is the normal case on later starts, so EEXIST passes; the check
  // below then makes sure it is a real folder and not a link.
  if (::mkdirat(root, kSystemFolderName, 0700) != 0 && errno != EEXIST) {
    return failWith("cannot create the system folder");
  }
  struct stat st;
  if (::fstatat(root, kSystemFolderName, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) {
    return failWith("the system folder is not a folder");
  }
  // Both identities must be set before the lookup calls below, since list compares a folder with
  // rootId_ to decide whether to hide the system folder.
  fs->systemId_ = identityOf(st);
  if (::fstat(root, &st) != 0) return failWith("cannot read the device folder");
  fs->rootId_ = identityOf(st);
  fs->systemPath_ = fs->rootPath_ + "/" + kSystemFolderName;
  // moveFile refuses to move any of these folders, because that would carry the device root, and
  // the system folder with it, to another place.
  fs->aboveSystem_ = identitiesUpFrom(fs->rootPath_);
  for (const char16_t* folder : kStandardFolders) {
    // lookup ignores case, so an existing "TEMP" counts as "temp" and no second folder is made
    // beside it.
    if (!fs->lookup(root, folder, true)) {
      ::mkdirat(root, utf16ToUtf8Strict(folder)->c_str(), 0777);
    }
  }
  return fs;
}

// Stands after the definition of Search, whose objects searches_ owns: destroying them needs the
// complete type.
FileSystem::~FileSystem() = default;

// Everything is checked before card_ and cardPath_ change, so a failed call leaves an already
// mounted card in place. The two are set together because walk takes the descriptor from one and
// the host path from the other.
BOOL FileSystem::mountStorageCard(const std::string& hostFolder) {
  auto rp = realPath(hostFolder);
  if (!rp) return fail(ERROR_PATH_NOT_FOUND);
  if (inSystemFolder(*rp)) return fail(ERROR_ACCESS_DENIED);
  UniqueFd fd(::open(rp->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return fail(ERROR_PATH_NOT_FOUND);
  card_ = std::move(fd);
  cardPath_ = *rp;
  return 1;
}

// Works on the resolved path, so links are gone before it is compared with the roots. With the
// device root at /srv/dev, /srv/dev/temp/a.txt leaves "temp/a.txt" and becomes "\temp\a.txt". An
// empty result means that the device cannot reach the file; the root itself gives "\".
std::u16string FileSystem::toDevicePath(const std::string& hostPath) const {
  auto rp = realPath(hostPath);
  if (!rp || inSystemFolder(*rp)) return {};
  // The device path of `rest` (the part below a root), or empty when some name
  // could not be written on the device.
  auto below = [](std::string_view rest, std::u16string prefix) -> std::u16string {
    size_t i = 0;
    while (i < rest.size()) {
      size_t j = rest.find('/', i);
      if (j == std::string_view::npos) j = rest.size();
      auto name = utf8ToUtf16Strict(rest.substr(i, j - i));
      if (!name || !isValidName(*name)) return {};
      prefix += u'\\';
      prefix += *name;
      i = j + 1;
    }
    return prefix.empty() ? u"\\" : prefix;
  };
  auto inside = [&](const std::string& base) -> std::optional<std::string_view> {
    if (base.empty()) return std::nullopt;
    std::string_view p(*rp);
    if (p == base) return std::string_view();
    // The slash after the base is checked so that /srv/dev2 does not pass as lying inside
    // /srv/dev.
    if (p.size() > base.size() && p.starts_with(base) && p[base.size()] == '/') {
      return p.substr(base.size() + 1);
    }
    return std::nullopt;
  };
  // The device root is tried first. A path that is shadowed or cannot be written there may still
  // lie on the card, so the search goes on instead of ending here.
  if (auto rest = inside(rootPath_)) {
    std::u16string path = below(*rest, u"");
    // A name of the system folder in another case, and a host folder hidden under
    // the mounted card, are out of reach.
    auto first = utf8ToUtf16Strict(rest->substr(0, rest->find('/')));
    bool shadowed = first && (isSystemName(*first) || (card_.valid() && sameName(*first, kStorageCard)));
    if (!path.empty() && !shadowed) return path;
  }
  if (auto rest = inside(cardPath_)) {
    return below(*rest, u"\\" + std::u16string(kStorageCard));
  }
  return {};
}

std::optional<std::string> FileSystem::toHostPath(std::u16string_view devicePath) const {
  // locate also succeeds for an entry that does not exist yet, so a caller can get the host path
  // of a file to be created; hostName is then the requested name.
  Location loc;
  if (!locate(devicePath, loc)) return std::nullopt;
  if (loc.isRoot) return loc.hostDir;
  return loc.hostDir + "/" + loc.hostName;
}

// ---- lookup --------------------------------------------------------------------

bool FileSystem::isSystemName(std::u16string_view name) const {
  // Converted once, on the first call, and reused for each later comparison.
  static const std::u16string systemName = utf8ToUtf16Strict(kSystemFolderName).value();
  return sameName(name, systemName);
}

bool FileSystem::inSystemFolder(const std::string& realHostPath) const {
  // Expects a path that realPath has resolved. The added slash keeps a sibling whose name merely
  // begins with the system folder's name from matching.
  return realHostPath == systemPath_ || realHostPath.starts_with(systemPath_ + "/");
}

// Whether dirFd is the device root, seen from \ or through \Storage Card: there,
// the system folder's name (in any case) names nothing the device may reach.
bool FileSystem::holdsSystemFolder(int dirFd) const { return identityOfFd(dirFd) == rootId_; }

// Gives the entries the device may see in a folder, one for each case-folded name, sorted. A
// folder that cannot be opened gives an empty list, the same as an empty folder. Links and devices
// are still included; callers check the kind.
std::vector<FileSystem::Entry> FileSystem::list(int dirFd, bool atDeviceRoot) const {
  std::vector<Entry> entries;
  const bool holdsSystem = holdsSystemFolder(dirFd);
  // dirFd may be an O_PATH descriptor, which cannot be read, so the folder is opened again through
  // "." for reading. After fdopendir succeeds, closedir closes this descriptor too.
  int fd = openBeneath(dirFd, ".", O_RDONLY | O_DIRECTORY);
  if (fd < 0) return entries;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return entries;
  }
  while (dirent* e = ::readdir(dir)) {
    std::string_view host(e->d_name);
    if (host == "." || host == "..") continue;
    auto name = utf8ToUtf16Strict(host);
    // Host names that are not valid UTF-8, or hold a character the device forbids, have no device
    // spelling and are passed over.
    if (!name || !isValidName(*name)) continue;
    if (holdsSystem && isSystemName(*name)) continue;
    if (atDeviceRoot && card_.valid() && sameName(*name, kStorageCard)) continue;
    entries.push_back(Entry{*name, foldName(*name), std::string(host)});
  }
  ::closedir(dir);
  // Sorted by folded name, then by code units: the first of each run of names
  // that differ only in case is the one the device sees.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.folded != b.folded ? a.folded < b.folded : a.name < b.name;
  });
  // std::unique compares neighbours only, so it depends on the sort. Of "notes.txt" and
  // "Notes.txt" the second stays, because "N" (0x4E) sorts before "n" (0x6E).
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const Entry& a, const Entry& b) { return a.folded == b.folded; }),
                entries.end());
  return entries;
}

// Finds the host spelling of a device name. An exact match wins without reading the folder, so
// with both "Notes.txt" and "notes.txt" present each is reached by its own spelling, while
// "NOTES.TXT" gets the first in list's order. The exact match does not filter the system folder,
// so walk and locate test for its name before they call this.
std::optional<std::string> FileSystem::lookup(int dirFd, std::u16string_view name, bool atDeviceRoot) const {
  auto exact = utf16ToUtf8Strict(name);
  if (!exact) return std::nullopt;
  struct stat st;
  if (::fstatat(dirFd, exact->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return exact;
  std::u16string folded = foldName(name);
  for (const Entry& e : list(dirFd, atDeviceRoot)) {
    if (e.folded == folded) return e.hostName;
  }
  return std::nullopt;
}

// Opens the first count names one by one and leaves the last folder in out.dir, with its host path
// beside it. For "\Storage Card\a\b.txt" locate passes a count of 2: with a card mounted, the
// first name selects the card, k starts at 1, and "a" is opened from there. A count of 0 gives the
// device root.
bool FileSystem::walk(const std::vector<std::u16string>& names, size_t count, Location& out) const {
  size_t k = 0;
  int base = root_.get();
  out.hostDir = rootPath_;
  out.atDeviceRoot = true;
  if (count >= 1 && card_.valid() && sameName(names[0], kStorageCard)) {
    base = card_.get();
    out.hostDir = cardPath_;
    out.atDeviceRoot = false;
    out.onCard = true;
    k = 1;
  }
  out.dir.reset(dupFd(base));
  if (!out.dir.valid()) return fail(deviceError(errno));
  for (; k < count; ++k) {
    if (isSystemName(names[k]) && holdsSystemFolder(out.dir.get())) return fail(ERROR_ACCESS_DENIED);
    auto host = lookup(out.dir.get(), names[k], out.atDeviceRoot);
    if (!host) return fail(ERROR_PATH_NOT_FOUND);
    struct stat st;
    if (::fstatat(out.dir.get(), host->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fail(ERROR_PATH_NOT_FOUND);
    // Links are refused outright rather than followed, since their target could lie outside the
    // two roots. A plain file in the middle of a path counts as a path that does not exist.
    if (!usable(st)) return fail(ERROR_ACCESS_DENIED);
    if (!S_ISDIR(st.st_mode)) return fail(ERROR_PATH_NOT_FOUND);
    // Checked above, but the name may have been swapped for a link since: the
    // open itself refuses links.
    int fd = openBeneath(out.dir.get(), *host, O_PATH | O_DIRECTORY);
    if (fd < 0) return fail(errno == ELOOP ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
    // Location takes the new descriptor before the identity check, so it is closed on the failure
    // path as well.
    out.dir.reset(fd);
    // Whatever name led here, the folder opened is never the system folder.
    if (identityOfFd(fd) == systemId_) return fail(ERROR_ACCESS_DENIED);
    out.hostDir += "/" + *host;
    out.atDeviceRoot = false;
  }
  return true;
}

// Resolves a whole path. A missing last entry is a success with exists false, while a missing
// folder above it fails. The last entry may still be a link or a device, so callers must check its
// kind before they use it.
bool FileSystem::locate(std::u16string_view path, Location& out) const {
  ParsedPath parsed = parseDevicePath(path);
  if (parsed.error) return fail(parsed.error);
  const auto& names = parsed.names;
  out.directoryOnly = parsed.trailingSeparator;
  // The card's name is special only while a card is mounted; otherwise it is looked up like any
  // other name.
  bool cardRoot = names.size() == 1 && card_.valid() && sameName(names[0], kStorageCard);
  if (names.empty() || cardRoot) {
    if (!walk(names, names.size(), out)) return false;
    out.isRoot = true;
    out.isCard = cardRoot;
    out.exists = true;
    ::fstat(out.dir.get(), &out.st);
    return true;
  }
  if (!walk(names, names.size() - 1, out)) return false;
  const std::u16string& last = names.back();
  if (isSystemName(last) && holdsSystemFolder(out.dir.get())) return fail(ERROR_ACCESS_DENIED);
  auto utf8 = utf16ToUtf8Strict(last);
  if (!utf8) return fail(ERROR_INVALID_NAME);
  out.newName = *utf8;
  auto host = lookup(out.dir.get(), last, out.atDeviceRoot);
  // For "\temp\A.TXT" with "a.txt" on the host, hostName is "a.txt" and newName is "A.TXT".
  // Existing entries are opened or deleted by hostName; new ones are created by newName.
  out.hostName = host ? *host : out.newName;
  out.exists = host && ::fstatat(out.dir.get(), out.hostName.c_str(), &out.st, AT_SYMLINK_NOFOLLOW) == 0;
  // Compares the object itself, so another host name for the system folder is refused too.
  if (out.exists && identityOf(out.st) == systemId_) return fail(ERROR_ACCESS_DENIED);
  // "\x.txt\" looks for a folder x.txt, as "\x.txt\y" would.
  if (out.directoryOnly && out.exists && S_ISREG(out.st.st_mode)) return fail(ERROR_PATH_NOT_FOUND);
  return true;
}

// ---- handles -------------------------------------------------------------------

HANDLE FileSystem::createFile(std::u16string_view path, DWORD access, DWORD share, DWORD disposition,
                              DWORD attributes) {
  // Truncating an existing file needs write access on the device, so that combination is refused
  // before the path is looked at.
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
      (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE))) {
    setLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  bool wantRead = access & GENERIC_READ;
  bool wantWrite = access & GENERIC_WRITE;
  // A name created between our look and our create: look again, once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Location loc;
    if (!locate(path, loc)) return INVALID_HANDLE_VALUE;
    if (loc.isRoot) {
      setLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    bool truncate = false;
    int fd;
    if (loc.exists) {
      if (!S_ISREG(loc.st.st_mode)) {
        setLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
      }
      if (disposition == CREATE_NEW) {
        setLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
      }
      truncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
      // Host permissions say read-only; checked here because the runtime may run
      // with rights that ignore them.
      if ((wantWrite || truncate) && readOnly(loc.st)) {
        setLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
      }
      int flags = (wantWrite || truncate) ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY;
      // CREATE_ALWAYS empties the file even when the caller asked for reading alone, and
      // truncating needs a writable descriptor, so the caller's access does not decide the host
      // flags here.
      if (truncate) flags = O_RDWR;
      fd = openRegular(loc.dir.get(), loc.hostName, flags);
      if (fd < 0) return INVALID_HANDLE_VALUE;
    } else {
      if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
        setLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
      }
      if (loc.directoryOnly) {
        setLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
      }
      // O_EXCL makes the create fail if the name has appeared since locate looked, so another
      // program's file is not opened by mistake as a new one.
      int flags = (wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY) | O_CREAT | O_EXCL;
      // The mode governs later opens. The descriptor from this create can still write, so a caller
      // can fill a new read-only file.
      mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
      fd = openBeneath(loc.dir.get(), loc.newName, flags, mode);
      if (fd < 0) {
        // On the second turn locate finds the new file and the disposition is applied to it:
        // OPEN_ALWAYS opens it, CREATE_NEW reports that it exists.
        if (errno == EEXIST && attempt == 0) continue;
        setLastError(errno == EEXIST ? ERROR_FILE_EXISTS : deviceError(errno));
        return INVALID_HANDLE_VALUE;
      }
    }
    struct stat st;
    ::fstat(fd, &st);
    HANDLE h = handles_.insert(std::make_unique<OpenFile>(UniqueFd(fd), identityOf(st), access, share));
    if (h == 0) return INVALID_HANDLE_VALUE;
    // Only now, with the sharing check passed, may the contents go.
    if (truncate) {
      auto object = handles_.get(h);
      if (!object || !object->asFile()->truncate()) {
        // Kept aside because closing the handle may change the thread's last error, and the caller
        // should see why truncating failed.
        DWORD error = lastError();
        handles_.close(h);
        setLastError(error);
        return INVALID_HANDLE_VALUE;
      }
    }
    // The call succeeds, but the device tells through the last error that the file was there
    // before. Success is also written out, so a caller does not read an older code.
    bool reported = loc.exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    setLastError(reported ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
  }
  setLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

BOOL FileSystem::readFile(HANDLE h, void* buffer, DWORD count, DWORD* done) {
  auto object = handles_.get(h);
  if (!object) {
    // The count is cleared on a bad handle, so a caller that looks only at the count does not take
    // a stale number for data.
    if (done) *done = 0;
    return 0;
  }
  return object->read(buffer, count, done);
}

BOOL FileSystem::writeFile(HANDLE h, const void* buffer, DWORD count, DWORD* done) {
  auto object = handles_.get(h);
  if (!object) {
    if (done) *done = 0;
    return 0;
  }
  return object->write(buffer, count, done);
}

DWORD FileSystem::setFilePointer(HANDLE h, LONG distance, DWORD method) {
  auto object = handles_.get(h);
  if (!object) return INVALID_SET_FILE_POINTER;
  // handles_ can hold objects other than files. Those have no position or size, so the calls that
  // need one check asFile first.
  if (!object->asFile()) {
    setLastError(ERROR_INVALID_FUNCTION);
    return INVALID_SET_FILE_POINTER;
  }
  return object->asFile()->setPointer(distance, method);
}

BOOL FileSystem::setEndOfFile(HANDLE h) {
  auto object = handles_.get(h);
  if (!object) return 0;
  if (!object->asFile()) return fail(ERROR_INVALID_FUNCTION);
  return object->asFile()->setEnd();
}

BOOL FileSystem::flushFileBuffers(HANDLE h) {
  auto object = handles_.get(h);
  return object ? object->flush() : 0;
}

DWORD FileSystem::getFileSize(HANDLE h, DWORD* high) {
  // Cleared before the handle is checked, so the high half is 0 on the failures below.
  if (high) *high = 0;
  auto object = handles_.get(h);
  if (!object) return INVALID_FILE_SIZE;
  if (!object->asFile()) {
    setLastError(ERROR_INVALID_FUNCTION);
    return INVALID_FILE_SIZE;
  }
  return object->asFile()->size(high);
}

std::optional<uint64_t> FileSystem::remainingBytes(HANDLE h) {
  auto object = handles_.get(h);
  if (!object || !object->asFile()) return std::nullopt;
  return object->asFile()->remaining();
}

BOOL FileSystem::closeHandle(HANDLE h) { return handles_.close(h); }

std::optional<std::vector<uint8_t>> FileSystem::readWholeFile(std::u16string_view path, uint64_t maxBytes) {
  // Shares reading and writing, so this open by itself does not forbid others to write the file.
  HANDLE h = createFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::vector<uint8_t>> out;
  uint64_t size = remainingBytes(h).value_or(0);
  // readFile counts in a DWORD, so a larger size could not be passed on even if maxBytes allowed
  // it. The check comes before the buffer is allocated.
  if (size > maxBytes || size > 0xFFFFFFFFu) {
    setLastError(ERROR_NOT_ENOUGH_MEMORY);
  } else {
    std::vector<uint8_t> bytes(size);
    DWORD done = 0;
    if (readFile(h, bytes.data(), DWORD(size), &done)) {
      // The file may have become shorter after its size was taken; the result then holds only the
      // bytes really read.
      bytes.resize(done);
      out = std::move(bytes);
    }
  }
  DWORD error = lastError();
  closeHandle(h);
  setLastError(error);
  return out;
}

BOOL FileSystem::writeWholeFile(std::u16string_view path, std::span<const uint8_t> bytes) {
  // Checked before createFile, because CREATE_ALWAYS would already have emptied an existing file.
  if (bytes.size() > 0xFFFFFFFFu) return fail(ERROR_DISK_FULL);
  HANDLE h = createFile(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
  if (h == INVALID_HANDLE_VALUE) return 0;
  DWORD done = 0;
  // A short write counts as a failure, even if writeFile itself reported success.
  BOOL ok = writeFile(h, bytes.data(), DWORD(bytes.size()), &done) && done == bytes.size();
  DWORD error = lastError();
  closeHandle(h);
  if (!ok) return fail(error);
  // Overwriting leaves ERROR_ALREADY_EXISTS from createFile behind, so it is replaced by plain
  // success.
  setLastError(ERROR_SUCCESS);
  return 1;
}

// ---- names ---------------------------------------------------------------------

BOOL FileSystem::copyOpenFile(int srcFd, const Location& dst, BOOL failIfExists) {
  struct stat src;
  if (::fstat(srcFd, &src) != 0) return fail(deviceError(errno));
  if (dst.isRoot) return fail(ERROR_ACCESS_DENIED);
  UniqueFd out;
  if (dst.exists) {
    if (failIfExists) return fail(ERROR_FILE_EXISTS);
    if (!S_ISREG(dst.st.st_mode)) return fail(ERROR_ACCESS_DENIED);
    // Copying a file onto itself would empty it before reading it.
    if (identityOf(dst.st) == identityOf(src)) return fail(ERROR_SHARING_VIOLATION);
    if (readOnly(dst.st)) return fail(ERROR_ACCESS_DENIED);
    // An open destination is refused whatever sharing its handles allow, since its contents would
    // change under them.
    if (handles_.isOpen(identityOf(dst.st))) return fail(ERROR_SHARING_VIOLATION);
    out.reset(openRegular(dst.dir.get(), dst.hostName, O_WRONLY));
    if (!out.valid()) return 0;
    if (::ftruncate(out.get(), 0) != 0) return fail(deviceError(errno));
  } else {
    if (dst.directoryOnly) return fail(ERROR_PATH_NOT_FOUND);
    // Created with owner rights only while the data goes in; the source's mode is set after the
    // copy.
    out.reset(openBeneath(dst.dir.get(), dst.newName, O_WRONLY | O_CREAT | O_EXCL, 0600));
    if (!out.valid()) return fail(errno == EEXIST ? ERROR_FILE_EXISTS : deviceError(errno));
  }
  if (!copyBytes(srcFd, out.get())) return 0;
  // As on the device, the copy keeps the attributes and the time of last write.
  ::fchmod(out.get(), src.st_mode & 0777);
  // Set after the last write, because writing would move the modification time to now.
  struct timespec times[2] = {src.st_atim, src.st_mtim};
  ::futimens(out.get(), times);
  setLastError(ERROR_SUCCESS);
  return 1;
}

BOOL FileSystem::copyFile(std::u16string_view existing, std::u16string_view newName, BOOL failIfExists) {
  Location src;
  if (!locate(existing, src)) return 0;
  if (src.isRoot) return fail(ERROR_ACCESS_DENIED);
  if (!src.exists) return fail(ERROR_FILE_NOT_FOUND);
  if (!S_ISREG(src.st.st_mode)) return fail(ERROR_ACCESS_DENIED);
  // Opened before the destination is located, so the copy reads this very file even if its name
  // changes meanwhile.
  UniqueFd in(openRegular(src.dir.get(), src.hostName, O_RDONLY));
  if (!in.valid()) return 0;
  Location dst;
  if (!locate(newName, dst)) return 0;
  return copyOpenFile(in.get(), dst, failIfExists);
}

// Renames within a volume and falls back to copy and delete for plain files when the host reports
// different file systems. Checks on the kinds, volumes and destination come first, and an existing
// destination is not replaced.
BOOL FileSystem::moveFile(std::u16string_view existing, std::u16string_view newName) {
  Location src;
  if (!locate(existing, src)) return 0;
  if (src.isRoot) return fail(ERROR_ACCESS_DENIED);
  if (!src.exists) return fail(ERROR_FILE_NOT_FOUND);
  if (!usable(src.st)) return fail(ERROR_ACCESS_DENIED);
  Location dst;
  if (!locate(newName, dst)) return 0;
  if (dst.isRoot) return fail(ERROR_ACCESS_DENIED);
  if (dst.directoryOnly && !S_ISDIR(src.st.st_mode)) return fail(ERROR_PATH_NOT_FOUND);
  if (S_ISDIR(src.st.st_mode)) {
    // A folder stays on its volume, and the folders that hold the system folder
    // stay where they are.
    if (src.onCard != dst.onCard) return fail(ERROR_NOT_SAME_DEVICE);
    if (std::ranges::find(aboveSystem_, identityOf(src.st)) != aboveSystem_.end()) return fail(ERROR_ACCESS_DENIED);
  }
  if (dst.exists) {
    // The same entry under another case: a rename that changes only the case.
    struct stat srcDir, dstDir;
    // The same inode is not enough, since two hard links share it. Folder and host name must agree
    // as well before this counts as one entry.
    bool sameEntry = identityOf(dst.st) == identityOf(src.st) && ::fstat(src.dir.get(), &srcDir) == 0 &&
                     ::fstat(dst.dir.get(), &dstDir) == 0 && identityOf(srcDir) == identityOf(dstDir) &&
                     dst.hostName == src.hostName;
    if (!sameEntry) return fail(ERROR_ALREADY_EXISTS);
    // From "a.txt" to "A.TXT" newName differs from the host name and the rename goes ahead; from
    // "a.txt" to "a.txt" nothing is left to do.
    if (dst.newName == src.hostName) return 1;
  }
  if (S_ISREG(src.st.st_mode) && handles_.isOpen(identityOf(src.st))) return fail(ERROR_SHARING_VIOLATION);
  // RENAME_NOREPLACE makes the host refuse a destination that appeared after locate looked, in the
  // same step as the rename.
  int rc = ::renameat2(src.dir.get(), src.hostName.c_str(), dst.dir.get(), dst.newName.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && errno == EINVAL) {
    // Host file systems without RENAME_NOREPLACE; moving a folder into itself
    // fails again below.
    struct stat st;
    if (::fstatat(dst.dir.get(), dst.newName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      return fail(ERROR_ALREADY_EXISTS);
    }
    rc = ::renameat(src.dir.get(), src.hostName.c_str(), dst.dir.get(), dst.newName.c_str());
  }
  if (rc == 0) {
    setLastError(ERROR_SUCCESS);
    return 1;
  }
  // The host cannot rename across file systems. Folders do not take this way and end in the error
  // below.
  if (errno == EXDEV && S_ISREG(src.st.st_mode)) {
    // Between the root and the mounted card: copy, then delete.
    UniqueFd in(openRegular(src.dir.get(), src.hostName, O_RDONLY));
    if (!in.valid() || !copyOpenFile(in.get(), dst, 1)) return 0;
    ::unlinkat(src.dir.get(), src.hostName.c_str(), 0);
    return 1;
  }
  return fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : deviceError(errno));
}

BOOL FileSystem::deleteFile(std::u16string_view path) {
  Location loc;
  if (!locate(path, loc)) return 0;
  if (loc.isRoot) return fail(ERROR_ACCESS_DENIED);
  if (!loc.exists) return fail(ERROR_FILE_NOT_FOUND);
  // On the host, unlink depends on the rights of the folder and not of the file, so a read-only
  // file has to be refused here.
  if (!S_ISREG(loc.st.st_mode) || readOnly(loc.st)) return fail(ERROR_ACCESS_DENIED);
  if (handles_.isOpen(identityOf(loc.st))) return fail(ERROR_SHARING_VIOLATION);
  if (::unlinkat(loc.dir.get(), loc.hostName.c_str(), 0) != 0) return fail(deviceError(errno));
  return 1;
}

BOOL FileSystem::createDirectory(std::u16string_view path) {
  Location loc;
  if (!locate(path, loc)) return 0;
  // A link or device of that name also counts as existing, although the device does not list it.
  if (loc.isRoot || loc.exists) return fail(ERROR_ALREADY_EXISTS);
  if (::mkdirat(loc.dir.get(), loc.newName.c_str(), 0777) != 0) return fail(deviceError(errno));
  return 1;
}

BOOL FileSystem::removeDirectory(std::u16string_view path) {
  Location loc;
  if (!locate(path, loc)) return 0;
  if (loc.isRoot) return fail(ERROR_ACCESS_DENIED);
  if (!loc.exists) return fail(ERROR_FILE_NOT_FOUND);
  if (!usable(loc.st)) return fail(ERROR_ACCESS_DENIED);
  if (!S_ISDIR(loc.st.st_mode)) return fail(ERROR_DIRECTORY);
  if (::unlinkat(loc.dir.get(), loc.hostName.c_str(), AT_REMOVEDIR) != 0) {
    // For this call EEXIST means that the folder still has entries, not that a name is taken. Host
    // entries the device does not list count too, so a folder that looks empty there can be
    // refused.
    return fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : deviceError(errno));
  }
  return 1;
}

DWORD FileSystem::getFileAttributes(std::u16string_view path) {
  Location loc;
  if (!locate(path, loc)) return INVALID_FILE_ATTRIBUTES;
  if (loc.isRoot) {
    // Mounted folders carry the temporary bit on the device.
    return FILE_ATTRIBUTE_DIRECTORY | (loc.isCard ? FILE_ATTRIBUTE_TEMPORARY : 0);
  }
  if (!loc.exists) {
    setLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (!usable(loc.st)) {
    setLastError(ERROR_ACCESS_DENIED);
    return INVALID_FILE_ATTRIBUTES;
  }
  // The host spelling is used because attributesOf reads the hidden attribute from a leading dot.
  auto name = utf8ToUtf16Strict(loc.hostName);
  return attributesOf(loc.st, name ? *name : u"");
}

// ---- find ----------------------------------------------------------------------

HANDLE FileSystem::findFirstFile(std::u16string_view pattern, FindData* data) {
  ParsedPath parsed = parseDevicePath(pattern, true);
  // "\temp\" asks for the entries of no name at all; it matches nothing.
  if (parsed.error || parsed.names.empty() || parsed.trailingSeparator) {
    setLastError(parsed.error ? parsed.error : ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  Location dir;
  // Opens every folder but the last name, which is the pattern; wildcards were allowed there
  // alone.
  if (!walk(parsed.names, parsed.names.size() - 1, dir)) return INVALID_HANDLE_VALUE;
  const std::u16string& match = parsed.names.back();

  auto search = std::make_unique<Search>();
  for (const Entry& e : list(dir.dir.get(), dir.atDeviceRoot)) {
    if (!matchPattern(match, e.name)) continue;
    struct stat st;
    // An entry deleted since it was listed is skipped, and so are links and devices.
    if (::fstatat(dir.dir.get(), e.hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !usable(st)) continue;
    search->results.push_back(findDataOf(st, e.name, attributesOf(st, e.name)));
  }
  // The card is not an entry of the root folder, so it is added by hand; list has left out a host
  // folder of the same name, so it appears once. Adding it at the end breaks the order, hence the
  // sort.
  if (dir.atDeviceRoot && card_.valid() && matchPattern(match, kStorageCard)) {
    struct stat st;
    ::fstat(card_.get(), &st);
    search->results.push_back(
        findDataOf(st, kStorageCard, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY));
    std::sort(search->results.begin(), search->results.end(), [](const FindData& a, const FindData& b) {
      return foldName(a.cFileName) < foldName(b.cFileName);
    });
  }
  if (search->results.empty()) {
    setLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (data) *data = search->results[0];
  // The first result goes out with this call, so findNextFile starts at index 1. A search with one
  // match reports ERROR_NO_MORE_FILES on the first findNextFile.
  search->next = 1;

  // The lock is needed only from here on: until it is stored in the table, the search is known to
  // this call alone.
  std::lock_guard lock(searchMutex_);
  size_t i = 0;
  while (i < searches_.size() && searches_[i]) ++i;
  if (i == searches_.size()) searches_.emplace_back();
  searches_[i] = std::move(search);
  setLastError(ERROR_SUCCESS);
  // Slot 0 becomes handle 1, so 0 is not a search handle. These numbers index searches_ and are
  // separate from the file handles, so they are closed with findClose and not closeHandle.
  return HANDLE(i + 1);
}

BOOL FileSystem::findNextFile(HANDLE h, FindData* data) {
  // Held for the whole call, so two threads using one handle get different results and neither
  // sees the search closed midway.
  std::lock_guard lock(searchMutex_);
  if (h == 0 || h > searches_.size() || !searches_[h - 1]) return fail(ERROR_INVALID_HANDLE);
  Search& s = *searches_[h - 1];
  // Reaching the end does not close the search; its slot stays taken until findClose.
  if (s.next >= s.results.size()) return fail(ERROR_NO_MORE_FILES);
  if (data) *data = s.results[s.next];
  ++s.next;
  return 1;
}

BOOL FileSystem::findClose(HANDLE h) {
  std::lock_guard lock(searchMutex_);
  if (h == 0 || h > searches_.size() || !searches_[h - 1]) return fail(ERROR_INVALID_HANDLE);
  // The slot is emptied but not erased, because erasing would shift the later searches and change
  // their handles. Only empty slots at the end are dropped: with 1, 2 and 3 open, closing 2 leaves
  // a gap that the next search takes, and closing 3 after 2 shrinks the table to one.
  searches_[h - 1].reset();
  while (!searches_.empty() && !searches_.back()) searches_.pop_back();
  return 1;
}

}  // namespace platform::fs
