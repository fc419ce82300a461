// What carries a port's bytes: a host terminal device (a serial adapter or a
// pseudo-terminal) or a TCP stream. The port (Port.h) does the device's buffering,
// time-outs and events on top; a link only moves bytes and, where the host has
// them, sets the line and the modem lines. A link without modem lines records the
// outputs (DTR, RTS) and reads every input line as off: no carrier.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/HostFd.h"
#include "platform/serial/CommTypes.h"

namespace platform::serial {

// Line errors and input-line changes the host has counted since the link was
// opened. Counts catch a change between two looks that the lines' state would miss
// (a short pulse of CTS).
struct LineCounts {
  uint64_t frame = 0, overrun = 0, parity = 0, breaks = 0, bufferOverrun = 0;
  uint64_t cts = 0, dsr = 0, ring = 0, carrier = 0;
};

class PortLink {
 public:
  virtual ~PortLink() = default;

  // The descriptor whose readability means input (or a peer) is waiting; -1: none.
  virtual int inputFd() = 0;
  // Called when inputFd() is readable: up to n bytes, 0 when nothing came (a peer
  // connected or went away), -1 on a failure of the link.
  virtual ssize_t readSome(uint8_t* buffer, size_t n) = 0;
  // The descriptor that writes go to (non-blocking); -1: nobody to write to, the
  // bytes are gone as on a line with nothing attached.
  virtual int outputFd() = 0;
  // Writes what it can without blocking: the count, or -1 with errno (EAGAIN: the
  // output is full now).
  virtual ssize_t writeSome(const uint8_t* bytes, size_t n) = 0;
  // Bytes written but not yet sent.
  virtual DWORD outputQueued() = 0;

  // Line settings; false when the host refuses them. Notes say what was mapped.
  virtual bool applyLine(const DCB& dcb, std::vector<std::string>& notes) = 0;
  // MS_* bits of the input lines; false when the link has no modem lines.
  virtual bool modemStatus(DWORD& status) = 0;
  virtual bool setOutputLine(DWORD escape) = 0;  // SETRTS, CLRRTS, SETDTR, CLRDTR
  virtual bool setBreak(bool on) = 0;
  virtual bool holdOutput(bool hold) = 0;  // SETXOFF / SETXON
  // False when the host keeps no counts for the link.
  virtual bool lineCounts(LineCounts& counts) = 0;
};

// The CE_* bits of the errors counted between two readings of the counts, and the
// EV_* bits of the input lines that changed (EV_RING: a ring has ended).
DWORD lineErrorBits(const LineCounts& before, const LineCounts& now);
DWORD lineChangeBits(const LineCounts& before, const LineCounts& now);

// A terminal device opened from a host path (O_NOCTTY, non-blocking, exclusive
// where the host allows it); null with errno set when it is no terminal.
std::unique_ptr<PortLink> openTerminal(const std::string& path);
// A terminal on a descriptor the caller has opened (a pseudo-terminal's master).
std::unique_ptr<PortLink> terminalOn(fs::UniqueFd fd);
// A connected TCP stream; or a listener whose first caller becomes the peer (a
// peer that leaves makes room for the next).
std::unique_ptr<PortLink> streamOn(fs::UniqueFd connected);
std::unique_ptr<PortLink> listenerOn(fs::UniqueFd listening);

}  // namespace platform::serial
