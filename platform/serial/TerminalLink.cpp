// A port on a host terminal: termios for the line, the modem-control ioctls for the
// lines, TIOCGICOUNT for the error and line-change counts. The port looks at the
// counts while it waits rather than blocking in the line-change wait (TIOCMIWAIT),
// which nothing but a signal ends: a close or the runtime's end must end a wait. A pseudo-terminal has no modem lines and
// keeps no counts: its outputs are recorded, its inputs read as off.
#include <errno.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/serial/LineConfig.h"
#include "platform/serial/PortLink.h"

namespace platform::serial {

namespace {

class TerminalLink : public PortLink {
 public:
  explicit TerminalLink(fs::UniqueFd fd) : fd_(std::move(fd)) {}

  int inputFd() override { return fd_.get(); }
  ssize_t readSome(uint8_t* buffer, size_t n) override {
    ssize_t got = ::read(fd_.get(), buffer, n);
    if (got >= 0) return got;
    // A pseudo-terminal whose other side has gone reads EIO: nothing attached.
    return errno == EAGAIN || errno == EINTR || errno == EIO ? 0 : -1;
  }
  int outputFd() override { return fd_.get(); }
  ssize_t writeSome(const uint8_t* bytes, size_t n) override { return ::write(fd_.get(), bytes, n); }
  DWORD outputQueued() override {
    int queued = 0;
    return ::ioctl(fd_.get(), TIOCOUTQ, &queued) == 0 && queued > 0 ? DWORD(queued) : 0;
  }

  bool applyLine(const DCB& dcb, std::vector<std::string>& notes) override {
    termios current{};
    if (::tcgetattr(fd_.get(), &current) != 0) return false;
    LineConfig config = lineConfigFor(dcb, current);
    if (::tcsetattr(fd_.get(), TCSANOW, &config.settings) != 0) return false;
    notes = std::move(config.notes);
    // The output lines follow the block's controls (a handshake is the host's).
    if (dcb.fRtsControl == RTS_CONTROL_ENABLE || dcb.fRtsControl == RTS_CONTROL_DISABLE)
      setOutputLine(dcb.fRtsControl == RTS_CONTROL_ENABLE ? SETRTS : CLRRTS);
    if (dcb.fDtrControl == DTR_CONTROL_ENABLE || dcb.fDtrControl == DTR_CONTROL_DISABLE)
      setOutputLine(dcb.fDtrControl == DTR_CONTROL_ENABLE ? SETDTR : CLRDTR);
    return true;
  }

  bool modemStatus(DWORD& status) override {
    int lines = 0;
    status = 0;
    if (::ioctl(fd_.get(), TIOCMGET, &lines) != 0) return false;
    if (lines & TIOCM_CTS) status |= MS_CTS_ON;
    if (lines & TIOCM_DSR) status |= MS_DSR_ON;
    if (lines & TIOCM_RI) status |= MS_RING_ON;
    if (lines & TIOCM_CD) status |= MS_RLSD_ON;
    return true;
  }

  bool setOutputLine(DWORD escape) override {
    int line = escape == SETRTS || escape == CLRRTS ? TIOCM_RTS : TIOCM_DTR;
    bool on = escape == SETRTS || escape == SETDTR;
    if (::ioctl(fd_.get(), on ? TIOCMBIS : TIOCMBIC, &line) == 0) return true;
    return errno == ENOTTY || errno == EINVAL;  // no modem lines: recorded by the port
  }

  bool setBreak(bool on) override { return ::ioctl(fd_.get(), on ? TIOCSBRK : TIOCCBRK) == 0; }
  bool holdOutput(bool hold) override { return ::tcflow(fd_.get(), hold ? TCOOFF : TCOON) == 0; }

  bool lineCounts(LineCounts& counts) override {
    serial_icounter_struct c{};
    if (::ioctl(fd_.get(), TIOCGICOUNT, &c) != 0) return false;
    counts = {uint64_t(c.frame), uint64_t(c.overrun), uint64_t(c.parity), uint64_t(c.brk), uint64_t(c.buf_overrun),
              uint64_t(c.cts),   uint64_t(c.dsr),     uint64_t(c.rng),    uint64_t(c.dcd)};
    return true;
  }

 private:
  fs::UniqueFd fd_;
};

}  // namespace

DWORD lineErrorBits(const LineCounts& before, const LineCounts& now) {
  DWORD bits = 0;
  if (now.frame != before.frame) bits |= CE_FRAME;
  if (now.overrun != before.overrun) bits |= CE_OVERRUN;
  if (now.parity != before.parity) bits |= CE_RXPARITY;
  if (now.breaks != before.breaks) bits |= CE_BREAK;
  if (now.bufferOverrun != before.bufferOverrun) bits |= CE_RXOVER;
  return bits;
}

DWORD lineChangeBits(const LineCounts& before, const LineCounts& now) {
  DWORD bits = 0;
  if (now.cts != before.cts) bits |= EV_CTS;
  if (now.dsr != before.dsr) bits |= EV_DSR;
  if (now.carrier != before.carrier) bits |= EV_RLSD;
  if (now.ring != before.ring) bits |= EV_RING;
  return bits;
}

std::unique_ptr<PortLink> terminalOn(fs::UniqueFd fd) { return std::make_unique<TerminalLink>(std::move(fd)); }

std::unique_ptr<PortLink> openTerminal(const std::string& path) {
  fs::UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return nullptr;
  if (!::isatty(fd.get())) {
    errno = ENOTTY;
    return nullptr;
  }
  // Not shared: other programs of the host cannot open it while the port is open.
  ::ioctl(fd.get(), TIOCEXCL);
  return terminalOn(std::move(fd));
}

}  // namespace platform::serial
