// Input routing: pen to the window under it (or with the capture) in client
// coordinates, double taps, keys and characters to the focus, focus messages.
#include "tests/platform/ui/UiTestSupport.h"

#include <thread>

namespace uitest {
namespace {

struct PenCase {
  int x, y;
  int window;  // index into the fixture's windows, -1 for none
  int cx, cy;
};

class InputTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The main window below the task bar, a button-like child, a list with an inner
    // control, and a hidden child that input must pass through.
    main = top(WS_VISIBLE, u"", 0, 26, 240, 268);
    button = child(main, 5, 10, 10, 100, 30);
    list = child(main, 6, 10, 100, 120, 80, WS_CHILD | WS_VISIBLE | WS_BORDER);
    inner = child(list, 7, 5, 5, 20, 20);
    hidden = child(main, 8, 150, 10, 50, 50, WS_CHILD);
    pump();
    rec.take();
  }

  // The pointer messages that reached windows, in order.
  std::vector<Logged> pointerMessages() {
    pump();
    std::vector<Logged> out;
    for (const Logged& l : rec.take())
      if (l.msg >= WM_MOUSEFIRST && l.msg <= WM_MOUSELAST) out.push_back(l);
    return out;
  }

  HWND main = 0, button = 0, list = 0, inner = 0, hidden = 0;
};

TEST_F(InputTest, PenGoesToTheWindowUnderItInClientCoordinates) {
  HWND windows[] = {main, button, list, inner};
  const PenCase cases[] = {
      {15, 40, 1, 5, 4},      // on the child
      {200, 200, 0, 200, 174},  // on the main window
      {160, 40, 0, 160, 14},  // where the hidden child would be
      {10, 126, 2, -1, -1},   // the list's border: the list, outside its client area
      {17, 132, 3, 1, 0},     // the control inside the list
      {11, 127, 2, 0, 0},     // the list's client origin
      {5, 5, -1, 0, 0},       // the task bar: no window
  };
  for (const PenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    input::penDown(c.x, c.y);
    auto got = pointerMessages();
    if (c.window < 0) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, windows[c.window]);
    EXPECT_EQ(int16_t(LOWORD(uint32_t(got[0].lParam))), c.cx);
    EXPECT_EQ(int16_t(HIWORD(uint32_t(got[0].lParam))), c.cy);
    input::penUp(c.x, c.y);
    pointerMessages();
  }
}

TEST_F(InputTest, TapIsDownMoveUpAndCaptureKeepsTheWindow) {
  input::penDown(15, 40);
  input::penMove(20, 45);
  input::penUp(20, 45);
  auto got = pointerMessages();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].msg, WM_LBUTTONDOWN);
  EXPECT_EQ(got[0].wParam, MK_LBUTTON);
  EXPECT_EQ(got[1].msg, WM_MOUSEMOVE);
  EXPECT_EQ(got[1].wParam, MK_LBUTTON);
  EXPECT_EQ(got[2].msg, WM_LBUTTONUP);
  EXPECT_EQ(got[2].lParam, LPARAM(MAKELONG(10, 9)));

  SetCapture(button);
  input::penMove(0, 30);  // left of and above the button, over nothing of it
  got = pointerMessages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hwnd, button);
  EXPECT_EQ(int16_t(LOWORD(uint32_t(got[0].lParam))), -10);
  EXPECT_EQ(int16_t(HIWORD(uint32_t(got[0].lParam))), -6);
  ReleaseCapture();
  input::penMove(0, 30);
  got = pointerMessages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hwnd, main);
}

TEST_F(InputTest, InputOnADisabledWindowIsDropped) {
  EnableWindow(button, 0);
  input::penDown(15, 40);
  EXPECT_TRUE(pointerMessages().empty());
  EnableWindow(button, 1);
  input::penDown(15, 40);
  EXPECT_EQ(pointerMessages().size(), 1u);
}

TEST_F(InputTest, DoubleTapNeedsTheClassStyleTheTimeAndTheDistance) {
  rec.registerClass(u"RecDbl", CS_DBLCLKS);
  HWND dbl = CreateWindowExW(0, u"RecDbl", u"", WS_CHILD | WS_VISIBLE, 100, 200, 100, 50, main, HMENU(9), 0, 0);
  pump();
  rec.take();
  struct Case {
    HWND target;
    int x, y;       // screen point of the first tap
    int dx, dy;     // offset of the second
    DWORD gap;      // ms between them
    UINT second;
  } cases[] = {
      {dbl, 110, 230, 0, 0, 100, WM_LBUTTONDBLCLK},
      {dbl, 110, 230, 3, -3, 500, WM_LBUTTONDBLCLK},
      {dbl, 110, 230, 0, 0, 501, WM_LBUTTONDOWN},
      {dbl, 110, 230, 10, 0, 100, WM_LBUTTONDOWN},
      {main, 200, 100, 0, 0, 100, WM_LBUTTONDOWN},  // no CS_DBLCLKS
  };
  DWORD t = 100000;
  for (const Case& c : cases) {
    t += 5000;
    input::penDown(c.x, c.y, t);
    input::penUp(c.x, c.y, t + 20);
    input::penDown(c.x + c.dx, c.y + c.dy, t + c.gap);
    input::penUp(c.x + c.dx, c.y + c.dy, t + c.gap + 20);
    auto got = pointerMessages();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].msg, WM_LBUTTONDOWN);
    EXPECT_EQ(got[2].msg, c.second) << c.gap << " " << c.dx;
    EXPECT_EQ(got[2].hwnd, c.target);
  }
  // A third quick tap starts over instead of making a second double tap.
  t += 5000;
  for (int i = 0; i < 3; ++i) input::penDown(110, 230, t + DWORD(i) * 50);
  auto got = pointerMessages();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].msg, WM_LBUTTONDBLCLK);
  EXPECT_EQ(got[2].msg, WM_LBUTTONDOWN);
}

TEST_F(InputTest, FocusChangesSendKillFocusThenSetFocus) {
  EXPECT_EQ(GetFocus(), main);
  EXPECT_EQ(SetFocus(button), main);
  auto log = rec.take();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].hwnd, main);
  EXPECT_EQ(log[0].msg, WM_KILLFOCUS);
  EXPECT_EQ(log[0].wParam, button);
  EXPECT_EQ(log[1].hwnd, button);
  EXPECT_EQ(log[1].msg, WM_SETFOCUS);
  EXPECT_EQ(log[1].wParam, main);
  EXPECT_EQ(SetFocus(button), button);
  EXPECT_TRUE(rec.take().empty());  // no change, no messages

  // Focus belongs to the window's thread: another thread can neither take nor see it.
  HWND seen = 1, previous = 1;
  std::thread([&] {
    previous = SetFocus(list);
    seen = GetFocus();
  }).join();
  EXPECT_EQ(previous, 0u);
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(GetFocus(), button);

  ShowWindow(button, SW_HIDE);  // hiding the focus hands it to the parent
  EXPECT_EQ(GetFocus(), main);
  SetFocus(inner);
  EnableWindow(list, 0);  // disabling takes it away
  EXPECT_EQ(GetFocus(), 0u);
}

TEST_F(InputTest, KeysGoToTheFocusAndCharactersComeFromTextInput) {
  SetFocus(button);
  rec.take();
  // The backend's key carries its character separately (any keyboard layout).
  input::keyDown('E');
  input::character(u'\u00e9');
  input::keyUp('E');
  pump();
  auto log = rec.take();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].msg, WM_KEYDOWN);
  EXPECT_EQ(log[0].hwnd, button);
  EXPECT_EQ(log[1].msg, WM_CHAR);
  EXPECT_EQ(log[1].wParam, 0xE9u);
  EXPECT_EQ(log[2].msg, WM_KEYUP);
  EXPECT_LT(log[2].lParam, 0);  // released

  // An injected key is translated: its WM_CHAR comes right after the key down.
  keybd_event('A', 0, 0, 0);
  keybd_event('A', 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_SHIFT, 0, 0, 0);
  keybd_event('B', 0, 0, 0);
  keybd_event('B', 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_RETURN, 0, 0, 0);
  pump();
  std::vector<std::pair<UINT, WPARAM>> got;
  for (const Logged& l : rec.take()) got.emplace_back(l.msg, l.wParam);
  EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'A'},
                                                       {WM_CHAR, 'a'},
                                                       {WM_KEYUP, 'A'},
                                                       {WM_KEYDOWN, VK_SHIFT},
                                                       {WM_KEYDOWN, 'B'},
                                                       {WM_CHAR, 'B'},
                                                       {WM_KEYUP, 'B'},
                                                       {WM_KEYUP, VK_SHIFT},
                                                       {WM_KEYDOWN, VK_RETURN},
                                                       {WM_CHAR, '\r'}}));
  EXPECT_LT(GetKeyState(VK_RETURN), 0);
  keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_GE(GetAsyncKeyState(VK_RETURN), 0);
  EXPECT_LT(GetKeyState(VK_RETURN), 0);  // until the thread has taken the key's release
  pump();
  EXPECT_GE(GetKeyState(VK_RETURN), 0);
}

TEST_F(InputTest, KeysWithoutAFocusGoToTheForegroundWindow) {
  SetFocus(0);
  rec.take();
  input::keyDown(VK_LEFT);
  pump();
  auto log = rec.take();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].hwnd, main);
}

}  // namespace
}  // namespace uitest
