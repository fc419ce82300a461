/*
 * Drives the shell through its calls and through pen taps on a 240 by 320 screen, then checks
 * window rectangles, screen pixels and the text an application receives. The fixture starts the
 * shell afresh for each test that uses it. Everything runs on the test's thread, so a tap takes
 * effect when the queue is pumped; reading a screen pixel pumps it too. The soft key layout is
 * also checked alone, with no shell running.
 */
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "platform/shell/Chrome.h"
#include "platform/shell/FullScreen.h"
#include "platform/shell/InputPanel.h"

namespace platform::shell {
namespace {

using testing::AppWindow;
using testing::near;
using testing::pump;
using testing::screenPixel;
using testing::ShellTest;

RECT windowRect(HWND w) {
  RECT r;
  ui::GetWindowRect(w, &r);
  return r;
}

TEST_F(ShellTest, BarsFrameTheWorkAreaWhereDefaultWindowsGo) {
  EXPECT_TRUE((windowRect(taskBarWindow()) == RECT{0, 0, 240, 26}));
  EXPECT_TRUE(ui::IsWindowVisible(taskBarWindow()));
  // A square of 26 in the bottom right corner: 240 - 214 and 320 - 294.
  EXPECT_TRUE((windowRect(inputPanelButton()) == RECT{214, 294, 240, 320}));
  EXPECT_FALSE(inputPanelShown());
  // Both bars take 26 rows, so 268 of the 320 are left, over the full width even though the button
  // fills just the corner.
  EXPECT_TRUE((ui::workArea() == RECT{0, 26, 240, 294}));
  AppWindow app(u"Notes");
  EXPECT_TRUE((windowRect(app.hwnd) == RECT{0, 26, 240, 294}));
  // The bars stay above the application.
  EXPECT_TRUE(near(screenPixel(150, 1), chrome::kTaskBarColor));
  EXPECT_TRUE(near(screenPixel(120, 100), RGB(0, 160, 0)));
}

TEST_F(ShellTest, TaskBarShowsTheForegroundApplicationAndTheClock) {
  AppWindow app(u"Notes");
  // The refresh is asked for outright, so the test does not depend on when the bar would update by
  // itself.
  refreshTaskBar(taskBarWindow());
  EXPECT_EQ(taskBarTitle(taskBarWindow()), u"Notes");
  EXPECT_EQ(taskBarClock(taskBarWindow()), u"09:41");
  ui::SetWindowTextW(app.hwnd, u"Sketch");
  refreshTaskBar(taskBarWindow());
  EXPECT_EQ(taskBarTitle(taskBarWindow()), u"Sketch");
  // White text shows somewhere on the bar's left part.
  bool text = false;
  // Searches an area because the exact pixels of a letter depend on the font. Both loops stop at
  // the first hit.
  for (int x = 6; x < 60 && !text; ++x)
    for (int y = 4; y < 22 && !text; ++y) text = near(screenPixel(x, y), chrome::kTaskBarText);
  EXPECT_TRUE(text);
}

TEST_F(ShellTest, FullScreenLetsTheWindowCoverTheBarsUntilItIsGone) {
  AppWindow app(u"Game");
  EXPECT_EQ(SHFullScreen(app.hwnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON), 1);
  EXPECT_FALSE(ui::IsWindowVisible(taskBarWindow()));
  EXPECT_FALSE(ui::IsWindowVisible(inputPanelButton()));
  // The two points read next lie where the bar and the button were, so green there shows that the
  // window really covers them.
  ui::MoveWindow(app.hwnd, 0, 0, 240, 320, 1);
  EXPECT_TRUE(near(screenPixel(5, 2), RGB(0, 160, 0)));
  EXPECT_TRUE(near(screenPixel(230, 310), RGB(0, 160, 0)));

  ui::DestroyWindow(app.hwnd);
  restoreIfFullScreenWindowGone();
  EXPECT_TRUE(ui::IsWindowVisible(taskBarWindow()));
  EXPECT_TRUE(ui::IsWindowVisible(inputPanelButton()));
  EXPECT_EQ(SHFullScreen(app.hwnd, SHFS_HIDETASKBAR), 0);  // no such window any more
}

TEST_F(ShellTest, InputPanelInformationGetAndSet) {
  // Nothing is filled in here, so a default SIPINFO must already carry an accepted size. `bad`
  // below differs from it in cbSize alone.
  SIPINFO info;
  ASSERT_EQ(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0), 1);
  EXPECT_EQ(info.fdwFlags & SIPF_ON, 0u);
  info.fdwFlags |= SIPF_ON;
  ASSERT_EQ(SHSipInfo(SPI_SETSIPINFO, 0, &info, 0), 1);
  EXPECT_TRUE(inputPanelShown());
  SIPINFO after;
  ASSERT_EQ(SHSipInfo(SPI_GETSIPINFO, 0, &after, 0), 1);
  EXPECT_EQ(after.fdwFlags & SIPF_ON, SIPF_ON);
  // The panel is 80 rows high and ends where the button begins, at 294; the visible desktop then
  // ends at the panel's top, 214.
  EXPECT_TRUE((after.rcSipRect == RECT{0, 214, 240, 294}));
  EXPECT_EQ(after.rcVisibleDesktop.bottom, 214);
  EXPECT_EQ(SipShowIM(SIPF_OFF), 1);
  EXPECT_FALSE(inputPanelShown());

  SIPINFO bad;
  bad.cbSize = 44;
  EXPECT_EQ(SHSipInfo(SPI_GETSIPINFO, 0, &bad, 0), 0);
  EXPECT_EQ(SHSipInfo(SPI_SETSIPINFO, 0, &bad, 0), 0);
  EXPECT_EQ(SHSipInfo(SPI_GETSIPINFO, 0, nullptr, 0), 0);
  EXPECT_EQ(SHSipInfo(99, 0, &info, 0), 0);
}

TEST_F(ShellTest, SoftKeyboardTypesIntoTheFocusWindow) {
  AppWindow app(u"Notes");
  ui::input::penDown(230, 300);  // the input-panel button
  ui::input::penUp(230, 300);
  pump();
  ASSERT_TRUE(inputPanelShown());
  RECT panel = inputPanelRect();
  // Scans row by row, so the first hit is the key's upper left corner; the 2 pixels added move the
  // tap off its edge. Points are relative to the panel and need its origin added for the screen.
  // The pump lets one tap, such as Shift, take effect before the next.
  auto tapKey = [&](std::u16string label) {
    for (int y = 0; y < kInputPanelHeight; ++y)
      for (int x = 0; x < 240; ++x)
        if (auto k = softKeyAt(240, x, y); k && k->label == label) {
          ui::input::penDown(panel.left + x + 2, panel.top + y + 2);
          ui::input::penUp(panel.left + x + 2, panel.top + y + 2);
          pump();
          return;
        }
    ADD_FAILURE() << "no key";
  };
  for (const char16_t* label : {u"h", u"i", u"Shift", u"a", u"b", u"\u2190", u"Enter"}) tapKey(label);
  EXPECT_EQ(AppWindow::typed, u"hiAb\b\r");  // shift lasts for one letter
  // Seven taps give six keys: Shift is not reported to the application and just changes the next
  // letter.
  EXPECT_EQ(AppWindow::keys, (std::vector<UINT>{'H', 'I', 'A', 'B', 0x08, 0x0D}));
  // The panel must not take the focus when tapped, or the later keys would miss the application.
  EXPECT_EQ(ui::GetFocus(), app.hwnd);
  EXPECT_TRUE(inputPanelShown());
}

TEST(SoftKeys, Layout) {
  struct Case {
    int x, y;
    const char16_t* label;
    UINT vk;
  };
  const Case cases[] = {
      {1, 1, u"1", '1'},       {239, 1, u"0", '0'},     {30, 20, u"w", 'W'},       {230, 40, u"\u2190", 0x08},
      {10, 50, u"Shift", 0x10}, {230, 50, u"Enter", 0x0D}, {120, 70, u"", 0x20},
  };
  // The space key has an empty label, so its key code is what tells it apart.
  for (const auto& c : cases) {
    auto k = softKeyAt(240, c.x, c.y);
    ASSERT_TRUE(k) << c.x << "," << c.y;
    EXPECT_EQ(k->label, c.label) << c.x << "," << c.y;
    EXPECT_EQ(k->vk, c.vk) << c.x << "," << c.y;
  }
  // Both limits are exclusive: row kInputPanelHeight and column 240 are the first ones outside.
  EXPECT_FALSE(softKeyAt(240, 10, kInputPanelHeight));
  EXPECT_FALSE(softKeyAt(240, 240, 10));
}

}  // namespace
}  // namespace platform::shell
