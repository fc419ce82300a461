// The socket operations of vcnet300 by function id (0 to 18), over the stand-in
// transport. State is library-wide: only the applet thread calls.
#pragma once

#include <cstdint>
#include <memory>

#include "netlib/Call.h"
#include "netlib/SocketTable.h"
#include "netlib/StandIn.h"

namespace netlib {

inline constexpr uint32_t kOperationCount = 19;

struct Library {
  Runtime runtime;
  std::unique_ptr<StandIn> standIn;  // made by LibraryInit
  SocketTable sockets;
  ~Library();  // closes what the applet left open: nothing else could
};

// Runs operation `id`; ids from kOperationCount on do nothing.
void runOperation(Library& library, uint32_t id, Call& call);

}  // namespace netlib
