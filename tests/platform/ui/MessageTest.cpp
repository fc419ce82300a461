// Queues and messages: posting and retrieval order, sends across threads, sends that
// can no longer be answered, timers.
#include "tests/platform/ui/UiTestSupport.h"

#include <atomic>
#include <thread>

#include "platform/threads/Thread.h"

namespace uitest {
namespace {

// Waits (without a time limit of its own) until the calling thread has a sent message
// pending, so the test knows a send from another thread has arrived.
void waitForIncomingSend() {
  while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE)) threads::Sleep(1);
}

TEST_F(UiTest, RetrievalOrderPostedThenQuitThenPaintThenTimer) {
  HWND main = top();
  pump();
  SetTimer(main, 1, 10);
  threads::Sleep(20);  // the timer is due from here on
  InvalidateRect(main, nullptr, 0);
  PostMessageW(main, WM_USER, 1, 0);
  PostMessageW(main, WM_USER, 2, 0);
  PostQuitMessage(3);
  std::vector<std::pair<UINT, WPARAM>> got;
  MSG m;
  for (int i = 0; i < 5; ++i) {
    BOOL r = GetMessageW(&m, 0, 0, 0);
    EXPECT_EQ(r == 0, m.message == WM_QUIT);
    got.emplace_back(m.message, m.wParam);
    DispatchMessageW(&m);
  }
  EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{
                     {WM_USER, 1}, {WM_USER, 2}, {WM_QUIT, 3}, {WM_PAINT, 0}, {WM_TIMER, 1}}));
}

TEST_F(UiTest, PeekLeavesOrTakesAndFiltersByRangeAndWindow) {
  HWND a = top();
  HWND b = top();
  pump();
  PostMessageW(a, WM_USER, 1, 0);
  PostMessageW(b, WM_USER + 5, 2, 0);
  MSG m;
  EXPECT_TRUE(PeekMessageW(&m, 0, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessageW(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_TRUE(PeekMessageW(&m, 0, WM_USER + 1, WM_USER + 9, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b);
  EXPECT_TRUE(PeekMessageW(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a);
  EXPECT_FALSE(PeekMessageW(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(GetMessageW(&m, 0xBAD, 0, 0), -1);
  PostMessageW(0, WM_USER + 7, 0, 0);  // a thread message
  EXPECT_TRUE(PeekMessageW(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, 0u);
  EXPECT_EQ(m.message, WM_USER + 7);
}

// Two threads send to each other's windows at the same time, many times over. Each
// answers the other's sends while it waits for its own, so neither ever blocks.
TEST_F(UiTest, ThreadsSendingToEachOtherNeverDeadlock) {
  constexpr int kRounds = 300;
  std::atomic<HWND> windows[2] = {0, 0};
  std::atomic<int> ready{0}, finished{0};
  std::atomic<int> wrong{0};
  rec.setHook([](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
    if (m != WM_USER) return false;
    *r = LRESULT(w) * 3 + l;
    return true;
  });
  auto body = [&](int me) {
    windows[me] = CreateWindowExW(0, u"Rec", u"", 0, 0, 0, 1, 1, 0, 0, 0, 0);
    ++ready;
    while (ready < 2) threads::Sleep(0);
    HWND other = windows[1 - me];
    for (int i = 0; i < kRounds; ++i)
      if (SendMessageW(other, WM_USER, WPARAM(i), me) != i * 3 + me) ++wrong;
    ++finished;
    // Keep answering until the other thread is done as well.
    MSG m;
    while (finished < 2) {
      while (PeekMessageW(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      threads::Sleep(0);
    }
    DestroyWindow(windows[me]);
  };
  std::thread t0(body, 0), t1(body, 1);
  t0.join();
  t1.join();
  EXPECT_EQ(wrong, 0);
  size_t handled = 0;
  for (const Logged& l : rec.take()) handled += l.msg == WM_USER;
  EXPECT_EQ(handled, size_t(2 * kRounds));
}

TEST_F(UiTest, SendToAWindowDestroyedBeforeItIsHandledReturnsZero) {
  std::atomic<HWND> target{0};
  threads::Thread owner([&]() -> DWORD {
    target = CreateWindowExW(0, u"Rec", u"", 0, 0, 0, 1, 1, 0, 0, 0, 0);
    waitForIncomingSend();
    DestroyWindow(target);  // destroyed while the send is still pending
    return 0;
  });
  while (!target) threads::Sleep(1);
  rec.setHook([](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    *r = 42;
    return m == WM_USER;
  });
  EXPECT_EQ(SendMessageW(target, WM_USER, 0, 0), 0);
  EXPECT_EQ(threads::WaitForSingleObject(owner, threads::INFINITE), threads::WAIT_OBJECT_0);
}

TEST_F(UiTest, SendToAWindowWhoseThreadEndsReturnsZero) {
  std::atomic<HWND> target{0};
  threads::Thread owner([&]() -> DWORD {
    target = CreateWindowExW(0, u"Rec", u"", 0, 0, 0, 1, 1, 0, 0, 0, 0);
    waitForIncomingSend();
    return 0;  // ends without ever handling the send
  });
  while (!target) threads::Sleep(1);
  EXPECT_EQ(SendMessageW(target, WM_USER, 0, 0), 0);
  threads::WaitForSingleObject(owner, threads::INFINITE);
  EXPECT_FALSE(IsWindow(target));  // its windows went with the thread
  EXPECT_EQ(SendMessageW(target, WM_USER, 0, 0), 0);
}

// A send that the receiving procedure answers after destroying its own window still
// brings back the answer.
TEST_F(UiTest, AnswerOfAProcedureThatDestroysItsWindowComesBack) {
  std::atomic<HWND> target{0};
  std::atomic<bool> stop{false};
  rec.setHook([](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_USER) return false;
    DestroyWindow(h);
    *r = 7;
    return true;
  });
  threads::Thread owner([&]() -> DWORD {
    target = CreateWindowExW(0, u"Rec", u"", 0, 0, 0, 1, 1, 0, 0, 0, 0);
    MSG m;
    while (!stop) {
      while (PeekMessageW(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      threads::Sleep(1);
    }
    return 0;
  });
  while (!target) threads::Sleep(1);
  EXPECT_EQ(SendMessageW(target, WM_USER, 0, 0), 7);
  EXPECT_FALSE(IsWindow(target));
  stop = true;
}

TEST_F(UiTest, TimersRepeatUntilKilledAndCoalesce) {
  HWND main = top();
  pump();
  EXPECT_EQ(SetTimer(main, 7, 15), 7u);
  int ticks = 0;
  MSG m;
  while (ticks < 3 && GetMessageW(&m, 0, 0, 0)) {
    if (m.message == WM_TIMER) {
      EXPECT_EQ(m.hwnd, main);
      EXPECT_EQ(m.wParam, 7u);
      ++ticks;
    }
    DispatchMessageW(&m);
  }
  // Many intervals pass while the thread is busy: one WM_TIMER waits, not several.
  threads::Sleep(100);
  int pending = 0;
  while (PeekMessageW(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE)) ++pending;
  EXPECT_EQ(pending, 1);
  EXPECT_TRUE(KillTimer(main, 7));
  EXPECT_FALSE(KillTimer(main, 7));
  threads::Sleep(50);
  EXPECT_FALSE(PeekMessageW(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(UiTest, TimerOnAnotherThreadsWindowTicksOnThatThread) {
  HWND main = top();
  pump();
  std::thread([&] { EXPECT_EQ(SetTimer(main, 9, 10), 9u); }).join();
  MSG m;
  do {
    GetMessageW(&m, 0, 0, 0);
  } while (m.message != WM_TIMER);
  EXPECT_EQ(m.wParam, 9u);
  std::thread([&] { EXPECT_TRUE(KillTimer(main, 9)); }).join();
}

TEST_F(UiTest, DestroyingAWindowStopsItsTimers) {
  HWND main = top();
  SetTimer(main, 1, 10);
  DestroyWindow(main);
  threads::Sleep(30);
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
}

}  // namespace
}  // namespace uitest
