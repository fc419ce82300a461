// Threads, events, waits and critical sections.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"

namespace {

using namespace platform;
using namespace platform::threads;

TEST(Event, AutoResetReleasesOneWaitAndManualResetStaysSet) {
  // The first argument selects manual reset, the second the initial state. A wait with timeout 0
  // only polls.
  auto autoEvent = Event::create(false, false);
  auto manual = Event::create(true, false);
  EXPECT_EQ(WaitForSingleObject(*autoEvent, 0), WAIT_TIMEOUT);
  autoEvent->set();
  EXPECT_EQ(WaitForSingleObject(*autoEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(*autoEvent, 0), WAIT_TIMEOUT);  // it cleared itself
  manual->set();
  EXPECT_EQ(WaitForSingleObject(*manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(*manual, 10), WAIT_OBJECT_0);
  manual->reset();
  EXPECT_EQ(WaitForSingleObject(*manual, 10), WAIT_TIMEOUT);
}

TEST(Event, SameNameIsTheSameEvent) {
  // Starts as true so that the false expected below must have been written by create.
  bool existed = true;
  auto a = Event::create(false, false, u"EventPen", &existed);
  EXPECT_FALSE(existed);
  auto b = Event::create(true, true, u"EventPen", &existed);
  EXPECT_TRUE(existed);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(b->isSet());  // the first creation's settings stand
  auto other = Event::create(false, false, u"EventChar");
  EXPECT_NE(a, other);
  // Both references have to go before the name is free; other holds a different name and does not
  // matter.
  a.reset();
  b.reset();
  auto fresh = Event::create(false, true, u"EventPen", &existed);
  EXPECT_FALSE(existed);  // the name went with its last holder
  EXPECT_TRUE(fresh->isSet());
}

TEST(Event, WaitForSeveralReportsWhichAndCanWaitForAll) {
  auto a = Event::create(true, false), b = Event::create(true, false);
  EXPECT_EQ(WaitForMultipleObjects({a.get(), b.get()}, false, 0), WAIT_TIMEOUT);
  b->set();
  // The result carries the position in the list: b is at index 1. Both events are manual-reset, so
  // these waits leave them set for the next check.
  EXPECT_EQ(WaitForMultipleObjects({a.get(), b.get()}, false, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects({a.get(), b.get()}, true, 0), WAIT_TIMEOUT);
  a->set();
  EXPECT_EQ(WaitForMultipleObjects({a.get(), b.get()}, true, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects({}, false, 0), WAIT_FAILED);
}

TEST(Event, AWaitEndsWhenAnotherThreadSetsTheEvent) {
  auto e = Event::create(false, false);
  Thread setter([&]() -> DWORD {
    // The pause lets the main thread reach its wait first, but the result does not depend on it:
    // an event set early stays set until a wait takes it.
    Sleep(5);
    e->set();
    return 0;
  });
  EXPECT_EQ(WaitForSingleObject(*e, INFINITE), WAIT_OBJECT_0);
}

TEST(Thread, ExitCodeIsStillActiveUntilTheBodyReturns) {
  auto go = Event::create(true, false);
  Thread t([&]() -> DWORD {
    // Holds the body here so that the checks before go->set() see a running thread, whatever the
    // scheduling.
    WaitForSingleObject(*go, INFINITE);
    return 7;
  }, THREAD_PRIORITY_LOWEST);
  EXPECT_EQ(t.exitCode(), STILL_ACTIVE);
  EXPECT_TRUE(t.isRunning());
  EXPECT_EQ(WaitForSingleObject(t, 5), WAIT_TIMEOUT);
  EXPECT_EQ(t.priority(), THREAD_PRIORITY_LOWEST);
  EXPECT_TRUE(t.setPriority(THREAD_PRIORITY_HIGHEST));
  EXPECT_FALSE(t.setPriority(9));
  EXPECT_NE(t.id(), GetCurrentThreadId());
  go->set();
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(t.exitCode(), 7u);
}

// Where the device would terminate a thread that does not stop, it is abandoned: it
// counts as ended at once, and its body finishes later on state it owns.
TEST(Thread, AnAbandonedThreadEndsAtOnceForItsObservers) {
  auto release = Event::create(true, false);
  auto finished = Event::create(true, false);
  {
    // The events are captured by value, because the body goes on using them after the Thread
    // object is gone.
    Thread stuck([release, finished]() -> DWORD {
      WaitForSingleObject(*release, INFINITE);
      finished->set();
      return 0;
    });
    stuck.abandon(DWORD(-1));
    EXPECT_FALSE(stuck.isRunning());
    EXPECT_EQ(stuck.exitCode(), DWORD(-1));
    EXPECT_EQ(WaitForSingleObject(stuck, 0), WAIT_OBJECT_0);
  }  // destroying it does not wait for the body
  release->set();
  // Shows that the abandoned body still ran to its end once released.
  EXPECT_EQ(WaitForSingleObject(*finished, INFINITE), WAIT_OBJECT_0);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  CriticalSection cs;
  int counter = 0;
  auto work = [&]() -> DWORD {
    for (int i = 0; i < 1000; ++i) {
      CriticalSectionLock outer(cs);
      // Entering again on the same thread would block forever if the section were not recursive.
      CriticalSectionLock inner(cs);
      ++counter;
    }
    return 0;
  };
  {
    // Leaving this block waits for both threads, so counter can be read without the lock: 2
    // threads times 1000 rounds give 2000.
    Thread a(work), b(work);
  }
  EXPECT_EQ(counter, 2000);
  cs.enter();
  bool otherGot = true;
  // The attempt needs a second thread, since the owner could simply enter again. The temporary
  // Thread is destroyed at the end of this statement, which waits for the body, so otherGot is
  // final when checked.
  Thread([&]() -> DWORD {
    otherGot = cs.tryEnter();
    return 0;
  });
  EXPECT_FALSE(otherGot);
  cs.leave();
}

}  // namespace
