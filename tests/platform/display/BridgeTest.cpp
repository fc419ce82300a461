/*
 * Checks that windows, GDI drawing and display input work together once connectWindowSystem has
 * joined them. The fixture resets the window system, sets up the screen, connects, and then
 * creates two overlapping windows. Tests draw through window contexts and read the result back
 * from the screen's own context, or send input and look at what recordingProc stored. The windows,
 * the screen and the list of received messages outlive a single test, so SetUp and TearDown have
 * to put them back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/WindowSystemBridge.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/WindowSystem.h"

namespace platform::display {
namespace {

using namespace platform::ui;

struct Received {
  HWND hwnd;
  UINT msg;
  LPARAM lParam;
};
std::vector<Received> received;

LRESULT recordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Only these messages are stored, so that painting and activation traffic does not shift the
  // positions the input test looks at.
  if (m == WM_LBUTTONDOWN || m == WM_CLOSE || m == WM_CHAR) received.push_back({h, m, l});
  if (m == WM_CLOSE) return 0;  // stays open
  return DefWindowProcW(h, m, w, l);
}

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetForTests();
    gdi::configureScreen({});
    connectWindowSystem();
    received.clear();
    WNDCLASSW wc;
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = u"BridgeTest";
    ASSERT_NE(RegisterClassW(&wc), 0);
    // This window covers x 10 to 109 and y 40 to 139. The next one is created later and so lies on
    // top, hiding the upper right quarter: x 60 to 109, y 40 to 89.
    below = CreateWindowExW(0, u"BridgeTest", u"", WS_POPUP | WS_VISIBLE, 10, 40, 100, 100, 0, 0, 0, 0);
    above = CreateWindowExW(0, u"BridgeTest", u"", WS_POPUP | WS_VISIBLE, 60, 40, 50, 50, 0, 0, 0, 0);
    ASSERT_NE(below, 0u);
    ASSERT_NE(above, 0u);
    // Handles the messages left from creation so that they do not mix with a test's own.
    pump();
  }
  void TearDown() override {
    disconnectWindowSystem();
    resetForTests();
    gdi::configureScreen({});
  }
  static void pump() {
    MSG msg;
    while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Reads through the whole screen's context, so it sees what is shown after clipping.
  static COLORREF screenPixel(int x, int y) {
    HDC dc = gdi::GetDC(0);
    COLORREF c = gdi::GetPixel(dc, x, y);
    gdi::ReleaseDC(0, dc);
    return c;
  }
  HWND below = 0, above = 0;
};

// White as a 16-bit screen gives it back: red and blue keep their top 5 bits (0xF8), green its top
// 6 (0xFC).
constexpr COLORREF kWhite565 = 0xF8FCF8;

TEST_F(BridgeTest, WindowContextsDrawWhereTheWindowShows) {
  HDC dc = gdi::GetDC(below);
  ASSERT_NE(dc, 0u);
  // Larger than the window on purpose, so that only clipping limits the fill.
  RECT all{0, 0, 1000, 1000};
  gdi::FillRect(dc, &all, HBRUSH(gdi::GetStockObject(gdi::BLACK_BRUSH)));
  gdi::ReleaseDC(below, dc);
  EXPECT_EQ(screenPixel(10, 40), 0u);
  EXPECT_EQ(screenPixel(59, 139), 0u);
  EXPECT_EQ(screenPixel(60, 40), kWhite565);  // under the window above
  EXPECT_EQ(screenPixel(60, 90), 0u);         // below it
  EXPECT_EQ(screenPixel(110, 100), kWhite565);
  EXPECT_EQ(screenPixel(9, 40), kWhite565);
}

// The context is taken before the move, yet the fill must land at the new place, so origin and
// clipping cannot be frozen at GetDC. The moved window covers x 120 to 139, which makes 140 the
// first column outside.
TEST_F(BridgeTest, ContextsFollowAWindowThatMoves) {
  HDC dc = gdi::GetDC(below);
  MoveWindow(below, 120, 200, 20, 20, 0);
  RECT all{0, 0, 1000, 1000};
  gdi::FillRect(dc, &all, HBRUSH(gdi::GetStockObject(gdi::BLACK_BRUSH)));
  gdi::ReleaseDC(below, dc);
  EXPECT_EQ(screenPixel(10, 40), kWhite565);
  EXPECT_EQ(screenPixel(120, 200), 0u);
  EXPECT_EQ(screenPixel(139, 219), 0u);
  EXPECT_EQ(screenPixel(140, 219), kWhite565);
}

TEST_F(BridgeTest, PaintContextsAreClippedToTheUpdateArea) {
  // Drops the update area left from creation, so that the 5x5 corner is the only part to paint.
  // Its last client pixel (4, 4) is (14, 44) on the screen.
  ValidateRect(below, nullptr);
  RECT part{0, 0, 5, 5};
  InvalidateRect(below, &part, 0);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(below, &ps);
  ASSERT_NE(dc, 0u);
  RECT all{0, 0, 100, 100};
  gdi::FillRect(dc, &all, HBRUSH(gdi::GetStockObject(gdi::BLACK_BRUSH)));
  EndPaint(below, &ps);
  EXPECT_EQ(screenPixel(14, 44), 0u);
  EXPECT_EQ(screenPixel(15, 44), kWhite565);
  EXPECT_EQ(gdi::GetDC(0x12345), 0u);
}

TEST_F(BridgeTest, DisplayInputReachesTheWindows) {
  // The pen position is in screen pixels and the message carries client ones: (15, 47) less the
  // window's origin (10, 40) gives (5, 7).
  WindowSystemInput input;
  input.pen(PenAction::Down, 15, 47, false);
  input.pen(PenAction::Up, 15, 47, false);
  // A close request has no position and goes to the foreground window, so the upper window gets it
  // although the pen touched the lower one.
  SetForegroundWindow(above);
  input.close();
  pump();
  ASSERT_GE(received.size(), 2u);
  EXPECT_EQ(received[0].hwnd, below);
  EXPECT_EQ(received[0].msg, WM_LBUTTONDOWN);
  EXPECT_EQ(LOWORD(uint32_t(received[0].lParam)), 5);
  EXPECT_EQ(HIWORD(uint32_t(received[0].lParam)), 7);
  EXPECT_EQ(received.back().hwnd, above);
  EXPECT_EQ(received.back().msg, WM_CLOSE);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
}

TEST_F(BridgeTest, SystemMetricsFollowTheConfiguredScreen) {
  for (gdi::ScreenSetting s : {gdi::ScreenSetting{}, gdi::ScreenSetting{480, 640, 32}}) {
    gdi::configureScreen(s);
    // Connects again after the screen changes, before the metrics are read. The full-screen height
    // leaves out two bars, while caption and menu heights stay at 26 on both screens.
    connectWindowSystem();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), s.width);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), s.height);
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), s.width);
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), s.height - 2 * kBarHeight);
    HDC screen = gdi::GetDC(0);
    EXPECT_EQ(gdi::GetDeviceCaps(screen, gdi::HORZRES), s.width);
    gdi::ReleaseDC(0, screen);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 26);
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 26);
  }
}

TEST(SystemColorTest, DeviceDefaults) {
  EXPECT_EQ(systemColor(COLOR_WINDOW), 0xFFFFFFu);
  EXPECT_EQ(systemColor(COLOR_WINDOWTEXT), 0u);
  EXPECT_EQ(systemColor(COLOR_BTNFACE), RGB(0xC0, 0xC0, 0xC0));
  // An unknown index gives 0, which is also the value of black.
  EXPECT_EQ(systemColor(999), 0u);
}

}  // namespace
}  // namespace platform::display
