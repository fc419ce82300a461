/*
 * Ties port names such as COM1: to pseudo-terminals, sockets and serial devices of the host and
 * runs the device's comm calls on them. map must come first: it records a Mapping and sets up what
 * has to exist before an open. createFile then looks the name up, connect makes a link for it, and
 * a Port on that link goes into the file handle table inside a PortObject. Later calls get from
 * the handle back to the Port. Open ports share one abort signal and point into their Mapping, so
 * mappings must outlive them.
 */
#include "platform/serial/CommPorts.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <set>

#include "platform/fs/FileConstants.h"
#include "platform/fs/HostErrors.h"

namespace platform::serial {

namespace {

// Identities of ports in the file handle table: a device number no host file has.
constexpr uint64_t kPortDevice = 0xC0AA'0000'0000'0000ull;

// The cast matters: toupper is undefined for the negative values that a plain char can hold.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// An open port in the file handle table. Dropping it (the last CloseHandle) closes
// the port, which ends its waits; a wait in progress keeps the port itself alive
// until it has returned.
class PortObject : public fs::OpenObject {
 public:
  // told is borrowed from the Mapping and not owned, so notes already said stay said when the port
  // is closed and opened again.
  PortObject(std::shared_ptr<Port> port, fs::ObjectIdentity identity, DWORD access, std::string name,
             std::set<std::string>* told)
      : OpenObject(identity, access, 0), port_(std::move(port)), name_(std::move(name)), told_(told) {}
  ~PortObject() override { port_->close(); }
  BOOL read(void* buffer, DWORD count, DWORD* done) override { return port_->read(buffer, count, done); }
  BOOL write(const void* buffer, DWORD count, DWORD* done) override { return port_->write(buffer, count, done); }
  BOOL flush() override { return 1; }
  const std::shared_ptr<Port>& port() const { return port_; }
  const std::string& name() const { return name_; }
  std::set<std::string>& told() const { return *told_; }

 private:
  std::shared_ptr<Port> port_;
  std::string name_;
  std::set<std::string>* told_;  // the notes said for its name (the mapping's)
};

// Returns a list the caller must release with freeaddrinfo, or null. AF_UNSPEC asks for both IPv4
// and IPv6 addresses, so callers try the entries in turn.
addrinfo* resolve(const std::string& host, uint16_t port, bool passive) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  if (passive) hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return nullptr;
  return found;
}

}  // namespace

// Held by unique_ptr, so its address stays the same while the list grows; open ports keep a
// pointer to its told set.
struct CommPorts::Mapping {
  std::string name;  // upper case
  PortTarget target;
  uint64_t id = 0;
  fs::UniqueFd master;  // pty: the runtime's side
  fs::UniqueFd slave;   // pty: held open, so the runtime's side never hangs up
  std::string ptyPath;
  fs::UniqueFd listener;
  uint16_t boundPort = 0;
  mutable std::set<std::string> told;  // notes said already
};

CommPorts::CommPorts(fs::HandleTable& handles) : handles_(handles), abort_(std::make_shared<AbortSignal>()) {}
CommPorts::~CommPorts() = default;

// Names are stored in upper case and the search folds its argument, so com1: finds COM1:.
const CommPorts::Mapping* CommPorts::find(std::string_view name) const {
  const std::string key = upper(name);
  for (const auto& m : mappings_)
    if (m->name == key) return m.get();
  return nullptr;
}

// The mapping joins the list only at the end, so each refusal on the way destroys it and closes
// the descriptors it had opened. why and announce may be null.
bool CommPorts::map(std::string_view name, const PortTarget& target, std::string* why, std::string* announce) {
  auto refuse = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (!validPortName(name)) return refuse("expected a port name like COM1:, got \"" + std::string(name) + "\"");
  if (find(name)) return refuse(std::string(name) + " is mapped twice");
  auto m = std::make_unique<Mapping>();
  m->name = upper(name);
  m->target = target;
  // Ids start at 1 and differ because mappings are only appended. The id is part of the port's
  // identity in the handle table.
  m->id = mappings_.size() + 1;
  switch (target.kind) {
    case PortTarget::Kind::pty: {
      // O_NOCTTY keeps this terminal from becoming the process's controlling terminal.
      m->master.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
      if (!m->master.valid() || ::grantpt(m->master.get()) != 0 || ::unlockpt(m->master.get()) != 0)
        return refuse(std::string("cannot make a pseudo-terminal: ") + std::strerror(errno));
      char path[128];
      if (::ptsname_r(m->master.get(), path, sizeof path) != 0) return refuse("cannot name the pseudo-terminal");
      m->ptyPath = path;
      m->slave.reset(::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
      termios raw{};
      // Raw from the start: the terminal side must not echo what the port sends.
      if (m->slave.valid() && ::tcgetattr(m->slave.get(), &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(m->slave.get(), TCSANOW, &raw);
      }
      if (announce) *announce = m->name + " is the pseudo-terminal " + m->ptyPath;
      break;
    }
    case PortTarget::Kind::listen: {
      addrinfo* found = resolve(target.host, target.port, true);
      if (!found) return refuse("cannot resolve " + target.host);
      int err = 0;
      // Stops at the first address that can be bound and listened on; a socket that fails is
      // closed at the end of its round.
      for (addrinfo* a = found; a && !m->listener.valid(); a = a->ai_next) {
        fs::UniqueFd s(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        int one = 1;
        // Lets the port be bound again soon after an earlier run, while old connections are still
        // in TIME_WAIT.
        if (s.valid()) ::setsockopt(s.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (s.valid() && ::bind(s.get(), a->ai_addr, a->ai_addrlen) == 0 && ::listen(s.get(), 1) == 0)
          m->listener = std::move(s);
        else err = errno;
      }
      ::freeaddrinfo(found);
      if (!m->listener.valid())
        return refuse("cannot listen on " + target.host + ":" + std::to_string(target.port) + ": " + std::strerror(err));
      // With a target port of 0 the system picks a free one, so the real number has to be read
      // back from the socket.
      sockaddr_storage bound{};
      socklen_t len = sizeof bound;
      ::getsockname(m->listener.get(), reinterpret_cast<sockaddr*>(&bound), &len);
      // The family decides which structure holds the port, and ntohs turns it from network to host
      // order.
      m->boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                        : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
      if (announce) *announce = m->name + " listens on " + target.host + ":" + std::to_string(m->boundPort);
      break;
    }
    case PortTarget::Kind::device:
      // Opened when the applet opens the port; one plugged in later works then.
      if (announce && ::access(target.path.c_str(), F_OK) != 0)
        *announce = m->name + " is " + target.path + ", which is not there now";
      break;
    case PortTarget::Kind::tcp:
      break;  // connected when the port opens
  }
  mappings_.push_back(std::move(m));
  return true;
}

std::string CommPorts::ptyPath(std::string_view name) const {
  const Mapping* m = find(name);
  return m ? m->ptyPath : std::string();
}

// 0 stands both for an unknown name and for a mapping that doesn't listen.
uint16_t CommPorts::listenPort(std::string_view name) const {
  const Mapping* m = find(name);
  return m ? m->boundPort : 0;
}

// Gives each open its own link, or null with the cause in errno, which createFile turns into the
// last error.
std::unique_ptr<PortLink> CommPorts::connect(const Mapping& m) {
  switch (m.target.kind) {
    case PortTarget::Kind::device:
      return openTerminal(m.target.path);
    case PortTarget::Kind::pty: {
      // The link gets a duplicate, so closing the port leaves the mapping's master open and the
      // same terminal path serves the next open.
      fs::UniqueFd fd(::fcntl(m.master.get(), F_DUPFD_CLOEXEC, 0));
      return fd.valid() ? terminalOn(std::move(fd)) : nullptr;
    }
    case PortTarget::Kind::listen: {
      // Duplicated for the same reason: the listener stays bound to its port between opens.
      fs::UniqueFd fd(::fcntl(m.listener.get(), F_DUPFD_CLOEXEC, 0));
      return fd.valid() ? listenerOn(std::move(fd)) : nullptr;
    }
    case PortTarget::Kind::tcp: {
      addrinfo* found = resolve(m.target.host, m.target.port, false);
      if (!found) {
        // getaddrinfo reports failure through its return value, so errno is set here for
        // createFile to read as ERROR_FILE_NOT_FOUND.
        errno = ENOENT;
        return nullptr;
      }
      fs::UniqueFd s;
      for (addrinfo* a = found; a && !s.valid(); a = a->ai_next) {
        // Made blocking on purpose: connect waits for the outcome, where a non-blocking socket
        // would return EINPROGRESS and be taken for a failure. O_NONBLOCK is added once connected,
        // so opening such a port can take a while.
        fs::UniqueFd c(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
        if (c.valid() && ::connect(c.get(), a->ai_addr, a->ai_addrlen) == 0) s = std::move(c);
      }
      ::freeaddrinfo(found);
      if (!s.valid()) return nullptr;
      ::fcntl(s.get(), F_SETFL, ::fcntl(s.get(), F_GETFL) | O_NONBLOCK);
      return streamOn(std::move(s));
    }
  }
  return nullptr;
}

HANDLE CommPorts::createFile(std::u16string_view name, DWORD access, DWORD, DWORD disposition) {
  std::string narrow;
  for (char16_t c : name) {
    if (c > 0x7F) {
      // The name is emptied, not just cut: COM1: followed by a non-ASCII character would otherwise
      // open COM1:.
      narrow.clear();
      break;
    }
    narrow.push_back(char(c));
  }
  const Mapping* m = find(narrow);
  if (!m) {
    fs::setLastError(ERROR_FILE_NOT_FOUND);
    return fs::INVALID_HANDLE_VALUE;
  }
  // Ports come from map and can't be created by an open, so other dispositions are refused. An
  // unknown name is reported first.
  if (disposition != fs::OPEN_EXISTING) {
    fs::setLastError(ERROR_INVALID_PARAMETER);
    return fs::INVALID_HANDLE_VALUE;
  }
  const fs::ObjectIdentity identity{kPortDevice, m->id};
  // Tested before connecting, so a second open of a port in use makes no connection only to drop
  // it.
  if (handles_.isOpen(identity)) {
    fs::setLastError(ERROR_ACCESS_DENIED);
    return fs::INVALID_HANDLE_VALUE;
  }
  std::unique_ptr<PortLink> link = connect(*m);
  if (!link) {
    fs::setLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : fs::deviceError(errno));
    return fs::INVALID_HANDLE_VALUE;
  }
  // The same signal goes to each port, so one abortAll reaches them all.
  auto port = std::make_shared<Port>(std::move(link), abort_);
  HANDLE h = handles_.insert(std::make_unique<PortObject>(port, identity, access, m->name, &m->told));
  if (!h) {
    // Another thread can open the port between the isOpen test and this insert. The table then
    // refuses with a sharing violation, and the caller gets the same code as from the earlier
    // test.
    if (fs::lastError() == fs::ERROR_SHARING_VIOLATION) fs::setLastError(ERROR_ACCESS_DENIED);
    return fs::INVALID_HANDLE_VALUE;
  }
  return h;
}

std::shared_ptr<Port> CommPorts::port(HANDLE h) {
  std::shared_ptr<fs::OpenObject> object = handles_.get(h);
  // A dynamic_cast of null is null, so an unknown handle and a handle of some other object, such
  // as a file, both end as ERROR_INVALID_HANDLE.
  auto* p = dynamic_cast<PortObject*>(object.get());
  if (!p) {
    fs::setLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return p->port();
}

void CommPorts::abortAll() { abort_->raise(); }

// Each comm call: the port of the handle, then the port's own operation.
#define VELMARC_ON_PORT(h, call)  \
  std::shared_ptr<Port> p = port(h); \
  return p ? p->call : 0

// The macro declares p and returns, so it has to be the whole body of a method. p keeps the port
// alive during the call, even when another thread closes the handle meanwhile.
BOOL CommPorts::GetCommState(HANDLE h, DCB* dcb) { VELMARC_ON_PORT(h, getState(*dcb)); }
// Written out without the macro because it needs the PortObject's name and told set besides the
// port.
BOOL CommPorts::SetCommState(HANDLE h, const DCB* dcb) {
  std::shared_ptr<fs::OpenObject> object = handles_.get(h);
  auto* p = dynamic_cast<PortObject*>(object.get());
  if (!p) {
    fs::setLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!p->port()->setState(*dcb)) return 0;
  // Guards the told sets, and stays held while onNote runs.
  std::lock_guard lock(notesMutex_);
  // Notes are read only after the new state was accepted. insert tells whether a note is new, so
  // each is said once per mapping; without an onNote it still counts as said.
  for (const std::string& note : p->port()->notes())
    if (p->told().insert(note).second && onNote) onNote(p->name() + " " + note);
  return 1;
}
BOOL CommPorts::SetupComm(HANDLE h, DWORD in, DWORD out) { VELMARC_ON_PORT(h, setupComm(in, out)); }
BOOL CommPorts::GetCommTimeouts(HANDLE h, COMMTIMEOUTS* t) { VELMARC_ON_PORT(h, getTimeouts(*t)); }
BOOL CommPorts::SetCommTimeouts(HANDLE h, const COMMTIMEOUTS* t) { VELMARC_ON_PORT(h, setTimeouts(*t)); }
BOOL CommPorts::SetCommMask(HANDLE h, DWORD mask) { VELMARC_ON_PORT(h, setMask(mask)); }
BOOL CommPorts::GetCommMask(HANDLE h, DWORD* mask) { VELMARC_ON_PORT(h, getMask(*mask)); }
BOOL CommPorts::WaitCommEvent(HANDLE h, DWORD* events) { VELMARC_ON_PORT(h, waitEvent(*events)); }
BOOL CommPorts::EscapeCommFunction(HANDLE h, DWORD function) { VELMARC_ON_PORT(h, escape(function)); }
BOOL CommPorts::SetCommBreak(HANDLE h) { VELMARC_ON_PORT(h, setBreak()); }
BOOL CommPorts::ClearCommBreak(HANDLE h) { VELMARC_ON_PORT(h, clearBreak()); }
// Passes both pointers on as they are, where calls such as GetCommMask dereference theirs first.
BOOL CommPorts::ClearCommError(HANDLE h, DWORD* errors, COMSTAT* status) {
  VELMARC_ON_PORT(h, clearError(errors, status));
}
BOOL CommPorts::GetCommModemStatus(HANDLE h, DWORD* status) { VELMARC_ON_PORT(h, modemStatus(*status)); }

#undef VELMARC_ON_PORT

}  // namespace platform::serial
