// What the built-in controls put on the screen, read back pixel by pixel.
#include "tests/platform/ui/UiTestSupport.h"

#include <algorithm>
#include <thread>

#include "platform/display/WindowSystemBridge.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/WindowDC.h"
#include "platform/threads/Thread.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/MessageBox.h"

namespace uitest {
namespace {

class PaintingTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    gdi::configureScreen({240, 320, 16});
    display::connectWindowSystem();
    controls::registerControlClasses();
    rec.registerClass(u"White", 0, HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
    main = CreateWindowExW(0, u"White", u"", WS_VISIBLE, 0, 26, 240, 268, 0, 0, 0, 0);
    pump();
  }
  void TearDown() override {
    display::disconnectWindowSystem();
    UiTest::TearDown();
  }
  // Pixels of a screen rectangle that are dark (the screen stores 16-bit colours, so
  // white reads back as a little less than 0xFFFFFF).
  int inked(RECT r) {
    HDC screen = gdi::GetDC(0);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if ((gdi::GetPixel(screen, x, y) & 0xFF) < 0x80) ++n;
    gdi::ReleaseDC(0, screen);
    return n;
  }
  HWND main = 0;
};

TEST_F(PaintingTest, EditShowsItsTextBorderAndSelection) {
  HWND e = CreateWindowExW(0, u"EDIT", u"MMMM", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 20, main, HMENU(3), 0, 0);
  pump();
  RECT r;
  GetWindowRect(e, &r);
  RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  int text = inked(inside);
  EXPECT_GT(text, 10);                                             // the text
  EXPECT_EQ(inked({r.left, r.top, r.right, r.top + 1}), 100);      // the top border
  EXPECT_EQ(inked({r.right + 1, r.top, r.right + 20, r.bottom}), 0);  // nothing beside it
  SetFocus(e);
  SendMessageW(e, EM_SETSEL, 0, -1);
  pump();
  EXPECT_GT(inked(inside), text + 100);  // the selected text is shown inverted
  SetWindowTextW(e, u"");
  SendMessageW(e, EM_SETSEL, 0, 0);
  SetFocus(main);
  pump();
  EXPECT_EQ(inked(inside), 0);
}

TEST_F(PaintingTest, HiddenConsoleLeavesTheMainWindowWhite) {
  HWND console = CreateWindowExW(0, u"EDIT", u"", kConsoleStyle, 0, 33, 240, 201, main, HMENU(2), 0, 0);
  PointerParam p(u"Hello");
  SendMessageW(console, EM_REPLACESEL, 0, p.value());
  pump();
  EXPECT_EQ(inked({0, 59, 240, 260}), 0);
  ShowWindow(console, SW_SHOW);
  pump();
  EXPECT_GT(inked({1, 60, 200, 80}), 10);
}

TEST_F(PaintingTest, ButtonsShowTheirStateAndListsTheirSelection) {
  auto make = [&](const char16_t* cls, DWORD style, int y, int id, const char16_t* text) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, y, 80, 20, main, HMENU(id), 0, 0);
  };
  HWND push = make(u"BUTTON", BS_PUSHBUTTON, 10, 1, u"Go");
  HWND check = make(u"BUTTON", BS_AUTOCHECKBOX, 40, 2, u"");
  HWND radio = make(u"BUTTON", BS_AUTORADIOBUTTON, 70, 3, u"");
  HWND list = make(u"LISTBOX", 0, 100, 4, u"");
  for (const char16_t* t : {u"one", u"two"}) {
    PointerParam p(t);
    SendMessageW(list, LB_ADDSTRING, 0, p.value());
  }
  pump();
  auto inkOf = [&](HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return inked(r);
  };
  int released = inkOf(push), unchecked = inkOf(check), off = inkOf(radio), plain = inkOf(list);
  SendMessageW(push, BM_SETSTATE, 1, 0);
  SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  pump();
  EXPECT_GT(inkOf(push), released + 80 * 20 / 2);  // a pushed button is shown inverted
  EXPECT_GT(inkOf(check), unchecked + 10);          // the check mark
  EXPECT_GT(inkOf(radio), off + 10);                // the dot
  EXPECT_GT(inkOf(list), plain + 200);              // the highlighted row
}

TEST_F(PaintingTest, AMessageBoxShowsItsWholeCaption) {
  // The About box: a short caption over no text and one button.
  std::thread applet([] { controls::MessageBoxW(0, u"", u"VelmarCrt", MB_OK); });
  HWND box = 0;
  while (!(box = FindWindowW(u"MessageBox", u"VelmarCrt"))) pump(), threads::Sleep(1);
  pump();
  RECT r;
  GetWindowRect(box, &r);
  // The rightmost light pixel of the caption bar is the end of the caption's text.
  HDC screen = gdi::GetDC(0);
  int textEnd = -1;
  for (int y = r.top + 1; y < r.top + 1 + GetSystemMetrics(SM_CYCAPTION); ++y)
    for (int x = r.left + 1; x < r.right - 1; ++x)
      if ((gdi::GetPixel(screen, x, y) & 0xFF) > 0x80) textEnd = std::max(textEnd, x);
  SIZE caption{};
  HGDIOBJ old = gdi::SelectObject(screen, gdi::GetStockObject(gdi::SYSTEM_FONT));
  gdi::GetTextExtentPoint32W(screen, u"VelmarCrt", 9, &caption);
  gdi::SelectObject(screen, old);
  gdi::ReleaseDC(0, screen);
  EXPECT_GE(textEnd, r.left + 1 + 4 + caption.cx - 3) << "caption " << caption.cx << " px in a box of " << r.right - r.left;
  input::keyDown(VK_RETURN);
  input::keyUp(VK_RETURN);
  applet.join();
}

}  // namespace
}  // namespace uitest
