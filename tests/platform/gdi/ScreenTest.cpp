/*
 * Checks the shared screen bitmap: its setting, the contexts that draw on it, and the record of
 * changed rectangles that a display collects. Drawing through a screen or window context adds to
 * that record, and reading the screen takes it and leaves it empty. Window contexts get their
 * position and visible part from a registered WindowAreas, here a fake with a single window. The
 * screen and this registration are global, so the fixture resets both around its tests.
 */
#include <atomic>
#include <map>
#include <thread>

#include "GdiFixture.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/WindowDC.h"

namespace platform::gdi::test {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { configureScreen({}); }
  // The areas object is a local of the test body and is gone by now, so its registration must be
  // cleared before anything asks for a window again.
  void TearDown() override {
    setWindowAreas(nullptr);
    configureScreen({});
  }
  // Copies the changed rectangles out of the callback. Taking them also clears the record, so a
  // test calls this first to drop earlier changes.
  static std::vector<RECT> takeDirty() {
    std::vector<RECT> out;
    readScreen([&](const Bitmap&, const std::vector<RECT>& dirty) { out = dirty; });
    return out;
  }
};

TEST(ScreenSettingTest, Parsing) {
  struct Case {
    const char* text;
    bool ok;
    ScreenSetting expected;
  };
  // The depth is optional and defaults to 16, and the separator may be a capital X. Anything left
  // over is refused, even a trailing space. The expected setting is not looked at where ok is
  // false.
  const Case cases[] = {
      {"240x320", true, {240, 320, 16}},      {"480x640x32", true, {480, 640, 32}},
      {"320X240x24", true, {320, 240, 24}},   {"240x320x8", false, {}},
      {"240", false, {}},                     {"240x", false, {}},
      {"x320", false, {}},                    {"240x320x16x1", false, {}},
      {"-240x320", false, {}},                {"99999x320", false, {}},
      {"240x320 ", false, {}},                {"", false, {}},
  };
  for (const Case& k : cases) {
    auto s = parseScreenSetting(k.text);
    ASSERT_EQ(s.has_value(), k.ok) << k.text;
    if (!s) continue;
    EXPECT_EQ(s->width, k.expected.width);
    EXPECT_EQ(s->height, k.expected.height);
    EXPECT_EQ(s->bitsPerPixel, k.expected.bitsPerPixel);
  }
}

TEST_F(ScreenTest, CapsFollowTheSetting) {
  HDC dc = GetDC(0);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 240);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 320);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 16);
  EXPECT_EQ(GetPixel(dc, 0, 0), 0xF8FCF8u);  // white as the 16-bit screen reports it
  ReleaseDC(0, dc);

  ASSERT_TRUE(configureScreen({480, 640, 32}));
  // A new context is fetched after the change of size, and the old one was released before it.
  dc = GetDC(0);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 480);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 640);
  EXPECT_EQ(GetPixel(dc, 479, 639), 0xFFFFFFu);
  // Valid columns end at 479, so 480 is the first one outside.
  EXPECT_EQ(GetPixel(dc, 480, 0), CLR_INVALID);
  ReleaseDC(0, dc);
  EXPECT_EQ(GetDeviceCaps(0, BITSPIXEL), 0);
}

TEST_F(ScreenTest, DrawingOnTheScreenRecordsWhatChanged) {
  // Configuring the screen may itself count as a change, so the record is emptied first.
  takeDirty();
  HDC dc = GetDC(0);
  RECT a{10, 10, 20, 20}, b{15, 15, 30, 25}, far{100, 200, 101, 201};
  FillRect(dc, &a, HBRUSH(GetStockObject(BLACK_BRUSH)));
  FillRect(dc, &b, HBRUSH(GetStockObject(BLACK_BRUSH)));
  FillRect(dc, &far, HBRUSH(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(0, dc);
  std::vector<RECT> dirty = takeDirty();
  // The first two rectangles overlap and become their union, 10, 10 to 30, 25. The distant one
  // stays separate, so a single pixel there does not make the whole area between dirty.
  ASSERT_EQ(dirty.size(), 2u);
  EXPECT_EQ(dirty[0].left, 10);
  EXPECT_EQ(dirty[0].right, 30);
  EXPECT_EQ(dirty[0].bottom, 25);
  EXPECT_EQ(dirty[1].left, 100);
  EXPECT_TRUE(takeDirty().empty());

  // Memory bitmaps are not the screen.
  MemoryCanvas c;
  takeDirty();
  RECT r{0, 0, 5, 5};
  FillRect(c.dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(takeDirty().empty());
}

TEST_F(ScreenTest, ApplicationAndHostThreadsShareTheScreen) {
  // One thread draws text and shapes as an applet does while another takes the
  // changes as a display does.
  std::atomic<bool> done{false};
  std::thread applet([&] {
    for (int i = 0; i < 200; ++i) {
      HDC dc = GetDC(0);
      HDC mem = CreateCompatibleDC(dc);
      HBITMAP bitmap = CreateCompatibleBitmap(dc, 20, 20);
      SelectObject(mem, bitmap);
      ExtTextOutW(mem, 0, 0, 0, nullptr, u"abc", 3, nullptr);
      // With at most 200 rounds the 20 by 20 copy stays on the 240 by 320 screen, so each round
      // changes visible pixels.
      BitBlt(dc, i % 200, i % 300, 20, 20, mem, 0, 0, SRCCOPY);
      // The bitmap is still selected, so the context has to go before it.
      DeleteDC(mem);
      DeleteObject(bitmap);
      ReleaseDC(0, dc);
    }
    done = true;
  });
  size_t seen = 0;
  while (!done) seen += takeDirty().size();
  applet.join();
  // The last drawing can fall between the loop's final read and the moment it sees done, so the
  // rest is collected after the join.
  seen += takeDirty().size();
  EXPECT_GT(seen, 0u);
}

TEST(DirtyTrackerTest, ManySmallChangesCollapseIntoOne) {
  DirtyTracker t;
  // One-pixel rectangles with gaps of four between them; the last covers 195 to 196. However they
  // are merged, the list must stay within its limit and still reach 196.
  for (int i = 0; i < 40; ++i) t.add({i * 5, 0, i * 5 + 1, 1});
  std::vector<RECT> rects = t.take();
  ASSERT_LE(rects.size(), DirtyTracker::kMaxRects);
  LONG right = 0;
  for (const RECT& r : rects) right = std::max(right, r.right);
  EXPECT_EQ(right, 196);
  // Left equals right, so there is nothing to record.
  t.add({5, 5, 5, 9});  // empty
  EXPECT_TRUE(t.empty());
}

// Window 7: client area at 20, 30 on the screen, its right part covered by another
// window from screen x 50 on.
class FakeAreas : public WindowAreas {
 public:
  // Gives the client origin and the visible rectangles, both in screen coordinates: here 20, 30 to
  // 50, 60. An unknown window has no area, which makes GetDC fail.
  std::optional<WindowArea> clientArea(HWND hwnd) override {
    if (hwnd != 7) return std::nullopt;
    return WindowArea{client, {{client.x, client.y, client.x + 30, client.y + 30}}};
  }
  // Tells contexts that the layout has changed; a test that moves the window must raise it as
  // well.
  uint32_t layoutSerial() override { return serial; }
  POINT client{20, 30};
  uint32_t serial = 1;
  std::optional<WindowArea> windowArea(HWND hwnd) override {
    if (hwnd != 7) return std::nullopt;
    return WindowArea{{18, 10}, {{18, 10, 50, 62}}};
  }
};

TEST_F(ScreenTest, WindowContextsDrawInTheVisiblePartOfTheClientArea) {
  FakeAreas areas;
  EXPECT_EQ(GetDC(7), 0u);  // no window system yet
  setWindowAreas(&areas);
  EXPECT_EQ(GetDC(8), 0u);
  HDC window = GetDC(7);
  ASSERT_NE(window, 0u);
  RECT all{0, 0, 100, 100};
  // The rectangle is far larger than the window. The checks on the screen below probe both sides
  // of the clip: 49, 59 is the last pixel inside, and column 50 and row 60 are the first outside.
  FillRect(window, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(window, 0, 0), 0u);
  EXPECT_EQ(GetPixel(window, 35, 0), CLR_INVALID);  // covered
  // Releasing with the wrong window is refused and leaves the context valid for the proper release
  // that follows.
  EXPECT_FALSE(ReleaseDC(8, window));
  EXPECT_TRUE(ReleaseDC(7, window));

  HDC screen = GetDC(0);
  EXPECT_EQ(GetPixel(screen, 20, 30), 0u);
  EXPECT_EQ(GetPixel(screen, 49, 59), 0u);
  EXPECT_EQ(GetPixel(screen, 19, 30), 0xF8FCF8u);
  EXPECT_EQ(GetPixel(screen, 50, 30), 0xF8FCF8u);
  EXPECT_EQ(GetPixel(screen, 20, 60), 0xF8FCF8u);

  // A paint context is clipped to the update rectangle as well.
  HDC paint = createPaintDC(7, {0, 0, 5, 5});
  FillRect(paint, &all, HBRUSH(GetStockObject(GRAY_BRUSH)));
  // A paint context is not released by ReleaseDC; it needs its own call.
  EXPECT_FALSE(ReleaseDC(7, paint));
  EXPECT_TRUE(releasePaintDC(7, paint));
  // Client pixel 4, 4 is screen 24, 34, the last one inside the 5 by 5 update rectangle. Column 25
  // keeps the earlier black.
  EXPECT_EQ(GetPixel(screen, 24, 34), 0x808080u);
  EXPECT_EQ(GetPixel(screen, 25, 34), 0u);
  ReleaseDC(0, screen);
}

TEST_F(ScreenTest, BackingBitmapCopiesTheWindowAndPaintsItBack) {
  // The pattern of a backing bitmap: a compatible copy of the window's picture that
  // is later copied back over a paint context.
  FakeAreas areas;
  setWindowAreas(&areas);
  HDC screen = GetDC(0);
  // Screen 21, 32 is client pixel 1, 2, where the copy is expected to show it.
  SetPixel(screen, 21, 32, RGB(255, 0, 0));
  HDC window = GetDC(7);
  HDC backing = CreateCompatibleDC(window);
  HBITMAP bits = CreateCompatibleBitmap(window, 30, 30);
  SelectObject(backing, bits);
  ASSERT_TRUE(BitBlt(backing, 0, 0, 30, 30, window, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(backing, 1, 2), RGB(0xF8, 0, 0));
  RECT all{0, 0, 30, 30};
  // Blackens the window after the copy, so the red and white found at the end can only come from
  // the backing bitmap.
  FillRect(window, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(7, window);
  HDC paint = createPaintDC(7, {0, 0, 30, 30});
  BitBlt(paint, 0, 0, 30, 30, backing, 0, 0, SRCCOPY);
  releasePaintDC(7, paint);
  EXPECT_EQ(GetPixel(screen, 21, 32), RGB(0xF8, 0, 0));
  EXPECT_EQ(GetPixel(screen, 20, 30), 0xF8FCF8u);
  DeleteDC(backing);
  DeleteObject(bits);
  ReleaseDC(0, screen);
}

TEST_F(ScreenTest, WindowContextsFollowTheLayout) {
  FakeAreas areas;
  setWindowAreas(&areas);
  // The context is made before the window moves, so it has to pick up the new position when it
  // draws.
  HDC window = createPaintDC(7, {0, 0, 2, 2});
  areas.client = {100, 100};
  ++areas.serial;
  RECT all{0, 0, 100, 100};
  FillRect(window, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  releasePaintDC(7, window);
  HDC screen = GetDC(0);
  EXPECT_EQ(GetPixel(screen, 20, 30), 0xF8FCF8u);
  // The update rectangle 0, 0 to 2, 2 now lies at 100, 100 to 102, 102, so 101 is its last column,
  // and the old place stays white.
  EXPECT_EQ(GetPixel(screen, 101, 101), 0u);
  EXPECT_EQ(GetPixel(screen, 102, 101), 0xF8FCF8u);  // the update clip moved along
  ReleaseDC(0, screen);
}

}  // namespace
}  // namespace platform::gdi::test
