// The library's sockets as the applet holds them: small positive 32-bit handles of
// a table, never host descriptors, so a stale or made-up value fails cleanly.
#pragma once

#include <string>

#include "platform/handles/HandleTable.h"

namespace netlib {

struct Socket {
  int fd = -1;            // the TCP stream or listener, once there is one
  bool bound = false;
  bool listening = false;
  std::string service;    // multibyte service name it is bound to
};

struct SocketKind {
  // No tag bits and a generation: values stay positive and well away from -1.
  static constexpr platform::handles::HandleLayout layout{12, 12, 0, 1024};
};

using SocketTable = platform::handles::HandleTable<Socket, SocketKind>;
using SocketHandle = SocketTable::HandleType;

}  // namespace netlib
