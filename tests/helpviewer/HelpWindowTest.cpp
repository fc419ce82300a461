// The help viewer's window on a device screen without a display: what it draws,
// and the pen and keys that follow links, go back and scroll.
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "helpviewer/HelpWindow.h"
#include "platform/fs/FileSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "tests/platform/shell/ShellFixture.h"

namespace {

namespace stdfs = std::filesystem;
using namespace platform;
using shell::testing::pump;
using shell::testing::screenPixel;

class HelpWindowTest : public shell::testing::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    char tmpl[] = "/tmp/velmarc-help-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base = tmpl;
    files = fs::FileSystem::open((base / "device").string());
    ASSERT_TRUE(files);
    stdfs::create_directories(base / "device" / "Help");
    std::string many;
    for (int i = 0; i < 60; ++i) many += "<p>line " + std::to_string(i) + "</p>";
    std::ofstream(base / "device" / "Help" / "a.htm")
        << "<a href=\"b.htm\">next</a><p><a href=\"http://x\">web</a></p>" << many;
    std::ofstream(base / "device" / "Help" / "b.htm") << "<h1>B</h1>";
    window = helpviewer::createHelpWindow(*files, u"\\Help\\a.htm");
    ASSERT_NE(window, 0u);
    pump();
  }
  void TearDown() override {
    ui::DestroyWindow(window);
    stdfs::remove_all(base);
    ShellTest::TearDown();
  }
  // A pen stroke in the window's client coordinates.
  void stroke(int x, int y, int toY) {
    ui::SendMessageW(window, ui::WM_LBUTTONDOWN, 1, LPARAM(MAKELONG(WORD(x), WORD(y))));
    ui::SendMessageW(window, ui::WM_MOUSEMOVE, 1, LPARAM(MAKELONG(WORD(x), WORD(toY))));
    ui::SendMessageW(window, ui::WM_LBUTTONUP, 0, LPARAM(MAKELONG(WORD(x), WORD(toY))));
    pump();
  }
  void tap(int x, int y) { stroke(x, y, y); }
  // Whether the band of client rows [top, bottom) holds a pixel of the link colour.
  bool blueIn(int top, int bottom) {
    POINT origin{0, 0};
    ui::ClientToScreen(window, &origin);
    for (int y = top; y < bottom; ++y)
      for (int x = 4; x < 60; ++x) {
        COLORREF c = screenPixel(origin.x + x, origin.y + y);
        if ((c >> 16) > 0x80 && (c & 0xFFFF) < 0x2020) return true;
      }
    return false;
  }

  stdfs::path base;
  std::unique_ptr<fs::FileSystem> files;
  HWND window = 0;
};

TEST_F(HelpWindowTest, ATapOnALinkShowsItsFileAndBackReturns) {
  EXPECT_TRUE(blueIn(4, 20));  // the link, blue
  tap(8, 10);
  EXPECT_EQ(helpviewer::shownHelpFile(), u"\\Help\\b.htm");
  tap(8, 10);  // "< Back" now heads the page
  EXPECT_EQ(helpviewer::shownHelpFile(), u"\\Help\\a.htm");
  tap(8, 10);
  ui::SendMessageW(window, ui::WM_KEYDOWN, ui::VK_BACK, 0);
  EXPECT_EQ(helpviewer::shownHelpFile(), u"\\Help\\a.htm");
}

TEST_F(HelpWindowTest, LinksOffTheDeviceAndStrokesFollowNothing) {
  tap(8, 26);  // "web"
  EXPECT_EQ(helpviewer::shownHelpFile(), u"\\Help\\a.htm");
  stroke(8, 6, 16);  // a drag that starts and ends on the link
  EXPECT_EQ(helpviewer::shownHelpFile(), u"\\Help\\a.htm");
}

TEST_F(HelpWindowTest, DraggingAndKeysScrollTheText) {
  stroke(100, 200, 100);  // up by 100: the link leaves the top
  EXPECT_FALSE(blueIn(4, 20));
  ui::SendMessageW(window, ui::WM_KEYDOWN, ui::VK_PRIOR, 0);  // a page back up
  pump();
  EXPECT_TRUE(blueIn(4, 20));
  ui::SendMessageW(window, ui::WM_KEYDOWN, ui::VK_UP, 0);  // not above the top
  pump();
  EXPECT_TRUE(blueIn(4, 20));
}

TEST_F(HelpWindowTest, AMissingFileSaysSo) {
  ui::DestroyWindow(window);
  window = helpviewer::createHelpWindow(*files, u"\\Help\\missing.htm");
  ASSERT_NE(window, 0u);
  pump();
  EXPECT_EQ(helpviewer::shownHelpFile(), u"\\Help\\missing.htm");
  tap(8, 10);  // the message is no link
  EXPECT_EQ(helpviewer::shownHelpFile(), u"\\Help\\missing.htm");
}

}  // namespace
