/*
 * Checks, from tables of samples, the text forms that say what a serial port connects to and the
 * names a port may have. Parsing gives a kind with a path or a host and port number, or else no
 * value and a reason.
 */
#include <gtest/gtest.h>

#include "platform/serial/PortTarget.h"

namespace {

using platform::serial::parsePortTarget;
using Kind = platform::serial::PortTarget::Kind;

// Brackets keep the colons of an IPv6 host apart from the port and are dropped from the result.
// Without a host, listen means 127.0.0.1. Port 0 is accepted for listen but not for tcp, and 65536
// is one above the 16-bit range.
TEST(PortTarget, Forms) {
  struct Case {
    const char* text;
    bool ok;
    Kind kind;
    // A path for a device, a host for other kinds; in refused rows it is a filler that is not
    // compared.
    const char* hostOrPath;
    uint16_t port;
  } cases[] = {
      {"/dev/ttyUSB0", true, Kind::device, "/dev/ttyUSB0", 0},
      {"pty", true, Kind::pty, "", 0},
      {"tcp:example.org:2000", true, Kind::tcp, "example.org", 2000},
      {"tcp:[::1]:7", true, Kind::tcp, "::1", 7},
      {"listen:4000", true, Kind::listen, "127.0.0.1", 4000},
      {"listen:0.0.0.0:0", true, Kind::listen, "0.0.0.0", 0},
      {"tcp:host", false, Kind::device, "", 0},
      {"tcp::80", false, Kind::device, "", 0},
      {"tcp:h:0", false, Kind::device, "", 0},
      {"tcp:h:65536", false, Kind::device, "", 0},
      {"listen:x", false, Kind::device, "", 0},
      {"ttyUSB0", false, Kind::device, "", 0},
      {"", false, Kind::device, "", 0},
      {"PTY", false, Kind::device, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    auto t = parsePortTarget(c.text, &why);
    ASSERT_EQ(t.has_value(), c.ok);
    if (!c.ok) {
      EXPECT_NE(why, "");
      continue;
    }
    EXPECT_EQ(t->kind, c.kind);
    EXPECT_EQ(c.kind == Kind::device ? t->path : t->host, c.hostOrPath);
    EXPECT_EQ(t->port, c.port);
  }
}

TEST(PortTarget, PortNames) {
  for (const char* good : {"COM1:", "com1:", "COM10:", "IRD3:", "COM123:"}) EXPECT_TRUE(platform::serial::validPortName(good)) << good;
  for (const char* bad : {"COM1", "COM:", "C1:", "COM1:x", "COMX:", "COM1234:", ""})
    EXPECT_FALSE(platform::serial::validPortName(bad)) << bad;
  EXPECT_TRUE(platform::serial::samePortName("com2:", "COM2:"));
  EXPECT_FALSE(platform::serial::samePortName("COM2:", "COM20:"));
}

}  // namespace
