// The port builtins on pseudo-terminal pairs, with the file builtins beside them.
#include <termios.h>

#include <future>

#include "host/SerialWaitThread.h"
#include "builtins/data/ports/DefaultPorts.h"
#include "builtins/data/ports/PortBuiltinState.h"
#include "builtins/data/ports/PortBuiltins.h"
#include "platform/registry/Registry.h"
#include "platform/serial/CommPorts.h"
#include "platform/serial/LineConfig.h"
#include "tests/builtins/data/files/FileHarness.h"
#include "tests/platform/serial/PtyPeer.h"

namespace {

using namespace files_test;
using namespace platform::serial;
using serial_test::PtyPeer;
using platform::BYTE;

inline vm::Value C(char16_t v) { return vm::Value::ofChar(v); }

class PortBuiltins : public FileBuiltinsFixture {
 protected:
  void SetUp() override {
    FileBuiltinsFixture::SetUp();
    ports = std::make_unique<CommPorts>(files->handles());
    ASSERT_TRUE(ports->map("COM1:", *parsePortTarget(peer.path()), nullptr, nullptr));
    ASSERT_TRUE(ports->map("COM3:", *parsePortTarget(infrared.path()), nullptr, nullptr));
    runtime.state<builtins::data::PortBuiltinState>().ports = ports.get();
    builtins::data::addPortBuiltins(table);
  }
  void TearDown() override {
    ports.reset();
    FileBuiltinsFixture::TearDown();
  }
  int32_t open(const char16_t* settings = u"8N1N", int32_t timeout = 5000) {
    return callInt("serportopen", {S(u"COM1:"), I(9600), S(settings), I(timeout)});
  }
  DCB state(int32_t h) {
    DCB dcb;
    EXPECT_TRUE(ports->GetCommState(platform::HANDLE(h), &dcb));
    return dcb;
  }

  PtyPeer peer, infrared;
  std::unique_ptr<CommPorts> ports;
};

TEST_F(PortBuiltins, OpenEntersTheHandleAndFileCloseClosesIt) {
  int32_t h = open(u"8N1N", 500);
  ASSERT_GT(h, 0);
  EXPECT_EQ(callInt("filegetmode", {I(h)}), 0);
  COMMTIMEOUTS t;
  ASSERT_TRUE(ports->GetCommTimeouts(platform::HANDLE(h), &t));
  EXPECT_EQ(t, (COMMTIMEOUTS{MAXDWORD, MAXDWORD, 500, 0, 0}));
  EXPECT_EQ(state(h).BaudRate, 9600u);
  // Not shared: a second open fails, by either slot.
  EXPECT_EQ(open(), 0);
  EXPECT_EQ(callInt("serportopen2", {S(u"com1:"), I(9600), S(u"8N1N"), I(0)}), 0);
  call("fileclose", {I(h)});
  h = callInt("serportopen2", {S(u"COM1:"), I(19200), S(u"8N1N"), I(0)});
  EXPECT_GT(h, 0);
  EXPECT_EQ(state(h).BaudRate, 19200u);
}

TEST_F(PortBuiltins, NamesThatOpenNothing) {
  ASSERT_TRUE(ports->map("COM10:", *parsePortTarget(peer.path()), nullptr, nullptr));
  for (const char16_t* name : {u"COM10:",  // only five characters count: COM10 has no colon
                               u"COM2:", u"", u"COM1", u"\u00C7OM1:"}) {
    EXPECT_EQ(callInt("serportopen", {S(name), I(9600), S(u"8N1N"), I(0)}), 0);
  }
  // A speed the device refuses fails the open and leaves the port closed.
  EXPECT_EQ(callInt("serportopen", {S(u"COM1:"), I(0), S(u"8N1N"), I(0)}), 0);
  EXPECT_GT(open(), 0);
  // Without ports nothing opens.
  runtime.state<builtins::data::PortBuiltinState>().ports = nullptr;
  EXPECT_EQ(callInt("serportopen", {S(u"COM3:"), I(9600), S(u"8N1N"), I(0)}), 0);
}

TEST_F(PortBuiltins, SettingsStringsReachTheLine) {
  struct Case {
    const char16_t* settings;
    tcflag_t size;
    tcflag_t parity;       // PARENB | PARODD bits
    bool checked;          // INPCK
    bool twoStopBits;      // CSTOPB
    BYTE stopBits;         // as the port keeps it
    bool xonXoff;          // IXON and IXOFF
    bool ctsFlow;          // CRTSCTS
    BYTE rts;
    bool abortOnError;
  } cases[] = {
      {u"8N1N", CS8, 0, false, false, ONESTOPBIT, false, false, RTS_CONTROL_DISABLE, false},
      {u"7E2X", CS7, PARENB, true, true, TWOSTOPBITS, true, false, RTS_CONTROL_DISABLE, false},
      {u"8o3r", CS8, PARENB | PARODD, true, true, ONE5STOPBITS, false, false, RTS_CONTROL_ENABLE, false},
      {u"6O1C", CS6, PARENB | PARODD, true, false, ONESTOPBIT, false, true, RTS_CONTROL_DISABLE, false},
      {u"7e9x", CS7, PARENB, true, false, ONESTOPBIT, true, false, RTS_CONTROL_DISABLE, false},
      {u"8n1cT", CS8, 0, false, false, ONESTOPBIT, false, true, RTS_CONTROL_DISABLE, true},
      {u"8N1NF", CS8, 0, false, false, ONESTOPBIT, false, false, RTS_CONTROL_DISABLE, false},
      {u"8N1Nt", CS8, 0, false, false, ONESTOPBIT, false, false, RTS_CONTROL_DISABLE, false},
      {u"8N1NTrailing", CS8, 0, false, false, ONESTOPBIT, false, false, RTS_CONTROL_DISABLE, true},
      // Unknown characters keep the port's settings (8 bits, no parity, RTS on);
      // the stop bits are one for anything else, a missing character too.
      {u"9?1?", CS8, 0, false, false, ONESTOPBIT, false, false, RTS_CONTROL_ENABLE, false},
      {u"", CS8, 0, false, false, ONESTOPBIT, false, false, RTS_CONTROL_ENABLE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.settings, c.settings + std::char_traits<char16_t>::length(c.settings)));
    int32_t h = open(c.settings);
    ASSERT_GT(h, 0);
    const termios t = peer.settings();
    // A pseudo-terminal keeps every setting but two: its kernel driver forces eight
    // data bits and no parity generation. Those two are checked as the port asks
    // them of any terminal.
    const DCB dcb = state(h);
    const termios asked = lineConfigFor(dcb, t).settings;
    EXPECT_EQ(asked.c_cflag & CSIZE, c.size);
    EXPECT_EQ(asked.c_cflag & (PARENB | PARODD), c.parity);
    EXPECT_EQ(t.c_cflag & PARODD, c.parity & PARODD);
    EXPECT_EQ((t.c_iflag & INPCK) != 0, c.checked);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits);
    EXPECT_EQ((t.c_iflag & IXON) != 0, c.xonXoff);
    EXPECT_EQ((t.c_iflag & IXOFF) != 0, c.xonXoff);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.ctsFlow);
    // Raw bytes whatever the string.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(dcb.StopBits, c.stopBits);
    EXPECT_EQ(dcb.fRtsControl, c.rts);
    EXPECT_EQ(dcb.fOutxCtsFlow, c.ctsFlow);
    EXPECT_EQ(dcb.fAbortOnError, c.abortOnError);
    EXPECT_EQ(dcb.fDtrControl, DTR_CONTROL_ENABLE);  // not a field the string sets
    call("fileclose", {I(h)});
  }
}

TEST_F(PortBuiltins, EveryByteValueCrossesBothWays) {
  int32_t h = open();
  ASSERT_GT(h, 0);
  const std::string all = serial_test::allByteValues();
  for (int i = 0; i < 256; ++i) ASSERT_EQ(callInt("serwritebyte", {I(h), I(i | 0x7700)}), 1);  // the low 8 bits
  EXPECT_EQ(peer.receive(256), all);
  peer.send(all);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(callInt("serreadbyte", {I(h)}), i);
}

TEST_F(PortBuiltins, WritesOfStringsCharactersAndInts) {
  int32_t h = open();
  struct Case {
    const char* name;
    vm::Value value;
    int32_t result;
    std::string bytes;
  } cases[] = {
      {"serwritestr", S(u"AB"), 2, "AB"},
      {"serwritewstr", S(u"AB"), 4, std::string("A\0B\0", 4)},
      {"serwritestr", S(std::u16string(u"A\0B", 3)), 1, "A"},  // up to the first zero
      {"serwritewstr", S(u"\u20AC"), 2, "\xAC\x20"},
      {"serwritestr", S(u"\u20AC"), 1, "\xAC"},  // the low 8 bits of each character
      {"serwritechar", C(0x1234), 2, "\x34\x12"},
      {"serwriteint", I(0x01020304), 4, "\x04\x03\x02\x01"},
      {"serwritestr", S(u""), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(callInt(c.name, {I(h), c.value}), c.result);
    EXPECT_EQ(peer.receive(c.bytes.size()), c.bytes);
  }
  // filewrite and fileread work on the port too, in its mode (0, ANSI).
  EXPECT_EQ(callInt("filewrite", {I(h), S(u"hi"), I(-1)}), 2);
  EXPECT_EQ(peer.receive(2), "hi");
  peer.send("yo");
  std::u16string got;
  while (got.size() < 2) got += callString("fileread", {I(h), I(10)});
  EXPECT_EQ(got, u"yo");
}

TEST_F(PortBuiltins, ReadsOfCharactersAndIntsAndNothing) {
  int32_t h = open(u"8N1N", 5000);
  peer.send(std::string("\x34\x12\x04\x03\x02\x01", 6));
  // Each read waits for a first byte; wait until all six are in so neither splits.
  platform::DWORD errors;
  COMSTAT status;
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ports->ClearCommError(platform::HANDLE(h), &errors, &status) && status.cbInQue < 6 &&
         std::chrono::steady_clock::now() < guard) {
  }
  EXPECT_EQ(call("serreadchar", {I(h)}).asChar(), 0x1234);
  EXPECT_EQ(callInt("serreadint", {I(h)}), 0x01020304);
  // With a time-out of 0 a read with nothing there gets nothing at once.
  int32_t quick = callInt("serportopen", {S(u"COM3:"), I(9600), S(u"8N1N"), I(0)});
  ASSERT_GT(quick, 0);
  EXPECT_EQ(callInt("serreadbyte", {I(quick)}), -1);
  EXPECT_EQ(call("serreadchar", {I(quick)}).asChar(), 0);
  EXPECT_EQ(callInt("serreadint", {I(quick)}), 0);
}

TEST_F(PortBuiltins, WrongHandlesFail) {
  writeHost(root / "f.txt", "file");
  const int32_t file = callInt("fileopen", {S(u"\\f.txt"), I(0), I(2)});
  ASSERT_NE(file, -1);
  int32_t closed = open();
  call("fileclose", {I(closed)});
  for (int32_t h : {file, closed, int32_t(-1), int32_t(0), int32_t(4711)}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(callInt("sersetmask", {I(h), I(EV_RXCHAR)}), 0);
    EXPECT_EQ(callInt("sergetmask", {I(h)}), -1);
    EXPECT_EQ(callInt("serwait", {I(h), I(1)}), -1);
    EXPECT_EQ(callInt("serescape", {I(h), I(SETDTR)}), 0);
    EXPECT_EQ(callInt("serclrbreak", {I(h)}), 0);
    EXPECT_EQ(callInt("sersetbreak", {I(h)}), 0);
    EXPECT_EQ(callInt("sererrors", {I(h), I(0)}), -1);
    if (h == file) continue;  // reads and writes work on files
    // No platform write happened: the results say so (not the count asked for).
    EXPECT_EQ(callInt("serwritebyte", {I(h), I(65)}), 0);
    EXPECT_EQ(callInt("serwritestr", {I(h), S(u"AB")}), 0);
    EXPECT_EQ(callInt("serwritewstr", {I(h), S(u"AB")}), 0);
    EXPECT_EQ(callInt("serwritechar", {I(h), C(u'A')}), 0);
    EXPECT_EQ(callInt("serwriteint", {I(h), I(1)}), 0);
    EXPECT_EQ(callInt("serreadbyte", {I(h)}), -1);
  }
  // On a file the byte builtins read and write the file.
  EXPECT_EQ(callInt("serreadbyte", {I(file)}), 'f');
  EXPECT_EQ(callInt("serwriteint", {I(file), I(0x21212121)}), 4);
  call("fileclose", {I(file)});
  EXPECT_EQ(readHost(root / "f.txt"), "f!!!!");
}

TEST_F(PortBuiltins, PortFunctions) {
  int32_t h = open();
  EXPECT_EQ(callInt("sergetmask", {I(h)}), 0);
  EXPECT_EQ(callInt("sersetmask", {I(h), I(EV_RXCHAR | EV_BREAK)}), 1);
  EXPECT_EQ(callInt("sergetmask", {I(h)}), int32_t(EV_RXCHAR | EV_BREAK));
  peer.send("z");
  EXPECT_EQ(callInt("serwait", {I(h), I(1)}), int32_t(EV_RXCHAR));
  EXPECT_EQ(callInt("serescape", {I(h), I(SETRTS)}), 1);
  EXPECT_EQ(callInt("serescape", {I(h), I(99)}), 0);
  EXPECT_EQ(callInt("sersetbreak", {I(h)}), 1);
  EXPECT_EQ(callInt("serclrbreak", {I(h)}), 1);
  EXPECT_EQ(callInt("sererrors", {I(h), I(12345)}), 0);
}

TEST_F(PortBuiltins, SlotsThatDoNothingKeepTheResult) {
  result = vm::Value::ofInt(42);
  call("serclose");
  call("sersend", {I(1)});
  call("serrecv");
  call("serdata");
  EXPECT_EQ(result.asInt(), 42);
  EXPECT_EQ(result.type(), vm::vtInt);
}

TEST_F(PortBuiltins, DefaultPortsComeFromTheRegistry) {
  // No registry: COM0:, which nothing maps.
  EXPECT_EQ(callInt("seropen", {I(9600), S(u"8N1N"), I(0)}), 0);
  std::unique_ptr<platform::registry::Registry> registry = platform::registry::Registry::open(files->systemFolder());
  ASSERT_TRUE(registry);
  runtime.registry = registry.get();
  // A new device: the serial cable on COM1:, the infrared port on COM3:.
  const int32_t serial = callInt("seropen", {I(9600), S(u"8N1N"), I(0)});
  EXPECT_GT(serial, 0);
  EXPECT_EQ(open(), 0);  // it is COM1: that is open
  const int32_t infrared = callInt("iropen", {I(115200), S(u"8N1N"), I(0)});
  EXPECT_GT(infrared, 0);
  EXPECT_EQ(callInt("serportopen", {S(u"COM3:"), I(9600), S(u"8N1N"), I(0)}), 0);
  call("fileclose", {I(infrared)});
  // What the values say, read as the device reads them.
  using platform::registry::HKEY_LOCAL_MACHINE;
  registry->setString(HKEY_LOCAL_MACHINE, u"Comm\\IrDA", u"Port", u"IR port 0 3");
  EXPECT_GT(callInt("iropen", {I(9600), S(u"8N1N"), I(0)}), 0);  // digits 0 and 3: COM3:
  registry->setString(HKEY_LOCAL_MACHINE, u"Comm\\IrDA", u"Port", u"none");
  EXPECT_EQ(callInt("iropen", {I(9600), S(u"8N1N"), I(0)}), 0);  // COM0:
  registry->regDeleteKey(HKEY_LOCAL_MACHINE, u"Comm\\IrDA");
  EXPECT_EQ(callInt("iropen", {I(9600), S(u"8N1N"), I(0)}), 0);
  runtime.registry = nullptr;
}

TEST(PortDefaults, Numbers) {
  using builtins::data::PortDefaultValue;
  using builtins::data::portNumberOf;
  EXPECT_EQ(portNumberOf(std::nullopt), 0);
  EXPECT_EQ(portNumberOf(PortDefaultValue{true, u"Serial Cable on COM1:", 0}), 1);
  EXPECT_EQ(portNumberOf(PortDefaultValue{true, u"COM12:", 0}), 12);
  EXPECT_EQ(portNumberOf(PortDefaultValue{true, u"1a2b", 0}), 12);
  EXPECT_EQ(portNumberOf(PortDefaultValue{true, u"", 0}), 0);
  EXPECT_EQ(portNumberOf(PortDefaultValue{false, u"", 7}), 7);
}

// The serial-wait thread of the host, on a queue of its own.
TEST_F(PortBuiltins, ABackgroundWaitQueuesEvent12Once) {
  interaction::EventQueue events;
  host::SerialWaitThread thread(*ports, events, [] { return 1u; });
  runtime.state<builtins::data::PortBuiltinState>().background = &thread;
  int32_t h = open();
  ASSERT_EQ(callInt("sersetmask", {I(h), I(EV_RXCHAR)}), 1);
  EXPECT_EQ(callInt("serwait", {I(h), I(0)}), 0);
  // Nothing has come, so the first wait still runs: this call does nothing.
  EXPECT_EQ(callInt("serwait", {I(h), I(0)}), 0);
  peer.send("!");
  events.waitForMessage();
  interaction::EventRecord r;
  ASSERT_TRUE(events.pop(r));
  EXPECT_EQ(r.window, 1u);
  EXPECT_EQ(r.message, interaction::kSerialMessage);
  EXPECT_EQ(r.wParam, EV_RXCHAR);
  EXPECT_EQ(r.lParam, h);
  thread.stop();
  EXPECT_EQ(events.count(), 0);  // one wait, one record

  // Asked again while the thread that queued the last record has not ended yet
  // (held there until the call comes): the call is not lost.
  EXPECT_EQ(callInt("serreadbyte", {I(h)}), '!');
  ASSERT_EQ(callInt("sersetmask", {I(h), I(EV_RXCHAR)}), 1);  // forget the character seen
  std::promise<void> askedAgain;
  std::shared_future<void> asked = askedAgain.get_future().share();
  thread.onQueued = [asked] { asked.wait_for(std::chrono::seconds(30)); };
  peer.send("?");
  EXPECT_EQ(callInt("serwait", {I(h), I(0)}), 0);
  events.waitForMessage();
  ASSERT_TRUE(events.pop(r));
  EXPECT_EQ(callInt("serreadbyte", {I(h)}), '?');
  ASSERT_EQ(callInt("sersetmask", {I(h), I(EV_RXCHAR)}), 1);
  thread.onStartWait = [&] { askedAgain.set_value(); };
  EXPECT_EQ(callInt("serwait", {I(h), I(0)}), 0);  // the thread is held: still ending
  thread.onStartWait = nullptr;
  peer.send("#");  // (the hold is over for good: the next thread passes it at once)
  auto next = std::async(std::launch::async, [&] { events.waitForMessage(); });
  if (next.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    events.wakeMessage();  // let the waiting thread go
    FAIL() << "the call while the thread was ending was lost";
  }
  ASSERT_TRUE(events.pop(r));
  EXPECT_EQ(r.wParam, EV_RXCHAR);
  thread.stop();

  // Closing the port ends a background wait with no events.
  EXPECT_EQ(callInt("serreadbyte", {I(h)}), '#');
  ASSERT_EQ(callInt("sersetmask", {I(h), I(EV_RXCHAR)}), 1);
  ports->port(platform::HANDLE(h))->setBlockHook([&](Port::Blocking) { files->closeHandle(platform::HANDLE(h)); });
  EXPECT_EQ(callInt("serwait", {I(h), I(0)}), 0);
  events.waitForMessage();
  ASSERT_TRUE(events.pop(r));
  EXPECT_EQ(r.wParam, 0u);
  EXPECT_EQ(r.lParam, h);
  thread.stop();
  runtime.state<builtins::data::PortBuiltinState>().background = nullptr;
}

}  // namespace
