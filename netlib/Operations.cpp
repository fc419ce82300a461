/*
 * Carries out the applet's socket calls on TCP streams. runOperation picks a function by id from
 * kOperations; the function reads its arguments from the Call, finds its Socket by handle, and
 * reports success through setResult and data through stores into the machine's memory. A socket
 * begins as a bare table entry: bind only records a name, while listen, connect and accept give it
 * a host descriptor. The StandIn turns service names and device ids into TCP addresses. The calls
 * block the calling thread while they wait.
 */
#include "netlib/Operations.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "netlib/Transfer.h"
#include "platform/text/AnsiCodePage.h"

namespace netlib {
namespace {

constexpr int32_t kNone = -1;
constexpr size_t kServiceBytes = 24;      // the address's 25-byte field, with its zero
constexpr size_t kMaxTransfer = 16 << 20;  // bytes one receive may ask for
constexpr auto kDiscoveryPause = std::chrono::milliseconds(1000);

using Op = void (*)(Library&, Call&);

Socket* find(Library& l, int32_t handle) { return l.sockets.find(SocketHandle::fromValue(uint32_t(handle))); }

// The stream of a connected (or accepted) socket; -1 for anything else.
int streamOf(Library& l, int32_t handle) {
  // A listener has a descriptor too, but it carries no bytes, so it counts as having no stream.
  Socket* s = find(l, handle);
  return s && !s->listening ? s->fd : -1;
}

// One byte per code unit, so the count is the string's length.
std::string toMultibyte(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out.push_back(char(platform::text::wideCharToAnsi(c)));
  return out;
}

// The text ends at the first zero byte, or after n bytes when there is none: 41 42 00 43 gives
// "AB".
std::u16string fromMultibyte(const uint8_t* bytes, size_t n) {
  size_t end = 0;
  while (end < n && bytes[end]) ++end;
  return platform::text::ansiToWide(std::string_view(reinterpret_cast<const char*>(bytes), end));
}

// A service name the address can hold.
bool serviceName(const Call& c, uint32_t arg, std::string& out) {
  out = toMultibyte(c.text(arg));
  return out.size() <= kServiceBytes;
}

// Gives kNone when the table has no handle to give. Socket does not close its descriptor by
// itself, so the caller must then close it, as sockaccept does.
int32_t insert(Library& l, Socket s) {
  SocketHandle h = l.sockets.insert(std::move(s));
  return h ? int32_t(h.value()) : kNone;
}

// The name is withdrawn before the listener closes, so that peers are not sent to a port that is
// already gone.
void closeSocket(Library& l, Socket& s) {
  if (s.listening && l.standIn) l.standIn->withdraw(s.service);
  if (s.fd >= 0) close(s.fd);
  s.fd = -1;
}

// A non-blocking connect normally reports EINPROGRESS. The descriptor turns writable when the
// attempt ends, whether it worked or not, so SO_ERROR has to be read to tell the two apart.
bool connectStream(int fd, const sockaddr_in& to, const Deadline& deadline) {
  if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return true;
  if (errno != EINPROGRESS || !waitFor(fd, Readiness::write, deadline)) return false;
  int error = 0;
  socklen_t len = sizeof error;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

// Makes only the table entry; the host socket comes with listen or connect. On failure the
// applet's cell gets -1.
void sockcreate(Library& l, Call& c) {
  int32_t handle = l.standIn && l.standIn->available() ? insert(l, Socket{}) : kNone;
  c.storeInt(uint32_t(c.integer(0)), handle);
  c.setResult(handle != kNone);
}

// Only the handle -1 fails. An unknown handle still reports success, so closing a socket twice
// gives 1 both times. The entry is removed last because s points into the table.
void sockclose(Library& l, Call& c) {
  int32_t handle = c.integer(0);
  if (handle == kNone) return c.setResult(false);
  if (Socket* s = find(l, handle)) {
    closeSocket(l, *s);
    l.sockets.remove(SocketHandle::fromValue(uint32_t(handle)));
  }
  c.setResult(true);
}

void sockaccept(Library& l, Call& c) {
  Socket* s = find(l, c.integer(0));
  if (!s || !s->listening) return c.setResult(false);
  Deadline deadline(c.integer(2));
  // Tried before any waiting, so a connection already in the queue is taken at once.
  int fd = accept4(s->fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0 && waitFor(s->fd, Readiness::read, deadline))
    fd = accept4(s->fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return c.setResult(false);
  Socket accepted;
  accepted.fd = fd;
  int32_t handle = insert(l, std::move(accepted));
  if (handle == kNone) {
    close(fd);
    return c.setResult(false);
  }
  c.storeInt(uint32_t(c.integer(1)), handle);
  c.setResult(true);
}

// The name is not reserved here, since published knows only the names of listening sockets. Two
// sockets can bind the same name; the second one to listen then fails in publish.
void sockbind(Library& l, Call& c) {
  Socket* s = find(l, c.integer(0));
  std::string service;
  if (!s || s->bound || s->fd >= 0 || !serviceName(c, 1, service) || l.standIn->published(service))
    return c.setResult(false);
  s->bound = true;
  s->service = std::move(service);
  c.setResult(true);
}

// The port is left 0, so the system picks a free one; getsockname reads it back and publish ties
// the service name to it. Publishing comes last, so an earlier failure leaves no name behind, and
// the socket stays bound and may try again.
void socklisten(Library& l, Call& c) {
  Socket* s = find(l, c.integer(0));
  if (!s || !s->bound || s->fd >= 0) return c.setResult(false);
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = l.standIn->listenAddress();
  socklen_t len = sizeof a;
  bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 1) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0 &&
            l.standIn->publish(s->service, ntohs(a.sin_port));
  if (!ok) {
    if (fd >= 0) close(fd);
    return c.setResult(false);
  }
  s->fd = fd;
  s->listening = true;
  c.setResult(true);
}

// The id lies in four consecutive cells, one byte in the low 8 bits of each; sockdiscover stores
// it in the same form.
bool loadId(const Call& c, uint32_t address, DeviceId& id) {
  for (uint32_t i = 0; i < 4; ++i) {
    int32_t v;
    if (!c.loadInt(address + i, v)) return false;
    id[i] = uint8_t(v);
  }
  return true;
}

void sockconnect(Library& l, Call& c) {
  Socket* s = find(l, c.integer(0));
  std::string service;
  DeviceId id;
  if (!s || s->fd >= 0 || !serviceName(c, 1, service) || !loadId(c, uint32_t(c.integer(2)), id))
    return c.setResult(false);
  // The clock starts before the lookup, so the time locate takes is taken off what the connection
  // may wait.
  Deadline deadline(c.integer(3));
  std::optional<sockaddr_in> to = l.standIn->locate(id, service);
  int fd = to ? socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0) : -1;
  if (fd < 0 || !connectStream(fd, *to, deadline)) {
    if (fd >= 0) close(fd);
    return c.setResult(false);
  }
  s->fd = fd;
  c.setResult(true);
}

// Each attempt that finds nothing is followed by the pause: three of them sleep 3 x 1000 ms on top
// of the time the queries take.
void sockdiscover(Library& l, Call& c) {
  int32_t attempts = c.integer(3);
  if (attempts <= 0 || !find(l, c.integer(0))) return c.setResult(false);
  for (int32_t i = 0; i < attempts; ++i) {
    if (std::optional<Device> d = l.standIn->discover()) {
      c.storeText(uint32_t(c.integer(1)), platform::text::ansiToWide(d->name));
      for (uint32_t k = 0; k < 4; ++k) c.storeInt(uint32_t(c.integer(2)) + k, d->id[k]);
      return c.setResult(true);
    }
    std::this_thread::sleep_for(kDiscoveryPause);
  }
  c.setResult(false);
}

// Sends bytes on the socket of arg0 within the time-out of argument `timeoutArg`.
void sendBytes(Library& l, Call& c, const void* data, size_t n, uint32_t timeoutArg) {
  c.setResult(sendExact(streamOf(l, c.integer(0)), static_cast<const uint8_t*>(data), n, Deadline(c.integer(timeoutArg))));
}

// Receives n bytes (zero where none arrived); false when they did not all come.
bool receiveBytes(Library& l, Call& c, uint8_t* data, size_t n, uint32_t timeoutArg) {
  std::memset(data, 0, n);
  return receiveExact(streamOf(l, c.integer(0)), data, n, Deadline(c.integer(timeoutArg)));
}

// The cell is written even when the receive fails, so only the result tells a received 0 from a
// time-out.
template <size_t N>
void receiveFixed(Library& l, Call& c, void (*store)(const Call&, uint32_t, const uint8_t*)) {
  uint8_t bytes[N];
  bool ok = receiveBytes(l, c, bytes, N, 2);
  store(c, uint32_t(c.integer(1)), bytes);
  c.setResult(ok);
}

void storeLittleEndianInt(const Call& c, uint32_t address, const uint8_t* b) {
  // Bytes 2C 01 00 00 give 300. The casts keep the top byte from being shifted into the sign bit
  // of an int.
  c.storeInt(address, int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24));
}
void storeByte(const Call& c, uint32_t address, const uint8_t* b) { c.storeInt(address, b[0]); }
void storeFloat(const Call& c, uint32_t address, const uint8_t* b) { c.storeFloatBits(address, b); }

void sockrecvint(Library& l, Call& c) { receiveFixed<4>(l, c, storeLittleEndianInt); }
void sockrecvbyte(Library& l, Call& c) { receiveFixed<1>(l, c, storeByte); }
void sockrecvfloat(Library& l, Call& c) { receiveFixed<8>(l, c, storeFloat); }

void socksendint(Library& l, Call& c) {
  uint32_t v = uint32_t(c.integer(1));
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  sendBytes(l, c, b, 4, 2);
}

void socksendbyte(Library& l, Call& c) {
  // Only the low 8 bits travel: 300 is sent as 44.
  uint8_t b = uint8_t(c.integer(1));
  sendBytes(l, c, &b, 1, 2);
}

// The 8 payload bytes go out as they lie in memory, with no reordering. A missing argument sends
// eight zero bytes.
void socksendfloat(Library& l, Call& c) {
  uint8_t b[8] = {};
  if (const VcPayload* p = c.payload(1)) std::memcpy(b, p->bytes, 8);
  sendBytes(l, c, b, 8, 2);
}

// A receive buffer of n bytes; empty (and the operation fails) past what one
// receive may ask for or when memory is short.
std::vector<uint8_t> receiveBuffer(uint64_t n) {
  if (n > kMaxTransfer) return {};
  try {
    return std::vector<uint8_t>(size_t(n));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// n counts UTF-16 units, two bytes each with the low byte first, so kMaxTransfer allows 8388608
// units. The stored text is n units long with its zeros kept, unlike that of sockrecvstr.
void sockrecvwstr(Library& l, Call& c) {
  int32_t n = c.integer(2);
  if (n <= 0) return;  // sets no result
  // Widened to 64 bits before doubling, so a large n cannot wrap round and slip under the limit.
  std::vector<uint8_t> bytes = receiveBuffer(uint64_t(n) * 2);
  if (bytes.empty()) return c.setResult(false);
  bool ok = receiveBytes(l, c, bytes.data(), bytes.size(), 3);
  std::u16string text(size_t(n), u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
  c.storeText(uint32_t(c.integer(1)), text);
  c.setResult(ok);
}

void socksendwstr(Library& l, Call& c) {
  std::u16string text = c.text(1);
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t u : text) {
    bytes.push_back(uint8_t(u));
    bytes.push_back(uint8_t(u >> 8));
  }
  sendBytes(l, c, bytes.data(), bytes.size(), 2);
}

// Waits for all n bytes even when a zero comes earlier; the zero only shortens the stored text.
void sockrecvstr(Library& l, Call& c) {
  int32_t n = c.integer(2);
  if (n <= 0) return;  // sets no result
  std::vector<uint8_t> bytes = receiveBuffer(uint64_t(n));
  if (bytes.empty()) return c.setResult(false);
  bool ok = receiveBytes(l, c, bytes.data(), bytes.size(), 3);
  c.storeText(uint32_t(c.integer(1)), fromMultibyte(bytes.data(), bytes.size()));
  c.setResult(ok);
}

void socksendstr(Library& l, Call& c) {
  std::string bytes = toMultibyte(c.text(1));
  sendBytes(l, c, bytes.data(), bytes.size(), 2);
}

void socksendbytes(Library& l, Call& c) {
  int32_t address = c.integer(1), n = c.integer(2);
  if (address <= 0 || n <= 0) return c.setResult(false);
  std::vector<uint8_t> bytes = receiveBuffer(uint64_t(n));
  if (bytes.empty()) return c.setResult(false);
  // All cells are read before anything is sent, so a cell that cannot be loaded means that no byte
  // leaves.
  for (int32_t i = 0; i < n; ++i) {
    int32_t v;
    if (!c.loadInt(uint32_t(address) + uint32_t(i), v)) return c.setResult(false);
    bytes[size_t(i)] = uint8_t(v);
  }
  sendBytes(l, c, bytes.data(), bytes.size(), 3);
}

void sockrecvbytes(Library& l, Call& c) {
  int32_t address = c.integer(1), n = c.integer(2);
  if (address <= 0 || n <= 0) return c.setResult(false);
  std::vector<uint8_t> bytes = receiveBuffer(uint64_t(n));
  if (bytes.empty()) return c.setResult(false);
  bool ok = receiveBytes(l, c, bytes.data(), bytes.size(), 3);
  // All n cells are overwritten, also after a failed receive; those whose bytes did not arrive
  // become 0.
  for (int32_t i = 0; i < n; ++i) c.storeInt(uint32_t(address) + uint32_t(i), bytes[size_t(i)]);
  c.setResult(ok);
}

// The position is the function id, from 0 for sockcreate to 18 for sockrecvbytes, so the order is
// part of the interface. An entry left out would move the later ids and leave a null pointer at
// the end.
constexpr Op kOperations[kOperationCount] = {
    sockcreate,   sockclose,   sockaccept,    sockbind,      sockconnect,  socklisten,   sockdiscover,
    sockrecvint,  socksendint, sockrecvbyte,  socksendbyte,  sockrecvfloat, socksendfloat, sockrecvwstr,
    socksendwstr, sockrecvstr, socksendstr,   socksendbytes, sockrecvbytes,
};

}  // namespace

// The body runs before the members are destroyed, so closeSocket can still withdraw names from
// standIn.
Library::~Library() {
  sockets.forEach([this](SocketHandle, Socket& s) { closeSocket(*this, s); });
}

void runOperation(Library& library, uint32_t id, Call& call) {
  if (id >= kOperationCount) return;
  // Until LibraryInit there is no runtime to store through and no transport.
  if (!library.standIn) return call.setResult(false);
  kOperations[id](library, call);
}

}  // namespace netlib
