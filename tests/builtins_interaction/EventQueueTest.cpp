/*
 * Drives EventQueue directly, without a host or window. Records built by withMessage go in through
 * push, queue, character and penUp and come out through pop, while last() is read for the state
 * kept beside the ring. The single-threaded cases check capacity, order and wake-ups. The closing
 * case adds a producer thread that yields while the queue is full, so nothing is dropped and the
 * consumer can demand an unbroken sequence.
 */
#include "builtins/interaction/EventQueue.h"

#include <gtest/gtest.h>

#include <thread>

using interaction::EventQueue;
using interaction::EventRecord;

namespace {
// wParam is ten times message, so a record whose fields were mixed up shows: message 3 must come
// out with wParam 30.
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
  // A failed pop still writes to out: message becomes 0xFFFFFFFF instead of keeping the 9 of the
  // last record.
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
  // The pen position stays in the queued record: lParam has 6 in its low word, yet penX is still
  // 0.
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
