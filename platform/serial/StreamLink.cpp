// A port on a TCP byte stream: the line settings are only recorded (a stream has no
// speed or parity), the modem lines read as off and breaks do nothing on the wire.
// A listening port takes the first peer that calls and, when that peer leaves,
// the next one.
#include <errno.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include "platform/serial/PortLink.h"

namespace platform::serial {

namespace {

class StreamLink : public PortLink {
 public:
  StreamLink(fs::UniqueFd peer, fs::UniqueFd listener) : peer_(std::move(peer)), listener_(std::move(listener)) {
    if (peer_.valid()) prepare(peer_.get());
  }

  int inputFd() override { return peer_.valid() ? peer_.get() : listener_.get(); }
  ssize_t readSome(uint8_t* buffer, size_t n) override {
    if (!peer_.valid()) {
      if (listener_.valid()) {
        int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
          peer_.reset(fd);
          prepare(fd);
        }
      }
      return 0;
    }
    ssize_t got = ::recv(peer_.get(), buffer, n, 0);
    if (got > 0) return got;
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    // The peer has gone: a listener waits for the next one; a connection stays silent.
    peer_.reset();
    return 0;
  }
  int outputFd() override { return peer_.get(); }
  ssize_t writeSome(const uint8_t* bytes, size_t n) override {
    // A peer that has gone must not end the process with SIGPIPE.
    return ::send(peer_.get(), bytes, n, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  DWORD outputQueued() override {
    int queued = 0;
    return peer_.valid() && ::ioctl(peer_.get(), TIOCOUTQ, &queued) == 0 && queued > 0 ? DWORD(queued) : 0;
  }

  bool applyLine(const DCB&, std::vector<std::string>&) override { return true; }
  bool modemStatus(DWORD& status) override {
    status = 0;
    return true;
  }
  bool setOutputLine(DWORD) override { return true; }
  bool setBreak(bool) override { return true; }
  bool holdOutput(bool) override { return true; }
  bool lineCounts(LineCounts&) override { return false; }

 private:
  static void prepare(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // bytes go out as written, like a line
  }

  fs::UniqueFd peer_;
  fs::UniqueFd listener_;
};

}  // namespace

std::unique_ptr<PortLink> streamOn(fs::UniqueFd connected) {
  return std::make_unique<StreamLink>(std::move(connected), fs::UniqueFd());
}
std::unique_ptr<PortLink> listenerOn(fs::UniqueFd listening) {
  return std::make_unique<StreamLink>(fs::UniqueFd(), std::move(listening));
}

}  // namespace platform::serial
