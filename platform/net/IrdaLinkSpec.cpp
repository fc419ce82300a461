/*
 * Parses the text form of an infrared link into an IrdaLink. The words for no link and for
 * loopback are tried first, and other text is read as a comma-separated list of peers. One bad
 * entry refuses the whole text, with the reason stored if the caller asked for it.
 */
#include "platform/net/IrdaLinkSpec.h"

#include <charconv>

namespace platform::net {
namespace {

bool parsePort(std::string_view s, uint16_t& out) {
  unsigned v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The number must use up the whole text, so "80x" is refused, as are an empty text and 0.
  if (ec != std::errc() || end != s.data() + s.size() || v == 0 || v > 65535) return false;
  out = uint16_t(v);
  return true;
}

std::optional<IrdaLink> refuse(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return std::nullopt;
}

}  // namespace

std::optional<IrdaLink> parseIrdaLink(std::string_view text, std::string* why) {
  IrdaLink link;
  if (text == "none") {
    link.kind = IrdaLink::Kind::none;
    return link;
  }
  if (text == "loopback") return link;
  if (text.rfind("loopback:", 0) == 0) {
    // The whole range must be ports.
    if (!parsePort(text.substr(9), link.port) || link.port > 65536 - kLoopbackDevices)
      return refuse(why, "expected loopback:PORT with PORT from 1 to " + std::to_string(65536 - kLoopbackDevices));
    return link;
  }
  link.kind = IrdaLink::Kind::peers;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    std::string_view one = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    // The last colon splits host from port, so a host may contain colons: "::1:4310" gives host
    // "::1" and port 4310.
    size_t colon = one.rfind(':');
    IrdaPeer peer;
    if (colon == std::string_view::npos || colon == 0 || !parsePort(one.substr(colon + 1), peer.port))
      return refuse(why, "expected loopback[:PORT], HOST:PORT[,HOST:PORT...] or none, got \"" + std::string(one) + "\"");
    peer.host = std::string(one.substr(0, colon));
    link.peers.push_back(std::move(peer));
    if (comma == std::string_view::npos) break;
    // After a trailing comma the next entry is empty, has no colon and is refused.
    start = comma + 1;
  }
  return link;
}

}  // namespace platform::net
