#include "builtins/interaction/EventQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

using interaction::EventQueue;
using interaction::EventRecord;

namespace {
EventRecord withMessage(uint32_t m) {
  EventRecord r;
  r.message = m;
  r.wParam = m * 10;
  return r;
}
}  // namespace

TEST(EventQueue, NineFitTheTenthIsDroppedAndOrderSurvivesWrapping) {
  EventQueue q;
  // Move the indexes off zero first so the ring wraps.
  for (uint32_t i = 0; i < 5; ++i) q.push(withMessage(100 + i));
  EventRecord out;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(q.pop(out));
  for (uint32_t i = 1; i <= 10; ++i) q.push(withMessage(i));
  EXPECT_EQ(q.count(), 9);
  for (uint32_t i = 1; i <= 9; ++i) {
    ASSERT_TRUE(q.pop(out));
    EXPECT_EQ(out.message, i);
    EXPECT_EQ(out.wParam, i * 10);
  }
  EXPECT_FALSE(q.pop(out));
  EXPECT_EQ(out.message, uint32_t(-1));
}

TEST(EventQueue, ResetEmptiesAndQueueWorksAfterIt) {
  EventQueue q;
  for (uint32_t i = 0; i < 4; ++i) q.push(withMessage(i));
  q.reset();
  EXPECT_EQ(q.count(), 0);
  q.push(withMessage(42));
  EventRecord out;
  ASSERT_TRUE(q.pop(out));
  EXPECT_EQ(out.message, 42u);
}

TEST(EventQueue, CharacterAndPenUpAreQueuedWhenNobodyWaits) {
  EventQueue q;
  EventRecord c = withMessage(0x102);
  c.wParam = 'x';
  q.character(c, 7);
  EXPECT_EQ(q.last().item.load(), 7);  // set at once, before the record is taken
  EXPECT_EQ(q.last().key.load(), 0);
  EventRecord up = withMessage(0x202);
  up.lParam = 0x00050006;
  q.penUp(up);
  EXPECT_EQ(q.count(), 2);
  EXPECT_EQ(q.last().penX.load(), 0);
}

TEST(EventQueue, WakeWithNobodyWaitingEndsTheNextWait) {
  EventQueue q;
  q.wakePen();
  q.waitForPen();  // returns at once
  q.wakeMessage();
  q.waitForMessage();
  SUCCEED();
}

// Many producers racing a waiting consumer: no wake-up is lost.
TEST(EventQueue, ConsumerNeverMissesARecord) {
  EventQueue q;
  constexpr int kRecords = 2000;
  std::thread producer([&] {
    for (int i = 0; i < kRecords; ++i) {
      while (q.count() == EventQueue::kSlots) std::this_thread::yield();
      q.queue(withMessage(uint32_t(i)));
    }
  });
  EventRecord out;
  for (int i = 0; i < kRecords; ++i) {
    while (q.count() == 0) q.waitForMessage();
    ASSERT_TRUE(q.pop(out));
    ASSERT_EQ(out.message, uint32_t(i));
  }
  producer.join();
}

namespace {

using interaction::WaitKind;

// What the queue tells the automation, in order.
class Recorder : public interaction::EventObserver {
 public:
  void waiting(WaitKind kind) override {
    const char* names[] = {"end", "wait message", "wait character", "wait pen"};
    log.push_back(names[int(kind)]);
  }
  void inputQueued() override { log.push_back("input"); }
  std::vector<std::string> log;
};

// Holds the applet thread at the queue's wait seam (its wait raised and announced,
// not yet blocked) until released.
class HeldWait {
 public:
  explicit HeldWait(EventQueue& q) {
    q.setWaitHook([this](WaitKind) {
      held_.set_value();
      release_.get_future().wait();
    });
  }
  void waitUntilHeld() { held_.get_future().wait(); }
  void release() { release_.set_value(); }

 private:
  std::promise<void> held_, release_;
};

EventRecord charRecord(char16_t ch) {
  EventRecord r;
  r.message = 0x102;
  r.wParam = ch;
  return r;
}

EventRecord penUpRecord(int16_t x, int16_t y) {
  EventRecord r;
  r.message = 0x202;
  r.lParam = int32_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16);
  return r;
}

}  // namespace

// A character or pen-up given once the wait is announced ends that wait; one more
// given before the applet has even woken is queued, not written over the first.
TEST(EventQueue, EachWaitTakesExactlyOneDeliveryAndTheNextIsQueued) {
  const struct {
    WaitKind kind;
    void (EventQueue::*wait)();
    std::function<void(EventQueue&, int)> give;  // the n-th (0 or 1) of its kind
    std::function<int(EventQueue&)> taken;
    int first;
  } cases[] = {
      {WaitKind::character, &EventQueue::waitForCharacter,
       [](EventQueue& q, int n) { q.character(charRecord(n ? u'b' : u'a'), 5); },
       [](EventQueue& q) { return int(q.last().key.load()); }, 'a'},
      {WaitKind::pen, &EventQueue::waitForPen, [](EventQueue& q, int n) { q.penUp(penUpRecord(n ? 9 : 3, 4)); },
       [](EventQueue& q) { return q.last().penX.load(); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    EventQueue q;
    Recorder seen;
    q.setObserver(&seen);
    HeldWait held(q);
    std::thread applet([&] { (q.*c.wait)(); });
    held.waitUntilHeld();
    // Raised and announced together: no input can come between the two.
    EXPECT_EQ(q.waiting(), c.kind);
    EXPECT_EQ(seen.log.size(), 1u);
    c.give(q, 0);
    EXPECT_EQ(q.waiting(), WaitKind::none);  // the delivery lowered it
    c.give(q, 1);
    held.release();
    applet.join();
    EXPECT_EQ(c.taken(q), c.first);
    ASSERT_EQ(q.count(), 1);
    EventRecord second;
    ASSERT_TRUE(q.pop(second));
    EXPECT_EQ(second.message, c.kind == WaitKind::character ? 0x102u : 0x202u);
    EXPECT_EQ(seen.log.back(), "end");
    EXPECT_EQ(std::count(seen.log.begin(), seen.log.end(), "input"), 1);
  }
}

// The automation is told only of input that ends the wait in progress: a repaint or
// a tap queued while the applet waits for a key leaves it idle.
TEST(EventQueue, OnlyInputThatEndsTheWaitCountsForIt) {
  EventQueue q;
  Recorder seen;
  q.setObserver(&seen);
  HeldWait held(q);
  std::thread applet([&] { q.waitForCharacter(); });
  held.waitUntilHeld();
  q.queue(withMessage(0x000F));  // a repaint
  q.penUp(penUpRecord(1, 1));
  EXPECT_EQ(seen.log, (std::vector<std::string>{"wait character"}));
  q.character(charRecord(u'k'), 0);
  held.release();
  applet.join();
  EXPECT_EQ(seen.log, (std::vector<std::string>{"wait character", "input", "end"}));
  EXPECT_EQ(q.count(), 2);

  // Waiting for any record, every queued one counts; with one queued there is no wait.
  seen.log.clear();
  q.setWaitHook({});
  q.waitForMessage();
  EXPECT_TRUE(seen.log.empty());
  q.reset();
  std::thread waiter([&] { q.waitForMessage(); });
  while (!q.waitingForMessage()) std::this_thread::yield();
  q.queue(withMessage(0x000F));
  waiter.join();
  EXPECT_EQ(seen.log, (std::vector<std::string>{"wait message", "input", "end"}));
}
