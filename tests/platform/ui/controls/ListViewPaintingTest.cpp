// What the list view puts on the screen, read back pixel by pixel.
#include "ListViewSupport.h"

#include "platform/display/WindowSystemBridge.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/WindowDC.h"

namespace uitest {
namespace {

// Fills the fixture's list, drives it by taps, focus and style changes, and judges the result by
// the colours found on the screen. Each position starts as an item or client rectangle of the list
// and is turned into screen coordinates before it is read. Drawing happens while messages are
// pumped, so a pixel is read only after a fill, a tap or an explicit pump.
class ListViewPaintingTest : public ListViewTest {
 protected:
  void SetUp() override {
    gdi::configureScreen({240, 320, 16});
    display::connectWindowSystem();
    ListViewTest::SetUp();
  }
  void TearDown() override {
    display::disconnectWindowSystem();
    ListViewTest::TearDown();
  }
  COLORREF pixel(POINT p) {
    HDC screen = gdi::GetDC(0);
    COLORREF c = gdi::GetPixel(screen, p.x, p.y);
    gdi::ReleaseDC(0, screen);
    return c;
  }
  // A point inside an item's label, left of its text and clear of the focus frame.
  POINT besideText(int index) {
    RECT r = itemRect(index, LVIR_LABEL);
    POINT p{r.left + 1, r.top + 2};
    ClientToScreen(list, &p);
    return p;
  }
  // Pixels of an item's label that are dark.
  int inked(int index) {
    // The low byte of a COLORREF is red, and a highlight's red is below 0x20, so a selected label
    // would count as ink almost everywhere. The count stands for text only on an unselected item.
    RECT r = itemRect(index, LVIR_LABEL);
    POINT o{0, 0};
    ClientToScreen(list, &o);
    HDC screen = gdi::GetDC(0);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if ((gdi::GetPixel(screen, o.x + x, o.y + y) & 0xFF) < 0x80) ++n;
    gdi::ReleaseDC(0, screen);
    return n;
  }
  static bool isHighlight(COLORREF c) { return (c & 0xFF) < 0x20 && ((c >> 16) & 0xFF) > 0x60; }
  static bool isGrey(COLORREF c) { return (c & 0xFF) > 0x90 && (c & 0xFF) < 0xE0 && ((c >> 16) & 0xFF) < 0xE0; }
  static bool isWhite(COLORREF c) { return (c & 0xFF) > 0xE0 && ((c >> 16) & 0xFF) > 0xE0; }
};

TEST_F(ListViewPaintingTest, SelectedItemIsHighlightedWhileTheListHasTheFocus) {
  fill(3);
  EXPECT_GT(inked(0), 10);  // the texts are drawn
  EXPECT_TRUE(isWhite(pixel(besideText(1))));

  tap(1, 10000);
  EXPECT_TRUE(isHighlight(pixel(besideText(1))));
  EXPECT_TRUE(isWhite(pixel(besideText(0))));
  EXPECT_TRUE(isWhite(pixel(besideText(2))));

  SetFocus(main);
  pump();
  EXPECT_TRUE(isWhite(pixel(besideText(1))));  // hidden without LVS_SHOWSELALWAYS

  SetWindowLongW(list, GWL_STYLE, LONG(kLauncherStyle | LVS_SHOWSELALWAYS));
  // Marks the whole list for repainting, so that the pump below draws it under the new style.
  InvalidateRect(list, nullptr, 1);
  pump();
  EXPECT_TRUE(isGrey(pixel(besideText(1))));
}

TEST_F(ListViewPaintingTest, ScrollBarAppearsOnlyWhenTheColumnsOverflow) {
  RECT client;
  GetClientRect(list, &client);
  // The bottom edge is exclusive, so this point lies on the last row but one.
  POINT bottomLeft{client.left + 1, client.bottom - 2};
  ClientToScreen(list, &bottomLeft);
  fill(3);
  EXPECT_TRUE(isWhite(pixel(bottomLeft)));
  fill(100);
  EXPECT_FALSE(isWhite(pixel(bottomLeft)));
}

}  // namespace
}  // namespace uitest
