// The link of the infrared stand-in: which runtimes are "in range" of one another.
// `loopback[:PORT]`: runtimes on this host given the same port (each answers on
// the first free port of PORT .. PORT + kLoopbackDevices - 1); `HOST:PORT[,...]`:
// the runtimes at those addresses (this one answers on the first entry's port, on
// every interface); `none`: no infrared at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {

inline constexpr uint16_t kDefaultIrdaPort = 4310;
inline constexpr int kLoopbackDevices = 16;
// How the runtime tells the extension library its link and its device root.
inline constexpr char kIrdaLinkVariable[] = "VELMARC_IRDA";
inline constexpr char kIrdaDeviceVariable[] = "VELMARC_IRDA_DEVICE";

struct IrdaPeer {
  std::string host;
  uint16_t port = 0;
  friend bool operator==(const IrdaPeer&, const IrdaPeer&) = default;
};

struct IrdaLink {
  enum class Kind { none, loopback, peers };
  Kind kind = Kind::loopback;
  uint16_t port = kDefaultIrdaPort;  // loopback: the first port of the range
  std::vector<IrdaPeer> peers;       // peers: the addresses to ask
};

// Nullopt, with the reason, for a text that is no link.
std::optional<IrdaLink> parseIrdaLink(std::string_view text, std::string* why = nullptr);

}  // namespace platform::net
