// Where a device port goes, as the --serial setting names it:
//   /dev/...            a host serial device (any terminal device path)
//   pty                 a pseudo-terminal made at start, whose path is announced
//   tcp:HOST:PORT       a TCP connection made when the port opens
//   listen:[HOST:]PORT  a TCP listener made at start (HOST defaults to 127.0.0.1,
//                       so a port is not offered to the network unless asked; PORT
//                       0 takes a free one, announced)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::serial {

struct PortTarget {
  enum class Kind { device, pty, tcp, listen };
  Kind kind = Kind::device;
  std::string path;  // device
  std::string host;  // tcp, listen
  uint16_t port = 0;
};

// Nullopt, with the reason in *why, for a target of none of these forms.
std::optional<PortTarget> parsePortTarget(std::string_view text, std::string* why = nullptr);
// Whether a name is a device port name: three letters, a number, a colon (COM1:).
bool validPortName(std::string_view name);
// Port names are the same in any case (com1: is COM1:).
bool samePortName(std::string_view a, std::string_view b);

}  // namespace platform::serial
