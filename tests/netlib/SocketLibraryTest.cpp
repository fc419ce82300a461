// vcnet300 loaded through the runtime's loader, its operations called as an
// applet calls them. One runtime reaches its own services, which is enough for
// the byte formats, the conversions, the handles and the failures.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extension/NativeLoader.h"
#include "tests/netlib/LinkPort.h"
#include "tests/vm/VmTestSupport.h"

using namespace vmtest;
using vm::Value;

namespace {

// Drives the library in process: the fixture loads it through the loader, calls its entry with an
// operation number and an array of arguments, and compares the result and the machine cells the
// call wrote. An operation's number is its place in this enum, from sockcreate as 0 to
// sockrecvbytes as 18, so the order must not change. Sockets travel as the handles that sockcreate
// and sockaccept store in memory. Several tests work on a pair connected within one runtime, and
// the last one talks to the link port from outside through raw TCP connections.
enum Op : uint32_t {
  sockcreate, sockclose, sockaccept, sockbind, sockconnect, socklisten, sockdiscover, sockrecvint, socksendint,
  sockrecvbyte, socksendbyte, sockrecvfloat, socksendfloat, sockrecvwstr, socksendwstr, sockrecvstr, socksendstr,
  socksendbytes, sockrecvbytes,
};

// The environment hands this text to the library and idOfRoot hashes the same text, so both sides
// must use this one constant to agree on the device id.
constexpr char kRoot[] = "/velmarc/test/device";

// The device id is the FNV-1a hash of the device root, low byte first.
std::array<int32_t, 4> idOfRoot(const std::string& root) {
  uint32_t h = 2166136261u;
  // The bytes are read as unsigned, since a negative char would also flip the upper bits of h. The
  // product wraps modulo 2^32, as the hash requires.
  for (unsigned char c : root) h = (h ^ c) * 16777619u;
  // A hash of 0x0A0B0C0D gives {13, 12, 11, 10}. The shift binds tighter than the mask, so each
  // element is one byte from 0 to 255.
  return {int32_t(h & 255), int32_t(h >> 8 & 255), int32_t(h >> 16 & 255), int32_t(h >> 24)};
}

Value I(int32_t v) { return Value::ofInt(v); }
Value S(std::u16string_view s) { return Value::ofString(s); }

// A peer that speaks to the library over plain TCP, as another runtime would.
struct RawPeer {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  explicit RawPeer(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  }
  ~RawPeer() { close(fd); }
  // The leading :: reaches the system call that this method's own name hides. MSG_NOSIGNAL turns a
  // closed connection into a failed expectation instead of a signal that ends the process.
  void send(const std::string& s) { EXPECT_EQ(::send(fd, s.data(), s.size(), MSG_NOSIGNAL), ssize_t(s.size())); }
  // Reads one byte at a time so that nothing after the newline is taken from the stream. The
  // newline is dropped, and a closed connection ends the line early with what came so far.
  std::string line() {
    std::string out;
    char c;
    while (recv(fd, &c, 1, 0) == 1 && c != '\n') out += c;
    return out;
  }
};

std::string hexOf(const std::string& s) {
  std::string out;
  char b[3];
  // With a signed char, 0xE9 would be widened to ffffffe9 and cut to "ff" by the three-byte
  // buffer; unsigned keeps it at "e9".
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

uint16_t linkPort() {
  // The search runs once and its answer is kept. A new search after the library has taken the port
  // would find that port busy and return another range, which the raw peers would then ask in
  // vain.
  static uint16_t port = nettest::freeLinkPort();
  return port;
}

struct SocketLibrary : ::testing::Test {
  static void SetUpTestSuite() {
    uint16_t port = linkPort();
    ASSERT_NE(port, 0);
    // This runs before the first fixture is built, so the link and the device root are in the
    // environment by the time a test loads the library.
    setenv("VELMARC_IRDA", ("loopback:" + std::to_string(port)).c_str(), 1);
    setenv("VELMARC_IRDA_DEVICE", kRoot, 1);
  }

  Rig rig;
  std::vector<std::string> boxes;
  // The callback keeps the first text of each box, and SetUp takes an empty list as proof that
  // loading raised none. The list is declared before the loader, so it outlives the callback that
  // writes to it.
  extension::NativeLoader loader{{VCNET_DIR}, [this](std::u16string_view t, std::u16string_view) {
                                   boxes.push_back(narrow(t));
                                 }};
  vm::NativeLibrary net{u"vcnet300", nullptr};
  uint32_t mem = 0;  // scratch cells

  void SetUp() override {
    loader.load(net, rig.machine);
    ASSERT_TRUE(boxes.empty());
    ASSERT_TRUE(net.entry);
    // The tests share out these 64 cells by offset: new handles and small results from 0, a device
    // id at 10 to 13, received bytes from 20, bytes to send from 30 and received values at 40.
    // Keep new uses clear of these.
    mem = rig.machine.allocate(64);
  }

  // The result of one call, which starts from a string no operation sets.
  std::string call(Op op, std::vector<Value> args) { return show(callValue(op, std::move(args))); }
  // The operation is a plain number here, not an Op, so that a test can also pass ids beyond the
  // enum.
  Value callValue(uint32_t op, std::vector<Value> args) {
    Value result = S(u"untouched");
    net.entry->call(op, result, uint32_t(args.size()), args.data());
    return result;
  }
  Value at(uint32_t address) {
    Value v;
    rig.machine.load(address, v);
    return v;
  }
  // The handle comes back through the cell at mem, which the next call overwrites, so it is read
  // out at once.
  int32_t createSocket() {
    EXPECT_EQ(call(sockcreate, {I(int32_t(mem))}), "int 1");
    return at(mem).asInt();
  }
  // A connected pair: {client, accepted}, through a listener on `service`.
  std::pair<int32_t, int32_t> connectedPair(const std::u16string& service) {
    int32_t listener = createSocket(), client = createSocket();
    EXPECT_EQ(call(sockbind, {I(listener), S(service)}), "int 1");
    EXPECT_EQ(call(socklisten, {I(listener)}), "int 1");
    std::array<int32_t, 4> id = idOfRoot(kRoot);
    for (int i = 0; i < 4; ++i) rig.machine.store(mem + 10 + i, I(id[i]));
    // Connect comes before accept on the same thread, so it has to finish while the connection
    // still waits at the listener. The four cells stored above name this runtime's own device as
    // the target.
    EXPECT_EQ(call(sockconnect, {I(client), S(service), I(int32_t(mem + 10)), I(-1)}), "int 1");
    EXPECT_EQ(call(sockaccept, {I(listener), I(int32_t(mem + 1)), I(-1)}), "int 1");
    return {client, at(mem + 1).asInt()};
  }
  // Takes exactly n bytes off the stream and reads them back one per cell. The cells start at mem
  // + 20, so more than ten bytes would run into those the tests fill at mem + 30.
  std::vector<int32_t> receivedBytes(int32_t socket, int32_t n) {
    EXPECT_EQ(call(sockrecvbytes, {I(socket), I(int32_t(mem + 20)), I(n), I(-1)}), "int 1");
    std::vector<int32_t> out;
    for (int32_t i = 0; i < n; ++i) out.push_back(at(mem + 20 + uint32_t(i)).asInt());
    return out;
  }
};

TEST_F(SocketLibrary, IdsFrom19OnDoNothing) {
  for (uint32_t id : {19u, 20u, 255u, 65535u}) EXPECT_EQ(show(callValue(id, {I(int32_t(mem))})), "string untouched");
}

TEST_F(SocketLibrary, SocketsAreHandlesOfATableAndWrongOnesFail) {
  int32_t s = createSocket();
  EXPECT_GT(s, 0);
  EXPECT_NE(createSocket(), s);
  EXPECT_EQ(call(sockclose, {I(-1)}), "int 0");
  EXPECT_EQ(call(sockclose, {I(s)}), "int 1");
  // The list covers a handle that was just closed, zero, a small number that could well be an open
  // file descriptor, and the largest int.
  for (int32_t bad : {s, 0, 3, 0x7FFFFFFF})
    EXPECT_EQ(call(sockbind, {I(bad), S(u"x")}), "int 0") << bad;
  EXPECT_EQ(call(socksendint, {I(s), I(1), I(0)}), "int 0");
  // A socket that neither listens nor is connected accepts and sends nothing.
  int32_t fresh = createSocket();
  EXPECT_EQ(call(sockaccept, {I(fresh), I(int32_t(mem + 5)), I(0)}), "int 0");
  EXPECT_EQ(call(socklisten, {I(fresh)}), "int 0");  // not bound
}

TEST_F(SocketLibrary, ServiceNamesFitTheAddressOrAreRefused) {
  int32_t a = createSocket(), b = createSocket(), c = createSocket();
  EXPECT_EQ(call(sockbind, {I(a), S(u"abcdefghijklmnopqrstuvwxyz")}), "int 0");  // 26 bytes
  // The letters a to w make 23 bytes and the euro sign takes one more. In UTF-8 it would take
  // three, and the name would reach the 26 bytes refused above.
  EXPECT_EQ(call(sockbind, {I(a), S(u"abcdefghijklmnopqrstuvw\u20ac")}), "int 1");  // 24 bytes
  EXPECT_EQ(call(sockbind, {I(a), S(u"again")}), "int 0");
  EXPECT_EQ(call(socklisten, {I(a)}), "int 1");
  EXPECT_EQ(call(sockbind, {I(b), S(u"abcdefghijklmnopqrstuvw\u20ac")}), "int 0");  // taken
  EXPECT_EQ(call(sockconnect, {I(c), S(u"abcdefghijklmnopqrstuvwxy"), I(int32_t(mem + 10)), I(0)}), "int 0");
}

TEST_F(SocketLibrary, ValuesCrossByteForByte) {
  auto [client, server] = connectedPair(u"bytes");
  EXPECT_EQ(call(socksendint, {I(client), I(0x01020304), I(-1)}), "int 1");
  // Integers travel low byte first. Each check in this test drains what the send before it wrote;
  // a byte left over would shift the checks that follow.
  EXPECT_EQ(receivedBytes(server, 4), (std::vector<int32_t>{4, 3, 2, 1}));
  EXPECT_EQ(call(socksendbyte, {I(client), I(0x1FF), I(-1)}), "int 1");
  // Only the low byte of 0x1FF is sent.
  EXPECT_EQ(receivedBytes(server, 1), (std::vector<int32_t>{255}));
  EXPECT_EQ(call(socksendwstr, {I(client), S(u"A\u00e9\u20ac"), I(-1)}), "int 1");
  // Wide text goes out as UTF-16 with the low byte first, so U+20AC becomes AC 20, and no
  // terminator follows.
  EXPECT_EQ(receivedBytes(server, 6), (std::vector<int32_t>{0x41, 0, 0xE9, 0, 0xAC, 0x20}));
  EXPECT_EQ(call(socksendstr, {I(client), S(u"A\u00e9\u20ac\u4e00"), I(-1)}), "int 1");  // one byte a character
  // The euro sign maps to 0x80, and the Chinese character, which has no single-byte form, becomes
  // a question mark.
  EXPECT_EQ(receivedBytes(server, 4), (std::vector<int32_t>{0x41, 0xE9, 0x80, '?'}));
  const int32_t cells[] = {1, 255, 256 + 7, -1};
  for (uint32_t i = 0; i < 4; ++i) rig.machine.store(mem + 30 + i, I(cells[i]));
  EXPECT_EQ(call(socksendbytes, {I(client), I(int32_t(mem + 30)), I(4), I(-1)}), "int 1");
  // Cells are cut to their low byte: 263 arrives as 7 and -1 as 255.
  EXPECT_EQ(receivedBytes(server, 4), (std::vector<int32_t>{1, 255, 7, 255}));
  EXPECT_EQ(call(socksendfloat, {I(client), Value::ofFloat(-2.5), I(-1)}), "int 1");
  // -2.5 is the double 0xC004000000000000, sent low byte first, so the sign and exponent come
  // last.
  EXPECT_EQ(receivedBytes(server, 8), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 4, 0xC0}));
}

TEST_F(SocketLibrary, ReceivesStoreWhatTheyRead) {
  auto [client, server] = connectedPair(u"values");
  uint32_t out = mem + 40;
  EXPECT_EQ(call(socksendint, {I(server), I(-123456789), I(-1)}), "int 1");
  EXPECT_EQ(call(sockrecvint, {I(client), I(int32_t(out)), I(-1)}), "int 1");
  EXPECT_EQ(show(at(out)), "int -123456789");
  EXPECT_EQ(call(socksendbyte, {I(server), I(200), I(-1)}), "int 1");
  EXPECT_EQ(call(sockrecvbyte, {I(client), I(int32_t(out)), I(-1)}), "int 1");
  // The byte is stored unsigned; a signed reading would give -56.
  EXPECT_EQ(show(at(out)), "int 200");
  EXPECT_EQ(call(socksendfloat, {I(server), Value::ofFloat(0.1), I(-1)}), "int 1");
  EXPECT_EQ(call(sockrecvfloat, {I(client), I(int32_t(out)), I(-1)}), "int 1");
  // Exact comparison is right here, because the eight bytes of the double cross unchanged.
  EXPECT_EQ(at(out).asFloat(), 0.1);
  EXPECT_EQ(call(socksendwstr, {I(server), S(u"w\u20ac\xD83D\xDE00"), I(-1)}), "int 1");
  // The count is in UTF-16 units: w, the euro sign and the two halves of the surrogate pair make
  // 4.
  EXPECT_EQ(call(sockrecvwstr, {I(client), I(int32_t(out)), I(4), I(-1)}), "int 1");
  EXPECT_EQ(at(out).text(), u"w\u20ac\xD83D\xDE00");
  EXPECT_EQ(call(socksendstr, {I(server), S(u"caf\u00e9\u20ac"), I(-1)}), "int 1");
  EXPECT_EQ(call(sockrecvstr, {I(client), I(int32_t(out)), I(5), I(-1)}), "int 1");
  EXPECT_EQ(at(out).text(), u"caf\u00e9\u20ac");
  // The multibyte text ends at a zero byte.
  rig.machine.store(mem + 30, I('h'));
  rig.machine.store(mem + 31, I(0));
  rig.machine.store(mem + 32, I('x'));
  EXPECT_EQ(call(socksendbytes, {I(server), I(int32_t(mem + 30)), I(3), I(-1)}), "int 1");
  EXPECT_EQ(call(sockrecvstr, {I(client), I(int32_t(out)), I(3), I(-1)}), "int 1");
  EXPECT_EQ(at(out).text(), u"h");
}

TEST_F(SocketLibrary, EmptyCountsTimeOutsAndAClosedPeer) {
  auto [client, server] = connectedPair(u"edges");
  uint32_t out = mem + 40;
  // A text receive with a count of zero or less leaves even the result alone, whereas the byte
  // operations below answer 0 for an empty count or a zero address.
  EXPECT_EQ(call(sockrecvwstr, {I(client), I(int32_t(out)), I(0), I(-1)}), "string untouched");
  EXPECT_EQ(call(sockrecvstr, {I(client), I(int32_t(out)), I(-3), I(-1)}), "string untouched");
  EXPECT_EQ(call(socksendbytes, {I(client), I(int32_t(mem)), I(0), I(-1)}), "int 0");
  EXPECT_EQ(call(socksendbytes, {I(client), I(0), I(4), I(-1)}), "int 0");
  EXPECT_EQ(call(sockrecvbytes, {I(client), I(0), I(4), I(-1)}), "int 0");
  // Nothing to read within the time-out: result 0, the int holds zeros.
  rig.machine.store(out, I(77));
  EXPECT_EQ(call(sockrecvint, {I(client), I(int32_t(out)), I(0)}), "int 0");
  EXPECT_EQ(show(at(out)), "int 0");
  EXPECT_EQ(call(sockrecvbytes, {I(client), I(int32_t(out)), I(1 << 30), I(0)}), "int 0");  // past what one receive takes
  // Two of four bytes arrive: they are what the int holds.
  EXPECT_EQ(call(socksendbyte, {I(server), I(0x11), I(-1)}), "int 1");
  EXPECT_EQ(call(socksendbyte, {I(server), I(0x22), I(-1)}), "int 1");
  EXPECT_EQ(call(sockrecvint, {I(client), I(int32_t(out)), I(0)}), "int 0");
  // The low bytes 0x11 and 0x22 fill the int from the bottom and the missing upper two stay zero,
  // which gives 0x2211, or 8721.
  EXPECT_EQ(show(at(out)), "int " + std::to_string(0x2211));
  EXPECT_EQ(call(sockclose, {I(server)}), "int 1");
  // The closed peer ends this receive although its time-out is -1.
  EXPECT_EQ(call(sockrecvint, {I(client), I(int32_t(out)), I(-1)}), "int 0");
  EXPECT_EQ(call(sockaccept, {I(client), I(int32_t(mem + 1)), I(0)}), "int 0");
}

TEST_F(SocketLibrary, DiscoveryWithNoAttemptsAsksNothingAndAcceptTimesOut) {
  int32_t s = createSocket();
  rig.machine.store(mem + 2, I(55));
  EXPECT_EQ(call(sockdiscover, {I(s), I(int32_t(mem + 2)), I(int32_t(mem + 10)), I(0)}), "int 0");
  EXPECT_EQ(call(sockdiscover, {I(s), I(int32_t(mem + 2)), I(int32_t(mem + 10)), I(-5)}), "int 0");
  // The marker 55 survives, so a discovery without attempts does not even store a count of zero.
  EXPECT_EQ(show(at(mem + 2)), "int 55");
  EXPECT_EQ(call(sockbind, {I(s), S(u"lonely")}), "int 1");
  EXPECT_EQ(call(socklisten, {I(s)}), "int 1");
  rig.machine.store(mem + 3, I(55));
  EXPECT_EQ(call(sockaccept, {I(s), I(int32_t(mem + 3)), I(0)}), "int 0");
  EXPECT_EQ(show(at(mem + 3)), "int 55");  // a failed accept stores nothing
  // A service nobody offers is not connected to.
  int32_t c = createSocket();
  std::array<int32_t, 4> id = idOfRoot(kRoot);
  // The id is that of a real device, so the connect below fails over the service name and not over
  // an unknown device.
  for (int i = 0; i < 4; ++i) rig.machine.store(mem + 10 + i, I(id[i]));
  EXPECT_EQ(call(sockconnect, {I(c), S(u"nobody"), I(int32_t(mem + 10)), I(0)}), "int 0");
}

TEST_F(SocketLibrary, AnotherDeviceAsksWhoItIsAndReachesItsService) {
  std::array<int32_t, 4> id = idOfRoot(kRoot);
  std::string idHex;
  // The wire form lists the id low byte first while the name shows the high byte first: 0x0A0B0C0D
  // is asked for as 0d0c0b0a and named VelmarC-0A0B0C0D.
  for (int32_t b : id) idHex += hexOf(std::string(1, char(b)));
  char name[32];
  std::snprintf(name, sizeof name, "VelmarC-%02X%02X%02X%02X", id[3], id[2], id[1], id[0]);
  {
    RawPeer who(linkPort());  // the range was free: the library answers on its first port
    who.send("VELMARC-IRDA/1 WHO\n");
    std::string reply = who.line();
    EXPECT_EQ(reply.rfind("VELMARC-IRDA/1 DEVICE " + idHex + " ", 0), 0u) << reply;
    // The name closes the reply in hex. It has 16 characters, so the last 32 digits are compared.
    EXPECT_EQ(reply.substr(reply.size() - 2 * std::strlen(name)), hexOf(name)) << reply;
  }
  int32_t listener = createSocket();
  ASSERT_EQ(call(sockbind, {I(listener), S(u"svc\u00e9")}), "int 1");
  ASSERT_EQ(call(socklisten, {I(listener)}), "int 1");
  std::string servicePort;
  // The offered service must come first, since the loop keeps the port of the first reply and
  // expects port 0 for the rest. Names are sent as "s" and the hex of their single-byte form, here
  // s737663e9; a bare "s" is the empty name.
  for (const std::string& asked : {"s" + hexOf("svc\xe9"), "s" + hexOf("other"), std::string("s")}) {
    RawPeer find(linkPort());
    find.send("VELMARC-IRDA/1 FIND " + idHex + " " + asked + "\n");
    std::string reply = find.line();
    ASSERT_EQ(reply.rfind("VELMARC-IRDA/1 PORT ", 0), 0u) << reply;
    // The prefix "VELMARC-IRDA/1 PORT " is 20 characters long, so the port number starts there.
    if (servicePort.empty()) servicePort = reply.substr(20);
    else EXPECT_EQ(reply, "VELMARC-IRDA/1 PORT 0");
  }
  RawPeer stream(uint16_t(std::stoi(servicePort)));
  ASSERT_EQ(call(sockaccept, {I(listener), I(int32_t(mem + 1)), I(-1)}), "int 1");
  int32_t accepted = at(mem + 1).asInt();
  // The explicit length keeps the zero bytes, at which a plain string literal would end. Low byte
  // first, 2a 00 00 00 is 42.
  stream.send(std::string("\x2a\0\0\0", 4));
  EXPECT_EQ(call(sockrecvint, {I(accepted), I(int32_t(mem + 2)), I(-1)}), "int 1");
  EXPECT_EQ(show(at(mem + 2)), "int 42");
  EXPECT_EQ(call(socksendstr, {I(accepted), S(u"ok\n"), I(-1)}), "int 1");
  EXPECT_EQ(stream.line(), "ok");
}

}  // namespace
