// Modal loops on a thread whose waits pump a display: the display's input reaches
// the modal window, and a message from another thread ends the pump's wait.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "platform/display/DisplayPump.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/WindowSystemBridge.h"
#include "platform/gdi/Screen.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Menu.h"
#include "platform/ui/controls/MessageBox.h"

namespace platform::ui {
namespace {

using display::InputEvent;
using display::PenAction;

// Runs `body` on a thread of its own and gives its result; a hang fails the test
// after a long last-resort time-out instead of blocking the run.
int onOwnThread(std::function<int()> body) {
  auto result = std::make_shared<std::promise<int>>();
  std::future<int> done = result->get_future();
  std::thread([body, result] { result->set_value(body()); }).detach();
  if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the modal loop never took the display's input";
    return -1;
  }
  return done.get();
}

class ModalPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetForTests();
    gdi::configureScreen({});
    display::connectWindowSystem();
    controls::registerControlClasses();
  }
  void TearDown() override {
    display::disconnectWindowSystem();
    resetForTests();
  }
  display::HeadlessDisplay screen;
};

TEST_F(ModalPumpTest, ModalLoopsTakeTheDisplaysInput) {
  struct Case {
    const char* name;
    std::vector<InputEvent> input;  // what the user does on the display
    std::function<int()> modal;     // runs the modal UI, gives its answer
    int expected;
  };
  const Case cases[] = {
      {"pop-up menu, a tap on its first item",
       {InputEvent::penEvent(PenAction::Down, 15, 45), InputEvent::penEvent(PenAction::Up, 15, 45)},
       [] {
         HMENU menu = controls::CreatePopupMenu();
         controls::InsertMenuW(menu, 0, MF_BYPOSITION | MF_STRING, 7, u"Exit");
         int chosen = controls::TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 40, 0, nullptr);
         controls::DestroyMenu(menu);
         return chosen;
       },
       7},
      {"message box, the Enter key",
       {InputEvent::keyEvent(VK_RETURN, true), InputEvent::keyEvent(VK_RETURN, false)},
       [] { return controls::MessageBoxW(0, u"Go on?", u"Question", MB_YESNO); },
       IDYES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.post(c.input);
    int answer = onOwnThread([this, modal = c.modal] {
      display::DisplayPump pump(screen);
      return modal();
    });
    EXPECT_EQ(answer, c.expected);
  }
}

// A pump that waits for ever unless woken, so a wait that a message does not end
// shows as a hang.
class WakeOnlyPump : public MessagePump {
 public:
  void pump(int) override {
    std::unique_lock<std::mutex> lock(mutex_);
    woken_.wait(lock, [&] { return wakes_ > 0; });
    --wakes_;
  }
  void wake() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++wakes_;
    woken_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  int wakes_ = 0;
};

LRESULT answerProc(HWND, UINT msg, WPARAM wp, LPARAM) { return msg == WM_APP ? LRESULT(wp + 1) : 0; }

TEST_F(ModalPumpTest, MessagesFromOtherThreadsEndThePumpsWait) {
  WNDCLASSW wc;
  wc.lpfnWndProc = answerProc;
  wc.lpszClassName = u"PumpTest";
  ASSERT_NE(RegisterClassW(&wc), 0);
  std::promise<HWND> made;
  std::future<HWND> window = made.get_future();
  std::thread host([&] {
    WakeOnlyPump pump;
    setMessagePump(&pump);
    HWND w = CreateWindowExW(0, u"PumpTest", u"", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, 0);
    made.set_value(w);
    MSG m;
    while (GetMessageW(&m, 0, 0, 0) > 0) DispatchMessageW(&m);
    setMessagePump(nullptr);
    DestroyWindow(w);
  });
  HWND w = window.get();
  // Sent and posted messages alike reach a thread that waits in its pump.
  int answered = onOwnThread([w] {
    int sum = 0;
    for (int i = 0; i < 100; ++i) sum += int(SendMessageW(w, WM_APP, WPARAM(i), 0));
    return sum;
  });
  EXPECT_EQ(answered, 5050);
  PostMessageW(w, WM_CLOSE, 0, 0);
  PostThreadMessageW(GetWindowThreadProcessId(w, nullptr), WM_QUIT, 0, 0);
  host.join();
}

}  // namespace
}  // namespace platform::ui
