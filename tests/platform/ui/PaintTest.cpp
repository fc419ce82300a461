// Invalid areas, WM_PAINT, background erasing through the drawing-context provider,
// and the visible regions the graphics layer clips to.
#include "tests/platform/ui/UiTestSupport.h"

namespace uitest {
namespace {

// Runs real windows against a fake drawing-context provider that logs each open, release and
// background fill instead of drawing. The fixture installs the fake after the base reset and
// removes it again at the end. The paint tests invalidate areas, let paint messages run, then
// compare the update rectangle, the recorded messages and the logged calls. The last two tests
// need no painting: they measure visible regions and watch the layout serial.
class FakeDcs : public DcProvider {
 public:
  HDC windowDC(HWND hwnd, bool forPaint, const RECT& paintRect) override {
    opened.push_back({hwnd, forPaint, paintRect});
    // Taken after the push, so the first handle is 0x501; each open gets its own nonzero value.
    return HDC(0x500 + opened.size());
  }
  void releaseDC(HWND, HDC hdc) override { released.push_back(hdc); }
  void fillBackground(HDC hdc, const RECT& rect, HBRUSH brush) override { fills.push_back({hdc, rect, brush}); }

  struct Open {
    HWND hwnd;
    bool forPaint;
    RECT rect;
  };
  struct Fill {
    HDC hdc;
    RECT rect;
    HBRUSH brush;
  };
  std::vector<Open> opened;
  std::vector<HDC> released;
  std::vector<Fill> fills;
};

class PaintTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    setDcProvider(&dcs);
  }
  void TearDown() override {
    // The provider lives inside the fixture, so the pointer is withdrawn before the fixture is
    // destroyed.
    setDcProvider(nullptr);
    UiTest::TearDown();
  }
  FakeDcs dcs;
};

// Adds up the rectangles' areas, which equals the region's area only if they don't overlap; an
// empty region gives 0.
int area(const Region& r) {
  int a = 0;
  for (const RECT& x : r) a += (x.right - x.left) * (x.bottom - x.top);
  return a;
}

TEST_F(PaintTest, PaintComesWhenTheQueueIsOtherwiseEmptyAndBeginPaintValidates) {
  rec.registerClass(u"Brushed", 0, HBRUSH(COLOR_WINDOW + 1));
  HWND w = CreateWindowExW(0, u"Brushed", u"", WS_VISIBLE, 0, 26, 240, 268, 0, 0, 0, 0);
  pump();
  // Clears the log of the first paint. The object keeps its address, so the installed provider
  // pointer stays good.
  dcs = FakeDcs{};
  rec.take();
  RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
  InvalidateRect(w, &a, 1);
  // The second call asks for no erase, yet the request made with the first one stands. The update
  // rectangle is the box around both: {10,10,20,20} and {30,5,40,15} give {10,5,40,20}.
  InvalidateRect(w, &b, 0);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(w, &u, 0));
  EXPECT_EQ(u, (RECT{10, 5, 40, 20}));
  PostMessageW(w, WM_USER, 0, 0);
  MSG m;
  GetMessageW(&m, 0, 0, 0);
  EXPECT_EQ(m.message, WM_USER);
  DispatchMessageW(&m);
  GetMessageW(&m, 0, 0, 0);
  EXPECT_EQ(m.message, WM_PAINT);
  EXPECT_EQ(m.hwnd, w);
  DispatchMessageW(&m);  // DefWindowProcW paints: BeginPaint, erase, EndPaint
  EXPECT_FALSE(PeekMessageW(&m, 0, 0, 0, PM_NOREMOVE));
  ASSERT_EQ(dcs.opened.size(), 1u);
  EXPECT_TRUE(dcs.opened[0].forPaint);
  EXPECT_EQ(dcs.opened[0].rect, (RECT{10, 5, 40, 20}));
  ASSERT_EQ(dcs.fills.size(), 1u);
  EXPECT_EQ(dcs.fills[0].brush, HBRUSH(COLOR_WINDOW + 1));
  // The fill covers the whole 240 by 268 client area, although the context was opened for the
  // smaller update rectangle.
  EXPECT_EQ(dcs.fills[0].rect, (RECT{0, 0, 240, 268}));
  EXPECT_EQ(dcs.released.size(), 1u);
  EXPECT_EQ(rec.takeSequence(), (std::vector<std::pair<HWND, UINT>>{{w, WM_USER}, {w, WM_PAINT}, {w, WM_ERASEBKGND}}));
}

TEST_F(PaintTest, AProcedureThatPaintsItselfSeesTheEraseFlagAndTheRect) {
  HWND w = top();
  pump();
  PAINTSTRUCT seen;
  rec.setHook([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    BeginPaint(h, &seen);
    EndPaint(h, &seen);
    *r = 0;
    return true;
  });
  RECT a{1, 2, 3, 4};
  InvalidateRect(w, &a, 1);
  UpdateWindow(w);  // paints at once, without the queue
  EXPECT_EQ(seen.rcPaint, a);
  EXPECT_TRUE(seen.fErase);  // the class has no brush: nothing erased, the painter must
  EXPECT_NE(seen.hdc, 0u);
  RECT u;
  EXPECT_FALSE(GetUpdateRect(w, &u, 0));
}

TEST_F(PaintTest, HiddenWindowsGetNoPaintAndShowingInvalidatesTheirTree) {
  HWND main = top(0);
  HWND c = child(main, 1, 10, 10, 50, 50);
  pump();
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  ShowWindow(main, SW_SHOW);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(main, &u, 0));
  EXPECT_TRUE(GetUpdateRect(c, &u, 0));
  pump();
  // Hiding the child uncovers part of the parent, which is invalidated there.
  ShowWindow(c, SW_HIDE);
  EXPECT_TRUE(GetUpdateRect(main, &u, 0));
  EXPECT_EQ(u, (RECT{10, 10, 60, 60}));
}

TEST_F(PaintTest, NoProviderMeansNoContextButPaintingStillValidates) {
  setDcProvider(nullptr);
  HWND w = top();
  PAINTSTRUCT ps;
  InvalidateRect(w, nullptr, 1);
  EXPECT_EQ(BeginPaint(w, &ps), 0u);
  EndPaint(w, &ps);
  RECT u;
  EXPECT_FALSE(GetUpdateRect(w, &u, 0));
}

TEST_F(PaintTest, VisibleRegionLeavesOutChildrenSiblingsAboveAndHigherWindows) {
  HWND main = top(WS_VISIBLE, u"", 0, 26, 240, 268);
  HWND a = child(main, 1, 0, 0, 100, 100);   // on top of b (created first)
  HWND b = child(main, 2, 50, 50, 100, 100);
  HWND popup = CreateWindowExW(0, u"Rec", u"", WS_POPUP | WS_VISIBLE, 140, 26, 100, 100, main, 0, 0, 0);
  ASSERT_NE(popup, 0u);
  // In numbers: 64320 - 10000 - 10000 + 2500 - 10000 + 500 = 37320. The overlaps of a with b (50
  // by 50) and of b with the pop-up (10 by 50) are added back because they were subtracted twice.
  EXPECT_EQ(area(visibleRegion(main, true)), 240 * 268 - 100 * 100 - 100 * 100 + 50 * 50 - 100 * 100 + 10 * 50);
  EXPECT_EQ(area(visibleRegion(a, true)), 100 * 100);
  // b loses the corner under a and the strip under the pop-up (x 140 to 150).
  EXPECT_EQ(area(visibleRegion(b, true)), 100 * 100 - 50 * 50 - 10 * 50);
  ShowWindow(popup, SW_HIDE);
  EXPECT_EQ(area(visibleRegion(b, true)), 100 * 100 - 50 * 50);
  ShowWindow(main, SW_HIDE);
  EXPECT_TRUE(visibleRegion(b, true).empty());
  // A child sticking out of its parent is cut at the parent's client area.
  ShowWindow(main, SW_SHOW);
  HWND wide = child(main, 3, 200, 0, 100, 10);
  // The child starts at x 200 in a client area 240 wide, which leaves 40 of its 100 columns.
  EXPECT_EQ(area(visibleRegion(wide, false)), 40 * 10);
}

TEST_F(PaintTest, LayoutSerialChangesWithPlacement) {
  HWND w = top();
  uint32_t before = windowLayoutSerial();
  MoveWindow(w, 1, 1, 10, 10, 1);
  EXPECT_NE(windowLayoutSerial(), before);
  before = windowLayoutSerial();
  InvalidateRect(w, nullptr, 0);
  // Invalidation places nothing, so the serial must stay put.
  EXPECT_EQ(windowLayoutSerial(), before);
}

}  // namespace
}  // namespace uitest
