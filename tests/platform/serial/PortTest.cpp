// Ports on pseudo-terminal pairs: opening, the bytes, the read time-outs, the event
// waits and what ends them, through the device's comm calls.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/fs/FileConstants.h"
#include "platform/fs/HandleTable.h"
#include "platform/serial/CommPorts.h"
#include "tests/platform/serial/PtyPeer.h"

namespace {

using namespace platform;
using namespace platform::serial;
using serial_test::PtyPeer;
using Clock = std::chrono::steady_clock;

class Ports : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // peer is a member, so its pseudo-terminal already exists when its path is mapped here.
    ASSERT_TRUE(ports.map("COM1:", *parsePortTarget(peer.path()), &why, nullptr)) << why;
  }
  HANDLE open(std::u16string_view name = u"COM1:") {
    return ports.createFile(name, fs::GENERIC_READ | fs::GENERIC_WRITE, 0, fs::OPEN_EXISTING);
  }
  // Opened with the builtins' read time-outs: what is there, or up to `ms` for a byte.
  HANDLE openWithTimeout(DWORD ms) {
    HANDLE h = open();
    EXPECT_NE(h, fs::INVALID_HANDLE_VALUE);
    DCB dcb;
    EXPECT_TRUE(ports.GetCommState(h, &dcb));
    EXPECT_TRUE(ports.SetCommState(h, &dcb));
    // MAXDWORD as both interval and per-byte multiplier, with ms as the constant, is the comm
    // API's special form for such reads. The last two zeros set no time-out for writes.
    COMMTIMEOUTS t{MAXDWORD, MAXDWORD, ms, 0, 0};
    EXPECT_TRUE(ports.SetCommTimeouts(h, &t));
    return h;
  }
  std::string read(HANDLE h, DWORD n, BOOL* ok = nullptr) {
    std::string buf(n, '\0');
    DWORD done = 0;
    BOOL r = handles.get(h)->read(buf.data(), n, &done);
    if (ok) *ok = r;
    // Cutting the buffer to the bytes received makes a time-out show up as an empty string.
    buf.resize(done);
    return buf;
  }
  // Returns the number of bytes taken, so a failed or partial write shows up as a smaller count.
  DWORD write(HANDLE h, const std::string& bytes) {
    DWORD done = 0;
    handles.get(h)->write(bytes.data(), DWORD(bytes.size()), &done);
    return done;
  }

  // Members are destroyed in reverse order: the ports first, then the handle table they were built
  // with, and the peer last.
  PtyPeer peer;
  fs::HandleTable handles;
  CommPorts ports{handles};
};

TEST_F(Ports, OpenIsExclusiveAndUnmappedNamesFail) {
  HANDLE h = open(u"com1:");  // names in any case
  ASSERT_NE(h, fs::INVALID_HANDLE_VALUE);
  EXPECT_EQ(open(), fs::INVALID_HANDLE_VALUE);
  EXPECT_EQ(fs::lastError(), ERROR_ACCESS_DENIED);
  // Only "COM1:" is mapped and the colon belongs to the name, so "COM1" is as unknown as a port
  // that was never mapped.
  for (std::u16string_view name : {u"COM2:", u"COM1", u"COM10", u""}) {
    EXPECT_EQ(open(name), fs::INVALID_HANDLE_VALUE);
    EXPECT_EQ(fs::lastError(), ERROR_FILE_NOT_FOUND);
  }
  // Closing through the handle table releases the port, so that the exclusive open works again.
  EXPECT_TRUE(handles.close(h));
  h = open();
  EXPECT_NE(h, fs::INVALID_HANDLE_VALUE);
}

TEST_F(Ports, CommCallsOnHandlesThatAreNoPortFail) {
  HANDLE h = open();
  // The handle is closed first, so that the list below includes a value that was once valid.
  handles.close(h);
  DCB dcb;
  DWORD word = 0;
  COMMTIMEOUTS t;
  for (HANDLE wrong : {h, HANDLE(0), fs::INVALID_HANDLE_VALUE, HANDLE(12345)}) {
    SCOPED_TRACE(wrong);
    EXPECT_FALSE(ports.GetCommState(wrong, &dcb));
    EXPECT_EQ(fs::lastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ports.SetCommTimeouts(wrong, &t));
    EXPECT_FALSE(ports.SetCommMask(wrong, EV_RXCHAR));
    EXPECT_FALSE(ports.GetCommMask(wrong, &word));
    EXPECT_FALSE(ports.WaitCommEvent(wrong, &word));
    EXPECT_FALSE(ports.EscapeCommFunction(wrong, SETDTR));
    EXPECT_FALSE(ports.SetCommBreak(wrong));
    EXPECT_FALSE(ports.ClearCommError(wrong, &word, nullptr));
  }
}

TEST_F(Ports, EveryByteValueCrossesBothWays) {
  HANDLE h = openWithTimeout(5000);
  const std::string all = serial_test::allByteValues();
  EXPECT_EQ(write(h, all), 256u);
  EXPECT_EQ(peer.receive(256), all);
  peer.send(all + all);
  std::string got;
  // A read returns what has arrived, so the 512 bytes may take several reads. An empty part means
  // 5 seconds without a byte, and ends the test instead of looping on.
  while (got.size() < 512) {
    std::string part = read(h, 512 - DWORD(got.size()));
    ASSERT_FALSE(part.empty());
    got += part;
  }
  EXPECT_EQ(got, all + all);
}

TEST_F(Ports, AReadReturnsWhatIsThereAtOnce) {
  HANDLE h = openWithTimeout(60000);
  bool blocked = false;
  // The hook is called when a call is about to block, so the flag stays false only if the read
  // found its bytes waiting.
  ports.port(h)->setBlockHook([&](Port::Blocking) { blocked = true; });
  peer.send("abc");
  // Wait until the bytes are there to be read, without reading them.
  DWORD errors;
  COMSTAT status;
  for (auto guard = Clock::now() + std::chrono::seconds(20); Clock::now() < guard;) {
    ASSERT_TRUE(ports.ClearCommError(h, &errors, &status));
    if (status.cbInQue == 3) break;
  }
  EXPECT_EQ(read(h, 10), "abc");
  EXPECT_FALSE(blocked);
}

TEST_F(Ports, AReadWithNothingThereWaitsForTheTimeOut) {
  HANDLE h = openWithTimeout(200);
  const auto start = Clock::now();
  BOOL ok = 0;
  EXPECT_EQ(read(h, 1, &ok), "");
  EXPECT_TRUE(ok);  // a time-out is no failure
  // Only the lower bound is checked, since a busy machine may take longer than the time-out.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200));

  // A time-out of 0 never waits.
  HANDLE h0 = h;
  // With the constant at 0 the special form returns at once, even when nothing has arrived.
  COMMTIMEOUTS t{MAXDWORD, MAXDWORD, 0, 0, 0};
  ASSERT_TRUE(ports.SetCommTimeouts(h0, &t));
  bool blocked = false;
  ports.port(h0)->setBlockHook([&](Port::Blocking) { blocked = true; });
  EXPECT_EQ(read(h0, 1), "");
  EXPECT_FALSE(blocked);
}

TEST_F(Ports, AByteArrivingDuringTheWaitEndsIt) {
  HANDLE h = openWithTimeout(60000);
  // The bytes are sent from the hook, so the read has already found the port empty and must be
  // ended by their arrival, long before its 60 seconds are over.
  ports.port(h)->setBlockHook([&](Port::Blocking) { peer.send("xy"); });
  const std::string got = read(h, 4);
  // As soon as a byte has come the read returns; the second may or may not be in.
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got, std::string("xy").substr(0, got.size()));
}

TEST_F(Ports, TheIntervalTimeOutEndsAReadAfterTheLastByte) {
  HANDLE h = open();
  // Only the interval is set: a gap of 50 ms after a byte ends the read, and there is no total
  // limit. As 10 bytes are asked for and 3 are sent, the gap is what ends it.
  COMMTIMEOUTS t{50, 0, 0, 0, 0};
  ASSERT_TRUE(ports.SetCommTimeouts(h, &t));
  ports.port(h)->setBlockHook([&](Port::Blocking) { peer.send("123"); });
  std::string got = read(h, 10);
  while (got.size() < 3) got += read(h, 10);  // the bytes may come in more than one piece
  EXPECT_EQ(got, "123");
}

TEST_F(Ports, MaskAndBlockingWait) {
  HANDLE h = openWithTimeout(1000);
  // A value that is not 0 shows that the call really writes the mask, which is empty on a newly
  // opened port.
  DWORD mask = 1234;
  EXPECT_TRUE(ports.GetCommMask(h, &mask));
  EXPECT_EQ(mask, 0u);
  ASSERT_TRUE(ports.SetCommMask(h, EV_RXCHAR | EV_CTS));
  ASSERT_TRUE(ports.GetCommMask(h, &mask));
  EXPECT_EQ(mask, DWORD(EV_RXCHAR | EV_CTS));

  // A character received before the wait is an event of its own.
  peer.send("a");
  DWORD events = 0;
  ASSERT_TRUE(ports.WaitCommEvent(h, &events));
  EXPECT_EQ(events, EV_RXCHAR);
  // One that comes while the wait blocks ends it.
  ports.port(h)->setBlockHook([&](Port::Blocking b) {
    // The hook is told what kind of blocking it is, and sends only for an event wait.
    if (b == Port::Blocking::event) peer.send("b");
  });
  ASSERT_TRUE(ports.WaitCommEvent(h, &events));
  EXPECT_EQ(events, EV_RXCHAR);
  // Waiting for events takes no data, so "a" is still first in the queue. Only one character is
  // compared because "b" may not be in the same read.
  EXPECT_EQ(read(h, 5).substr(0, 1), "a");
}

TEST_F(Ports, TransmitEmptyAfterAWrite) {
  HANDLE h = openWithTimeout(1000);
  // The mask is set before the write, so that the end of the transmission counts as an event for
  // the wait below.
  ASSERT_TRUE(ports.SetCommMask(h, EV_TXEMPTY));
  EXPECT_EQ(write(h, "hello"), 5u);
  EXPECT_EQ(peer.receive(5), "hello");
  DWORD events = 0;
  ASSERT_TRUE(ports.WaitCommEvent(h, &events));
  EXPECT_EQ(events, EV_TXEMPTY);
}

TEST_F(Ports, ANewMaskEndsAWaitWithNoEvents) {
  HANDLE h = openWithTimeout(1000);
  ASSERT_TRUE(ports.SetCommMask(h, 0));  // no event ever ends this wait...
  std::thread other;
  // The new mask comes from a second thread while this one goes on to wait. The hook may run only
  // once here, because assigning to a std::thread that is still joinable ends the program.
  ports.port(h)->setBlockHook([&](Port::Blocking) { other = std::thread([&] { ports.SetCommMask(h, EV_RXCHAR); }); });
  DWORD events = 99;
  EXPECT_TRUE(ports.WaitCommEvent(h, &events));  // ...but a new mask does
  EXPECT_EQ(events, 0u);
  other.join();
}

TEST_F(Ports, ClosingThePortEndsAWaitOnAnotherThread) {
  HANDLE h = openWithTimeout(1000);
  ASSERT_TRUE(ports.SetCommMask(h, EV_RXCHAR));
  std::promise<void> blocked;
  // The promise holds back the close until the other thread is about to block. It can be set only
  // once, so the hook must not run twice.
  ports.port(h)->setBlockHook([&](Port::Blocking) { blocked.set_value(); });
  auto waiting = std::async(std::launch::async, [&] {
    DWORD events = 0;
    return ports.WaitCommEvent(h, &events);
  });
  blocked.get_future().wait();
  EXPECT_TRUE(handles.close(h));
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // A closed port makes the wait fail, whereas a new mask ends it with success and no events.
  EXPECT_FALSE(waiting.get());
}

TEST_F(Ports, TheRuntimesEndEndsReadsAndWaits) {
  HANDLE h = openWithTimeout(MAXDWORD);  // reads wait without limit
  ports.port(h)->setBlockHook([&](Port::Blocking) { ports.abortAll(); });
  BOOL ok = 1;
  EXPECT_EQ(read(h, 1, &ok), "");
  // An abort counts as a failure, unlike a time-out, which returns success with no bytes.
  EXPECT_FALSE(ok);
  EXPECT_EQ(fs::lastError(), ERROR_OPERATION_ABORTED);
  DWORD events;
  ASSERT_TRUE(ports.SetCommMask(h, EV_RXCHAR));
  EXPECT_FALSE(ports.WaitCommEvent(h, &events));  // and every later one
}

TEST_F(Ports, LineFunctionsOnAPseudoTerminal) {
  HANDLE h = openWithTimeout(1000);
  // A pseudo-terminal has no modem lines: the outputs are recorded, the inputs off.
  for (DWORD f : {SETRTS, CLRRTS, SETDTR, CLRDTR, SETIR, CLRIR, SETXOFF, SETXON})
    EXPECT_TRUE(ports.EscapeCommFunction(h, f)) << f;
  // A code that is not among the line functions is refused.
  EXPECT_FALSE(ports.EscapeCommFunction(h, 77));
  DWORD status = 1;
  EXPECT_TRUE(ports.GetCommModemStatus(h, &status));
  EXPECT_EQ(status, 0u);
  EXPECT_TRUE(ports.SetCommBreak(h));
  EXPECT_TRUE(ports.ClearCommBreak(h));
  DWORD errors = 1;
  // The status pointer may be null when only the error bits are wanted.
  EXPECT_TRUE(ports.ClearCommError(h, &errors, nullptr));
  EXPECT_EQ(errors, 0u);
}

TEST_F(Ports, OneAndAHalfStopBitsAreSentAsTwoAndSaidSo) {
  std::vector<std::string> told;
  ports.onNote = [&](const std::string& note) { told.push_back(note); };
  HANDLE h = open();
  DCB dcb;
  ASSERT_TRUE(ports.GetCommState(h, &dcb));
  dcb.StopBits = ONE5STOPBITS;
  // termios has no constant for 100000, so the line runs at 115200 and a note says so.
  dcb.BaudRate = 100000;  // no host speed of its own
  ASSERT_TRUE(ports.SetCommState(h, &dcb));
  // CSTOPB selects two stop bits, the setting that stands in for one and a half.
  EXPECT_TRUE(peer.settings().c_cflag & CSTOPB);
  const termios line = peer.settings();
  EXPECT_EQ(cfgetospeed(&line), speed_t(B115200));
  const std::vector<std::string> notes{"speed 100000 runs at 115200", "one and a half stop bits are sent as two"};
  EXPECT_EQ(ports.port(h)->notes(), notes);
  // The callback gets the port's name in front of each note, while the port's own list keeps the
  // bare text.
  EXPECT_EQ(told, (std::vector<std::string>{"COM1: " + notes[0], "COM1: " + notes[1]}));
  ASSERT_TRUE(ports.SetCommState(h, &dcb));
  EXPECT_EQ(told.size(), 2u);  // each once
  DCB back;
  ASSERT_TRUE(ports.GetCommState(h, &back));
  EXPECT_EQ(back, dcb);  // the port keeps what it was given
  // An impossible byte size is refused, not replaced by a near one as the speed was.
  dcb.ByteSize = 9;
  EXPECT_FALSE(ports.SetCommState(h, &dcb));
  EXPECT_EQ(fs::lastError(), ERROR_INVALID_PARAMETER);
}

// Two snapshots of counters are compared, and each counter that differs sets its own bit. Going
// from 2, 3 to 3, 4 in the second and third fields gives the overrun and parity bits together.
TEST(LineCounts, BecomeErrorAndEventBits) {
  LineCounts before{1, 2, 3, 4, 5};
  EXPECT_EQ(lineErrorBits(before, before), 0u);
  EXPECT_EQ(lineErrorBits(before, {2, 2, 3, 4, 5}), CE_FRAME);
  EXPECT_EQ(lineErrorBits(before, {1, 3, 4, 4, 5}), CE_OVERRUN | CE_RXPARITY);
  EXPECT_EQ(lineErrorBits(before, {1, 2, 3, 5, 6}), CE_BREAK | CE_RXOVER);
  // The last four fields count changes of the modem lines. From 10 to 12 is two changes, so the
  // line may be back at its old level, yet the event is still reported.
  LineCounts lines{0, 0, 0, 0, 0, 10, 20, 30, 40};
  EXPECT_EQ(lineChangeBits(lines, lines), 0u);
  EXPECT_EQ(lineChangeBits(lines, {0, 0, 0, 0, 0, 12, 20, 30, 40}), EV_CTS);  // a pulse between two looks
  EXPECT_EQ(lineChangeBits(lines, {0, 0, 0, 0, 0, 10, 21, 31, 41}), EV_DSR | EV_RING | EV_RLSD);
}

}  // namespace
