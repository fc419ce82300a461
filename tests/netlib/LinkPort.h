// A link port of the infrared stand-in for one test process: the first of a range
// of free loopback ports, so test runs side by side never share a link.
#pragma once

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include "platform/net/IrdaLinkSpec.h"

namespace nettest {

inline bool portFree(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

// Ranges start from one the process id picks, so processes rarely try the same.
inline uint16_t freeLinkPort() {
  constexpr int kRange = platform::net::kLoopbackDevices;
  constexpr int kRanges = (60000 - 20000) / kRange;
  for (int k = 0; k < kRanges; ++k) {
    uint16_t base = uint16_t(20000 + ((getpid() + k) % kRanges) * kRange);
    bool free = true;
    for (int i = 0; i < kRange && free; ++i) free = portFree(uint16_t(base + i));
    if (free) return base;
  }
  return 0;
}

}  // namespace nettest
