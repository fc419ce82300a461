#include "platform/fs/HostFd.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace platform::fs {

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

namespace {

// Cleared once the kernel says it has no openat2.
std::atomic<bool> haveOpenat2{true};

}  // namespace

void setUseOpenat2(bool use) { haveOpenat2.store(use); }

int openBeneath(int dirFd, const std::string& name, int flags, mode_t mode) {
  if (name.empty() || name == ".." || name.find('/') != std::string::npos) {
    errno = EINVAL;
    return -1;
  }
  flags |= O_NOFOLLOW | O_CLOEXEC;
  if (haveOpenat2.load(std::memory_order_relaxed)) {
    open_how how{};
    how.flags = uint64_t(flags);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd = ::syscall(SYS_openat2, dirFd, name.c_str(), &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return int(fd);
    // ENOSYS: an old kernel; EPERM: a seccomp filter that refuses the call.
    haveOpenat2.store(false, std::memory_order_relaxed);
  }
  return ::openat(dirFd, name.c_str(), flags, mode);
}

}  // namespace platform::fs
