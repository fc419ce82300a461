/*
 * Plays infrared discovery and service lookup over TCP. A background thread answers one-line
 * questions on the device's own port: WHO gives its id, nonce and name, FIND the port of a
 * published service, or 0. discover and locate are the asking side; they put a question to one
 * peer after another and take the first usable reply. The thread and the callers share the service
 * map, which mutex_ guards; the id, name and nonce are set before the thread starts.
 */
#include "netlib/StandIn.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "netlib/Transfer.h"

namespace netlib {
namespace {

constexpr int kQueryMs = 1000;  // one question and its answer, on a link of this host or a LAN
// The longest question, FIND with a 24-byte service name, has 14 + 1 + 4 + 1 + 8 + 2 + 48 = 78
// characters, well within this.
constexpr size_t kMaxLine = 256;
constexpr char kProtocol[] = "VELMARC-IRDA/1";

std::string hex(const uint8_t* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// An odd length fails, but the empty text gives an empty string, so an empty service name can be
// looked up.
std::optional<std::string> unhex(const std::string& s) {
  if (s.size() % 2) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < s.size(); i += 2) {
    unsigned v;
    if (std::sscanf(s.c_str() + i, "%2x", &v) != 1) return std::nullopt;
    out += char(v);
  }
  return out;
}

// Runs of spaces give no empty words, so an empty field would vanish and shift those after it. It
// also means that the first character of a word may be read without a check.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    size_t j = line.find(' ', i);
    if (j == std::string::npos) j = line.size();
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// A stable id for a device root: FNV-1a of its path, never all zero.
DeviceId idOf(const std::string& root) {
  uint32_t h = 2166136261u;
  for (unsigned char c : root) h = (h ^ c) * 16777619u;
  if (!h) h = 1;
  return {uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24)};
}

sockaddr_in ipv4(in_addr_t host, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = host;
  a.sin_port = htons(port);
  return a;
}

int streamSocket() { return socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// Reads one byte at a time, so nothing past the line's end is consumed. A line may have at most
// 255 characters before its newline; the deadline covers the whole line, not each byte.
bool readLine(int fd, std::string& line, const Deadline& deadline) {
  line.clear();
  char c;
  while (line.size() < kMaxLine) {
    if (!receiveExact(fd, reinterpret_cast<uint8_t*>(&c), 1, deadline)) return false;
    if (c == '\n') return true;
    line += c;
  }
  return false;
}

bool writeLine(int fd, const std::string& line, const Deadline& deadline) {
  std::string l = line + "\n";
  return sendExact(fd, reinterpret_cast<const uint8_t*>(l.data()), l.size(), deadline);
}

}  // namespace

StandIn::StandIn(platform::net::IrdaLink link, const std::string& deviceRoot)
    : link_(std::move(link)), nonce_(std::random_device{}() | uint64_t(std::random_device{}()) << 32) {
  self_.id = idOf(deviceRoot);
  char name[32];
  // Highest byte first, so the name shows the hash as one number: id bytes 78 56 34 12 give
  // VelmarC-12345678.
  std::snprintf(name, sizeof name, "VelmarC-%02X%02X%02X%02X", self_.id[3], self_.id[2], self_.id[1], self_.id[0]);
  self_.name = name;
  if (available()) startAnswering();
}

StandIn::~StandIn() {
  if (answering_.joinable()) {
    // The byte wakes the thread from its endless poll. The join must come before the descriptors
    // are closed, because the thread still uses them.
    char c = 0;
    (void)!write(wake_[1], &c, 1);
    answering_.join();
  }
  for (int fd : {answerFd_, wake_[0], wake_[1]})
    if (fd >= 0) close(fd);
}

std::string StandIn::nonceText() const {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(nonce_));
  return text;
}

in_addr_t StandIn::listenAddress() const {
  return htonl(link_.kind == platform::net::IrdaLink::Kind::peers ? INADDR_ANY : INADDR_LOOPBACK);
}

void StandIn::startAnswering() {
  // Loopback: the first free port of the link's range; peers: the first entry's.
  std::vector<uint16_t> ports;
  if (link_.kind == platform::net::IrdaLink::Kind::loopback) {
    for (int i = 0; i < platform::net::kLoopbackDevices; ++i) ports.push_back(uint16_t(link_.port + i));
  } else if (!link_.peers.empty()) {
    ports.push_back(link_.peers.front().port);
  }
  for (uint16_t port : ports) {
    int fd = streamSocket();
    if (fd < 0) return;
    int on = 1;
    // Lets a restarted device take its port again while old connections linger in TIME_WAIT. A
    // port on which another process listens is still refused, which moves the loop on to the next
    // one.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a = ipv4(listenAddress(), port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 16) == 0) {
      answerFd_ = fd;
      answerPort_ = port;
      break;
    }
    close(fd);
  }
  // Without a port of its own the device can still ask, but nobody finds it.
  if (answerFd_ < 0 || pipe2(wake_, O_CLOEXEC) != 0) return;
  answering_ = std::thread([this] { answerLoop(); });
}

// Serves one connection at a time, with one question each. Reading and answering share a limit of
// 1000 ms, so a silent caller cannot hold up the others for longer.
void StandIn::answerLoop() {
  for (;;) {
    pollfd p[2] = {{answerFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) continue;
    if (p[1].revents) return;
    // The caller may be gone between poll and accept; as the listener is non-blocking, this then
    // fails instead of hanging the thread.
    int fd = accept4(answerFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) continue;
    Deadline deadline(kQueryMs);
    std::string question;
    if (readLine(fd, question, deadline)) writeLine(fd, answer(question), deadline);
    close(fd);
  }
}

std::string StandIn::answer(const std::string& question) {
  std::vector<std::string> w = words(question);
  if (w.size() >= 2 && w[0] == kProtocol && w[1] == "WHO") {
    return std::string(kProtocol) + " DEVICE " + hex(self_.id.data(), 4) + " " + nonceText() + " " +
           hex(reinterpret_cast<const uint8_t*>(self_.name.data()), self_.name.size());
  }
  // Port 0 means not found. It is also the reply to a question for another device's id or one that
  // makes no sense.
  uint16_t port = 0;
  if (w.size() == 4 && w[0] == kProtocol && w[1] == "FIND" && w[2] == hex(self_.id.data(), 4)) {
    if (std::optional<std::string> service = w[3][0] == 's' ? unhex(w[3].substr(1)) : std::nullopt) {
      std::lock_guard lock(mutex_);
      auto it = services_.find(*service);
      if (it != services_.end()) port = it->second;
    }
  }
  return std::string(kProtocol) + " PORT " + std::to_string(port);
}

std::vector<StandIn::Peer> StandIn::peers() {
  std::vector<Peer> out;
  if (link_.kind == platform::net::IrdaLink::Kind::loopback) {
    for (int i = 0; i < platform::net::kLoopbackDevices; ++i) {
      uint16_t port = uint16_t(link_.port + i);
      // The device's own port is marked so that it does not ask itself. Configured peers carry no
      // such mark; discover knows itself among them by the nonce.
      out.push_back({ipv4(htonl(INADDR_LOOPBACK), port), port == answerPort_});
    }
    return out;
  }
  for (const platform::net::IrdaPeer& p : link_.peers) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(p.host.c_str(), nullptr, &hints, &found) != 0 || !found) continue;
    sockaddr_in a = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
    a.sin_port = htons(p.port);
    freeaddrinfo(found);
    out.push_back({a, false});
  }
  return out;
}

// Connecting, asking and reading the reply share one limit of 1000 ms. No value means that the
// peer gave no complete line in time.
std::optional<std::string> StandIn::ask(const sockaddr_in& peer, const std::string& question) {
  int fd = streamSocket();
  if (fd < 0) return std::nullopt;
  Deadline deadline(kQueryMs);
  std::optional<std::string> reply;
  int rc = connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
  int error = 0;
  socklen_t len = sizeof error;
  bool connected = rc == 0 || (errno == EINPROGRESS && waitFor(fd, Readiness::write, deadline) &&
                               getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0);
  std::string line;
  if (connected && writeLine(fd, std::string(kProtocol) + " " + question, deadline) && readLine(fd, line, deadline))
    reply = line;
  close(fd);
  return reply;
}

// Peers are asked in the link's order and the first good answer wins, so with several devices
// present the earliest is found each time. A garbled reply is passed over like a missing one.
std::optional<Device> StandIn::discover() {
  if (!available()) return std::nullopt;
  for (const Peer& peer : peers()) {
    if (peer.self) continue;
    std::optional<std::string> reply = ask(peer.address, "WHO");
    if (!reply) continue;
    std::vector<std::string> w = words(*reply);
    // Further words after the fifth are accepted and ignored.
    if (w.size() < 5 || w[0] != kProtocol || w[1] != "DEVICE") continue;
    if (w[3] == nonceText()) continue;  // ourselves, through a peer address of our own
    std::optional<std::string> id = unhex(w[2]), name = unhex(w[4]);
    if (!id || id->size() != 4 || !name) continue;
    Device d;
    for (int i = 0; i < 4; ++i) d.id[i] = uint8_t((*id)[i]);
    d.name = name->substr(0, 21);
    return d;
  }
  return std::nullopt;
}

bool StandIn::publish(const std::string& service, uint16_t port) {
  std::lock_guard lock(mutex_);
  // emplace leaves an existing entry alone, so the first holder of a name keeps it and the second
  // gets false.
  return services_.emplace(service, port).second;
}

void StandIn::withdraw(const std::string& service) {
  std::lock_guard lock(mutex_);
  services_.erase(service);
}

bool StandIn::published(const std::string& service) {
  std::lock_guard lock(mutex_);
  return services_.count(service) != 0;
}

std::optional<sockaddr_in> StandIn::locate(const DeviceId& id, const std::string& service) {
  if (!available()) return std::nullopt;
  // Own services come straight from the map. Ids depend on the device root's path alone, so
  // another host may have the same id; a miss therefore goes on to the peers.
  if (id == self_.id) {
    std::lock_guard lock(mutex_);
    auto it = services_.find(service);
    if (it != services_.end()) return ipv4(htonl(INADDR_LOOPBACK), it->second);
  }
  // "s" keeps an empty service name a word of its own.
  std::string question = "FIND " + hex(id.data(), 4) + " s" + hex(reinterpret_cast<const uint8_t*>(service.data()), service.size());
  for (const Peer& peer : peers()) {
    if (peer.self) continue;
    std::optional<std::string> reply = ask(peer.address, question);
    if (!reply) continue;
    std::vector<std::string> w = words(*reply);
    unsigned port = 0;
    if (w.size() == 3 && w[0] == kProtocol && w[1] == "PORT" && std::sscanf(w[2].c_str(), "%u", &port) == 1 &&
        port > 0 && port < 65536) {
      // The reply names only a port; the host is the one that was asked.
      sockaddr_in a = peer.address;
      a.sin_port = htons(uint16_t(port));
      return a;
    }
  }
  return std::nullopt;
}

}  // namespace netlib
