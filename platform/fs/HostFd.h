// Host file descriptors for the file system's own use: an owning wrapper and the
// one way to open a name below a directory. Descriptors never leave platform/fs;
// applets see handles of the handle table.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

namespace platform::fs {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& o) noexcept {
    if (this != &o) reset(std::exchange(o.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Opens `name`, a single name (no slash, not ".."; "." names the directory
// itself), relative to dirFd. Symbolic links are never followed, at the name or
// anywhere else, and the result never lies outside dirFd: openat2 with
// RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS where the kernel has it, otherwise openat
// with O_NOFOLLOW, which for a single name gives the same guarantee. Returns the
// descriptor or -1 with errno set.
int openBeneath(int dirFd, const std::string& name, int flags, mode_t mode = 0);

// Whether openBeneath tries openat2 first (the default; it turns itself off on a
// kernel without it). Tests turn it off to check the fallback.
void setUseOpenat2(bool use);

}  // namespace platform::fs
