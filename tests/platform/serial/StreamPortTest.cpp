// Ports over TCP on loopback and on a pseudo-terminal the runtime makes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include "platform/fs/FileConstants.h"
#include "platform/fs/HandleTable.h"
#include "platform/serial/CommPorts.h"
#include "tests/platform/serial/PtyPeer.h"

namespace {

using namespace platform;
using namespace platform::serial;

// The caller owns the returned descriptor and closes it. A failed connect is recorded by EXPECT_EQ
// but does not stop the test, and the descriptor comes back all the same.
int connectTo(uint16_t port) {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return s;
}

// A stream may deliver one send in several pieces, so this gathers reads until n bytes are there.
// The read size is capped at what is still missing, so bytes beyond n stay queued for a later
// call. End of stream or an error ends it early with a short string, which the caller's comparison
// then reports; there is no time limit.
std::string receive(int fd, size_t n) {
  std::string out;
  char buf[512];
  while (out.size() < n) {
    ssize_t got = ::read(fd, buf, std::min(sizeof buf, n - out.size()));
    if (got <= 0) break;
    out.append(buf, size_t(got));
  }
  return out;
}

// The tests reach a port in two ways: settings and events go through CommPorts, while bytes go
// through the object that the handle table holds for the same handle.
class StreamPorts : public testing::Test {
 protected:
  HANDLE open(std::u16string_view name) {
    HANDLE h = ports.createFile(name, fs::GENERIC_READ | fs::GENERIC_WRITE, 0, fs::OPEN_EXISTING);
    // With both MAXDWORD values a read returns as soon as some bytes are there and otherwise waits
    // up to 20000 ms for a first one. A byte that fails to come therefore costs a bounded wait and
    // not a hang.
    COMMTIMEOUTS t{MAXDWORD, MAXDWORD, 20000, 0, 0};
    // After a failed open no other port call is made, so fs::lastError() still holds the reason,
    // which BadMappings checks.
    if (h != fs::INVALID_HANDLE_VALUE) ports.SetCommTimeouts(h, &t);
    return h;
  }
  // Reads until n bytes have come (each read waits for a first byte).
  std::string read(HANDLE h, size_t n) {
    std::string out;
    // The round limit ends the loop even if reads keep succeeding with zero bytes.
    for (int round = 0; round < 1000 && out.size() < n; ++round) {
      char buf[512];
      DWORD done = 0;
      if (!handles.get(h)->read(buf, DWORD(std::min(sizeof buf, n - out.size())), &done)) break;
      out.append(buf, done);
    }
    return out;
  }
  void write(HANDLE h, const std::string& bytes) {
    DWORD done = 0;
    // ASSERT in a helper leaves just the helper: the test that called write() goes on after a
    // failure.
    ASSERT_TRUE(handles.get(h)->write(bytes.data(), DWORD(bytes.size()), &done));
    ASSERT_EQ(done, bytes.size());
  }

  // Must be declared before ports, which is built with a reference to it; members are destroyed in
  // reverse order, so the table also outlives the ports.
  fs::HandleTable handles;
  CommPorts ports{handles};
};

TEST_F(StreamPorts, AListeningPortExchangesBytesWithAPeer) {
  std::string why, announce;
  // Port 0 lets the system choose a free port, so parallel runs do not collide; listenPort() then
  // tells which one it was.
  ASSERT_TRUE(ports.map("COM2:", *parsePortTarget("listen:0"), &why, &announce)) << why;
  const uint16_t port = ports.listenPort("COM2:");
  ASSERT_NE(port, 0);
  EXPECT_EQ(announce, "COM2: listens on 127.0.0.1:" + std::to_string(port));
  HANDLE h = open(u"COM2:");
  ASSERT_NE(h, fs::INVALID_HANDLE_VALUE);
  // The kernel completes the connection for a listening socket on its own, so this returns
  // although the port has not yet taken the caller.
  int peer = connectTo(port);
  const std::string all = serial_test::allByteValues();
  ASSERT_EQ(::send(peer, all.data(), all.size(), 0), 256);
  EXPECT_EQ(read(h, 256), all);  // the read takes the caller first
  write(h, all);
  EXPECT_EQ(receive(peer, 256), all);
  // Line settings are recorded; modem lines read as off.
  DCB dcb;
  ASSERT_TRUE(ports.GetCommState(h, &dcb));
  dcb.ByteSize = 7;
  dcb.Parity = EVENPARITY;
  EXPECT_TRUE(ports.SetCommState(h, &dcb));
  // Starts at a value other than the expected one, so a call that succeeds without writing the
  // status is noticed. The same is done with done = 7 in the pseudo-terminal test.
  DWORD status = 1;
  EXPECT_TRUE(ports.GetCommModemStatus(h, &status));
  EXPECT_EQ(status, 0u);
  ::close(peer);
}

TEST_F(StreamPorts, ATcpPortConnectsWhenItOpens) {
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // sin_port stays zero, so bind picks a free port; getsockname reads the chosen number back for
  // the target string.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t len = sizeof a;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  const std::string target = "tcp:127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  ASSERT_TRUE(ports.map("COM3:", *parsePortTarget(target), nullptr, nullptr));
  // The open connects while this same thread has not yet called accept. That works because the
  // listen backlog holds the finished connection until accept fetches it.
  HANDLE h = open(u"COM3:");
  ASSERT_NE(h, fs::INVALID_HANDLE_VALUE);
  int peer = ::accept(listener, nullptr, nullptr);
  write(h, "ping");
  EXPECT_EQ(receive(peer, 4), "ping");
  ASSERT_EQ(::send(peer, "pong", 4, 0), 4);
  EXPECT_EQ(read(h, 4), "pong");
  // An event wait sees the peer's bytes too.
  ASSERT_TRUE(ports.SetCommMask(h, EV_RXCHAR));
  // Sent before the wait begins, since the test has one thread and nobody could send once
  // WaitCommEvent blocks.
  ASSERT_EQ(::send(peer, "!", 1, 0), 1);
  DWORD events = 0;
  EXPECT_TRUE(ports.WaitCommEvent(h, &events));
  EXPECT_EQ(events, EV_RXCHAR);
  ::close(peer);
  ::close(listener);
  // Nobody listens any more: the open fails.
  handles.close(h);
  // The mapping of COM3: is still in place, so this shows that each open makes its own connection.
  EXPECT_EQ(open(u"COM3:"), fs::INVALID_HANDLE_VALUE);
}

TEST_F(StreamPorts, APseudoTerminalPortIsMadeAtOnceAndNamed) {
  std::string why, announce;
  ASSERT_TRUE(ports.map("COM4:", *parsePortTarget("pty"), &why, &announce)) << why;
  const std::string path = ports.ptyPath("COM4:");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(announce, "COM4: is the pseudo-terminal " + path);
  // A terminal program attaches before the applet opens the port, and after.
  int terminal = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  HANDLE h = open(u"COM4:");
  ASSERT_NE(h, fs::INVALID_HANDLE_VALUE);
  DCB dcb;
  ASSERT_TRUE(ports.GetCommState(h, &dcb));
  ASSERT_TRUE(ports.SetCommState(h, &dcb));
  // All 256 values include line ends and control characters, so the exchange holds only if the
  // terminal is in raw mode. With usual terminal settings 0x0A would go out as 0x0D 0x0A, and 0x0D
  // would come in as 0x0A.
  const std::string all = serial_test::allByteValues();
  ASSERT_EQ(::write(terminal, all.data(), all.size()), 256);
  EXPECT_EQ(read(h, 256), all);
  write(h, all);
  EXPECT_EQ(receive(terminal, 256), all);
  ::close(terminal);
  // The terminal program has gone: the port stays usable and silent.
  DWORD done = 7;
  char c;
  // An interval of MAXDWORD with zero totals makes the read return at once, so silence can be
  // checked without the 20 seconds open() allows.
  COMMTIMEOUTS t{MAXDWORD, 0, 0, 0, 0};
  ASSERT_TRUE(ports.SetCommTimeouts(h, &t));
  // On Linux, reading the holding side of a pseudo-terminal fails with EIO once the last terminal
  // side is closed. The port has to turn that into a successful read of zero bytes.
  EXPECT_TRUE(handles.get(h)->read(&c, 1, &done));
  EXPECT_EQ(done, 0u);
}

TEST_F(StreamPorts, BadMappings) {
  std::string why;
  // The name lacks its colon, which is enough for map() to refuse it.
  EXPECT_FALSE(ports.map("COM1", *parsePortTarget("pty"), &why, nullptr));
  EXPECT_NE(why, "");
  // Mapping a path does not examine the device, so /dev/null and even a missing path are accepted
  // here and fail only when opened.
  ASSERT_TRUE(ports.map("COM1:", *parsePortTarget("/dev/null"), &why, nullptr));
  // Port names are compared without regard to case, and the message repeats the spelling of the
  // second call.
  EXPECT_FALSE(ports.map("com1:", *parsePortTarget("pty"), &why, nullptr));
  EXPECT_EQ(why, "com1: is mapped twice");
  // A device that is no terminal does not open as a port.
  EXPECT_EQ(open(u"COM1:"), fs::INVALID_HANDLE_VALUE);
  ASSERT_TRUE(ports.map("COM5:", *parsePortTarget("/nonexistent/tty"), &why, nullptr));
  EXPECT_EQ(open(u"COM5:"), fs::INVALID_HANDLE_VALUE);
  EXPECT_EQ(fs::lastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
