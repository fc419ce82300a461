/*
 * Feeds window message records into the fake host's event queue and checks what scripts read back
 * through the event builtins. `nextevent` takes a record and returns its code, and the detail
 * builtins then read the values it left in the queue's shared last-event state, so they must
 * follow it. Some of those reads clear their value, which makes the number and order of reads
 * matter. The later tests add a producer thread in the role of the host thread: it spins until the
 * queue reports a wait and then delivers, so that the delivery meets a waiting applet.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeHost.h"
#include "platform/ui/Cursor.h"

using namespace testing_host;
using interaction::EventRecord;

namespace {

// `window` is a window handle here, not the id that scripts see.
EventRecord rec(uint32_t window, uint32_t message, uint32_t wParam = 0, int32_t lParam = 0) {
  EventRecord r;
  r.window = window;
  r.message = message;
  r.wParam = wParam;
  r.lParam = lParam;
  return r;
}

// Packs a position as mouse messages do, x in the low word and y in the high word. Going through
// uint16_t keeps the sign bits of a negative x out of y: (-3, 7) becomes 0x0007FFFD.
int32_t xy(int16_t x, int16_t y) { return int32_t(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16)); }

}  // namespace

TEST(EventBuiltins, TranslatesMessagesIntoCodesAndDetails) {
  // `window` is the window id: 1 the main window, others controls of it.
  struct Case {
    uint32_t window, message, wParam;
    int32_t lParam;
    // The expected details. A command takes item and control from the low word of wParam and the
    // notify code from the high word, so 0x0005002A sent with window 10 gives 42, 42 and 5. Key
    // and timer values lose their upper bits too: 0x10025 gives key 0x25, and 0x70007 gives item
    // 7.
    int32_t code, penX, penY, item, control, notify, key;
  } cases[] = {
      // window      msg     wParam       lParam       code  x    y  item ctl notify key
      {1,           0x0102, 'a',         0,           1,    0,   0,  0,   1,  0,     'a'},
      {1,           0x0200, 0,           xy(10, 20),  2,    10,  20, 0,   1,  0,     0},
      {1,           0x0201, 0,           xy(-3, 7),   4,    -3,  7,  0,   1,  0,     0},
      {5,           0x0202, 0,           xy(4, 5),    5,    4,   5,  0,   5,  0,     0},
      {1,           0x0203, 0,           xy(9, 9),    6,    0,   0,  0,   1,  0,     0},
      {1,           0x000F, 0,           0,           7,    0,   0,  0,   1,  0,     0},
      {10,          0x0111, 0x0000000A,  0,           8,    0,   0,  10,  10, 0,     0},
      {10,          0x0111, 0x0005002A,  0,           8,    0,   0,  42,  42, 5,     0},
      {1,           0x0100, 0x25,        0,           9,    0,   0,  0,   1,  0,     0x25},
      {1,           0x0101, 0x10025,     0,           10,   0,   0,  0,   1,  0,     0x25},
      {1,           0x0113, 0x70007,     0,           11,   0,   0,  7,   1,  0,     0},
      {1,           12,     3,           77,          12,   0,   0,  0,   1,  0,     0},
      {1,           4,      0,           0,           4,    0,   0,  0,   1,  0,     0},  // close record
      {1,           1000,   0,           0,           1000, 0,   0,  0,   1,  0,     0},
      {1,           0,      0,           0,           0,    0,   0,  0,   1,  0,     0},
  };
  for (const Case& c : cases) {
    // A fresh harness for each row, because details persist between events and a value from one
    // row could otherwise show up in the next.
    Harness h;
    // Ids other than 1 get a real child window, so that `evcontrol` has a handle it can turn back
    // into the id.
    h.host.queue.push(rec(h.window(int(c.window)), c.message, c.wParam, c.lParam));
    SCOPED_TRACE(c.message);
    EXPECT_EQ(h.callInt("nextevent", {I(0)}), c.code);
    EXPECT_EQ(h.callInt("evpenx"), c.penX);
    EXPECT_EQ(h.callInt("evpeny"), c.penY);
    EXPECT_EQ(h.callInt("evitem"), c.item);
    EXPECT_EQ(h.callInt("evcontrol"), c.control);
    EXPECT_EQ(h.callInt("evnotify"), c.notify);
    EXPECT_EQ(h.call("lastkey").asChar(), c.key);
  }
}

TEST(EventBuiltins, HibernateShowsOutOfMemoryNotice) {
  Harness h;
  h.host.queue.push(rec(h.host.window, 0x03FF));
  EXPECT_EQ(h.callInt("nextevent", {I(0)}), 3);
  ASSERT_EQ(h.host.boxes.size(), 1u);
  EXPECT_EQ(h.host.boxes[0].caption, u"Out of Memory");
  EXPECT_EQ(h.host.boxes[0].text, u"Program memory is low. Close programs to free memory.");
  // The device's notice posts the quit message to the applet thread's own queue.
  platform::ui::MSG m;
  // The quit message is looked for in the thread's window message queue, which is separate from
  // the host's event queue used above.
  ASSERT_TRUE(platform::ui::PeekMessageW(&m, 0, 0, 0, platform::ui::PM_REMOVE));
  EXPECT_EQ(m.message, platform::ui::WM_QUIT);
}

TEST(EventBuiltins, ReadAndClearFieldsAndPenKept) {
  Harness h;
  h.host.queue.push(rec(h.host.window, 0x0102, 'k'));
  h.host.queue.push(rec(h.host.window, 0x0201, 0, xy(3, 4)));
  h.host.queue.push(rec(h.host.window, 4));  // close record leaves the pen alone
  h.callInt("nextevent", {I(0)});
  EXPECT_EQ(h.call("lastkey").asChar(), 'k');
  // The first read cleared the key.
  EXPECT_EQ(h.call("lastkey").asChar(), 0);
  h.callInt("nextevent", {I(0)});
  EXPECT_EQ(h.callInt("nextevent", {I(0)}), 4);
  EXPECT_EQ(h.callInt("evpenx"), 3);
  // Reading `evpenx` did not clear the position, and the alternative names give the same values.
  EXPECT_EQ(h.callInt("evpenxalt"), 3);
  EXPECT_EQ(h.callInt("evpenyalt"), 4);
  EXPECT_EQ(h.callInt("evcontrol"), 1);
  // Unlike the pen position, the control id is gone after one read.
  EXPECT_EQ(h.callInt("evcontrol"), 0);
}

TEST(EventBuiltins, OnlyWaitOneBlocks) {
  Harness h;
  // No other thread delivers here, so a value that did block would hang the test instead of
  // failing it.
  for (int wait : {0, 2, -1}) EXPECT_EQ(h.callInt("nextevent", {I(wait)}), 0);
}

TEST(EventBuiltins, PostEventAndClearEvents) {
  Harness h;
  h.call("postevent", {I(1000)});
  EXPECT_EQ(h.callInt("nextevent", {I(0)}), 1000);
  // A posted event counts as coming from the main window, hence control 1.
  EXPECT_EQ(h.callInt("evcontrol"), 1);
  h.call("postevent", {I(0x0111)});  // translated like a command with wParam 0
  EXPECT_EQ(h.callInt("nextevent", {I(0)}), 8);
  h.call("postevent", {I(7)});
  h.call("postevent", {I(8)});
  h.call("clearevents");
  EXPECT_EQ(h.callInt("nextevent", {I(0)}), 0);
}

TEST(EventBuiltins, EventDetailStoresFourIntsAndSkipsBadCells) {
  Harness h;
  h.host.queue.push(rec(h.window(9), 0x0201, 0x1234, xy(1, 2)));
  // Takes the wait flag and the first of four consecutive cells. The result is the event code, 4
  // for message 0x0201, not the number of cells stored.
  EXPECT_EQ(h.callInt("eventdetail", {I(0), I(2)}), 4);
  // The cell holds the window id, not the handle that was in the record.
  EXPECT_EQ(h.machine.cells[2].asInt(), 9);
  EXPECT_EQ(h.machine.cells[3].asInt(), 0x201);
  EXPECT_EQ(h.machine.cells[4].asInt(), 0x1234);
  EXPECT_EQ(h.machine.cells[5].asInt(), xy(1, 2));

  h.host.queue.push(rec(h.host.window, 0x0100, 0x41));
  EXPECT_EQ(h.callInt("eventdetail", {I(0), I(7)}), 9);  // cells 9 and 10 do not exist
  EXPECT_EQ(h.machine.cells[7].asInt(), 1);
  EXPECT_EQ(h.machine.cells[8].asInt(), 0x100);

  // A marker value that shows whether the cell was written.
  h.machine.cells[1].setInt(-5);
  EXPECT_EQ(h.callInt("eventdetail", {I(0), I(1)}), 0);  // nothing queued: nothing stored
  EXPECT_EQ(h.machine.cells[1].asInt(), -5);
}

TEST(EventBuiltins, TimersCursorAndSleep) {
  Harness h;
  EXPECT_EQ(h.callInt("timerset", {I(7), I(500)}), 7);  // on the main window
  EXPECT_EQ(h.callInt("timerkill", {I(7)}), 1);
  EXPECT_EQ(h.callInt("timerkill", {I(7)}), 0);
  // The wait cursor is the host thread's work: a host message to the main window,
  // which runs the family's handler.
  h.call("waitcursor", {I(2)});
  EXPECT_NE(platform::ui::GetCursor(), 0u);
  h.call("waitcursor", {I(0)});
  EXPECT_EQ(platform::ui::GetCursor(), 0u);
  // The script's 2 reaches the host as wParam 1, so the handler sees just on or off.
  EXPECT_EQ(h.host.hostMessages, (std::vector<std::pair<uint32_t, uint32_t>>{{builtins::HM_WAIT_CURSOR, 1},
                                                                             {builtins::HM_WAIT_CURSOR, 0}}));
  auto before = std::chrono::steady_clock::now();
  h.call("sleepms", {I(30)});
  // Only the lower bound is checked, since a sleep may run longer on a busy machine.
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(30));
}

// The host thread delivers while the applet thread waits.
TEST(EventBuiltins, WaitKeyGetsCharacterDirectlyAndItIsNotQueued) {
  Harness h;
  std::thread producer([&] {
    while (!h.host.queue.waitingForCharacter()) std::this_thread::yield();
    // Sent only once the wait is visible; earlier, the character would have been queued instead of
    // handed over. The second argument is the item id, which `evitem` reads below.
    h.host.queue.character(rec(0x20C, 0x0102, 'a'), 12);
  });
  EXPECT_EQ(h.call("waitkey").asChar(), 'a');
  producer.join();
  EXPECT_EQ(h.host.queue.count(), 0);
  // An empty queue gives 0 and leaves the stored item alone, so 12 can still be read afterwards.
  EXPECT_EQ(h.callInt("nextevent", {I(0)}), 0);
  EXPECT_EQ(h.callInt("evitem"), 12);
  EXPECT_EQ(h.call("lastkey").asChar(), 0);  // waitkey cleared it
}

TEST(EventBuiltins, WaitPenGetsPositionDirectlyWhileDownAndMovesQueue) {
  Harness h;
  // Planted by hand: `waitpen` returns the last item, 33, and then zeroes it, as the `evitem`
  // check below shows.
  h.host.queue.last().item.store(33);
  std::thread producer([&] {
    while (!h.host.queue.waitingForPen()) std::this_thread::yield();
    // Pen-down and move do not end the wait. They stay in the queue, which accounts for the count
    // of 2 at the end, while the pen-up goes straight to the waiting applet.
    h.host.queue.queue(rec(h.host.window, 0x0201, 0, xy(1, 1)));
    h.host.queue.queue(rec(h.host.window, 0x0200, 0, xy(2, 2)));
    h.host.queue.penUp(rec(h.host.window, 0x0202, 0, xy(-8, 300)));
  });
  EXPECT_EQ(h.callInt("waitpen"), 33);
  producer.join();
  EXPECT_EQ(h.callInt("evpenx"), -8);
  EXPECT_EQ(h.callInt("evpeny"), 300);
  EXPECT_EQ(h.callInt("evitem"), 0);
  EXPECT_EQ(h.host.queue.count(), 2);
}

TEST(EventBuiltins, NextEventWaitsForARecordFromAnotherThread) {
  Harness h;
  std::thread producer([&] {
    while (!h.host.queue.waitingForMessage()) std::this_thread::yield();
    // Any record ends this wait. Message 0x0113 gives code 11, with the timer id 3 as its item.
    h.host.queue.queue(rec(h.host.window, 0x0113, 3));
  });
  EXPECT_EQ(h.callInt("nextevent", {I(1)}), 11);
  producer.join();
  EXPECT_EQ(h.callInt("evitem"), 3);
}
