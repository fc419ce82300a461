/*
 * Turns the text of a target into a PortTarget and checks or compares port names by string work
 * alone: nothing is opened or resolved here. parsePortTarget tries the fixed word, then the two
 * prefixes, then a path, and leaves the port digits to portNumber.
 */
#include "platform/serial/PortTarget.h"

#include <cctype>

namespace platform::serial {

namespace {

std::optional<uint16_t> portNumber(std::string_view s, bool zeroAllowed) {
  // Five digits at most keep n at 99999 or less, so the sum cannot overflow before the range
  // check.
  if (s.empty() || s.size() > 5) return std::nullopt;
  uint32_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + uint32_t(c - '0');
  }
  if (n > 65535 || (n == 0 && !zeroAllowed)) return std::nullopt;
  return uint16_t(n);
}

}  // namespace

bool validPortName(std::string_view name) {
  // Three letters, one to three digits and the colon make 5 to 7 characters: COM1: up to COM999:.
  if (name.size() < 5 || name.size() > 7 || name.back() != ':') return false;
  for (size_t i = 0; i < 3; ++i)
    if (!std::isalpha(static_cast<unsigned char>(name[i]))) return false;
  for (size_t i = 3; i + 1 < name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

bool samePortName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::optional<PortTarget> parsePortTarget(std::string_view text, std::string* why) {
  auto refuse = [&](const char* reason) -> std::optional<PortTarget> {
    if (why) *why = reason;
    return std::nullopt;
  };
  PortTarget t;
  if (text == "pty") {
    t.kind = PortTarget::Kind::pty;
    return t;
  }
  const bool tcp = text.rfind("tcp:", 0) == 0, listen = text.rfind("listen:", 0) == 0;
  if (tcp || listen) {
    std::string_view rest = text.substr(tcp ? 4 : 7);
    // The last colon is the divider, so [::1]:80 splits into [::1] and 80. With no colon the whole
    // rest is the port, which listen: accepts and tcp: refuses for want of a host.
    size_t colon = rest.rfind(':');
    std::string_view host = colon == std::string_view::npos ? std::string_view() : rest.substr(0, colon);
    std::string_view port = colon == std::string_view::npos ? rest : rest.substr(colon + 1);
    if (tcp && host.empty()) return refuse("tcp: needs HOST:PORT");
    auto n = portNumber(port, listen);
    if (!n) return refuse(tcp ? "tcp: needs a port from 1 to 65535" : "listen: needs a port from 0 to 65535");
    t.kind = tcp ? PortTarget::Kind::tcp : PortTarget::Kind::listen;
    t.host = host.empty() ? "127.0.0.1" : std::string(host);
    // The brackets only shield an IPv6 address's colons, so [::1] is stored as ::1.
    if (t.host.size() > 2 && t.host.front() == '[' && t.host.back() == ']') t.host = t.host.substr(1, t.host.size() - 2);
    t.port = *n;
    return t;
  }
  if (text.empty() || text.front() != '/') return refuse("expected a device path (/dev/...), pty, tcp:HOST:PORT or listen:PORT");
  t.kind = PortTarget::Kind::device;
  t.path = std::string(text);
  return t;
}

}  // namespace platform::serial
