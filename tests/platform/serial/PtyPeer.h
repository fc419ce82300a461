// The far end of a port for tests: a pseudo-terminal pair whose terminal side a
// port opens by path, as it opens a serial adapter, while the test holds the other
// side. The terminal's settings read on the test's side are the ones the port set.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace serial_test {

class PtyPeer {
 public:
  PtyPeer() {
    fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::grantpt(fd_);
    ::unlockpt(fd_);
    char name[128] = {};
    ::ptsname_r(fd_, name, sizeof name);
    path_ = name;
    termios t{};
    ::tcgetattr(fd_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd_, TCSANOW, &t);
  }
  ~PtyPeer() { ::close(fd_); }
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }

  void send(const std::string& bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += size_t(n);
    }
  }
  // Exactly n bytes, or fewer when they have not all come within the last guard.
  std::string receive(size_t n) const {
    std::string out;
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (out.size() < n && std::chrono::steady_clock::now() < guard) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) != 1) continue;
      char buf[512];
      ssize_t got = ::read(fd_, buf, std::min(sizeof buf, n - out.size()));
      if (got > 0) out.append(buf, size_t(got));
    }
    return out;
  }
  termios settings() const {
    termios t{};
    ::tcgetattr(fd_, &t);
    return t;
  }

 private:
  int fd_ = -1;
  std::string path_;
};

inline std::string allByteValues() {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(char(i));
  return all;
}

}  // namespace serial_test
