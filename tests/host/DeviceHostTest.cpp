// The host on the device's window system: control subclassing (input of a control
// reaches the event queue with the control as its window, and the control still
// handles it) and the input-panel operations.
#include <gtest/gtest.h>

#include <vector>

#include "host/BackingBitmap.h"
#include "host/HostApp.h"
#include "host/MainWindow.h"
#include "platform/display/WindowSystemBridge.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/WindowDC.h"
#include "platform/shell/ShellApi.h"
#include "platform/ui/Paint.h"
#include "platform/ui/WindowSystem.h"

namespace ui = platform::ui;
namespace gdi = platform::gdi;
using platform::HWND;
using platform::LRESULT;
using platform::UINT;
using platform::WPARAM;

TEST(Subclass, ControlInputIsQueuedAndStillReachesTheControl) {
  ui::resetForTests();
  host::StartupChoice choice;
  choice.kind = host::AppletKind::v3;
  choice.launcherMode = false;
  choice.menuBarWanted = false;
  host::HostApp app(choice, 240, 320);
  host::MainWindow window(app);
  HWND main = window.create();
  ASSERT_NE(main, 0u);
  HWND edit = ui::CreateWindowExW(0, u"EDIT", u"", ui::WS_CHILD | ui::WS_VISIBLE, 0, 0, 100, 20, main, 7, 1, 0);
  ASSERT_NE(edit, 0u);
  app.subclassControl(edit, u"edit");

  constexpr UINT WM_CHAR = 0x0102, WM_LBUTTONDOWN = 0x0201, WM_PAINT = 0x000F;
  ui::SendMessageW(edit, WM_LBUTTONDOWN, 1, 0x00030002);
  ui::SendMessageW(edit, WM_CHAR, 'x', 1);
  ui::SendMessageW(edit, WM_PAINT, 0, 0);  // not input: not forwarded
  // The control's own notifications (WM_COMMAND to its parent) are events too;
  // apart from them the queue holds exactly the two input messages.
  std::vector<interaction::EventRecord> input;
  interaction::EventRecord r;
  while (app.events().pop(r))
    if (r.message != 0x0111) input.push_back(r);
  ASSERT_EQ(input.size(), 2u);
  EXPECT_EQ(input[0].window, edit);
  EXPECT_EQ(input[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(input[0].lParam, 0x00030002);
  EXPECT_EQ(input[1].window, edit);
  EXPECT_EQ(input[1].message, WM_CHAR);
  // The edit control's own procedure typed the character.
  EXPECT_EQ(ui::windowText(edit), u"x");
  ui::DestroyWindow(main);
  ui::resetForTests();
}

TEST(Backing, TheWindowRepaintsFromItAndMenuBarHideWhitensBoth) {
  ui::resetForTests();
  gdi::configureScreen({240, 320, 16});
  platform::display::connectWindowSystem();
  platform::shell::startShell();
  host::StartupChoice choice;
  choice.kind = host::AppletKind::v3;
  choice.launcherMode = false;
  host::HostApp app(choice, 240, 320);
  host::MainWindow window(app);
  HWND main = window.create();
  ASSERT_NE(main, 0u);
  ui::UpdateWindow(main);
  app.clearScreen();
  host::BackingBitmap backing;
  ASSERT_TRUE(backing.create(main));
  app.setBacking(&backing);
  const platform::HDC memory = backing.state().dc;

  // Pixels as the screen shows them (16 bits: white reads a little under 0xFFFFFF).
  auto shown = [&](int x, int y) {
    platform::HDC dc = gdi::GetDC(main);
    platform::COLORREF c = gdi::GetPixel(dc, x, y);
    gdi::ReleaseDC(main, dc);
    return c;
  };
  auto isRed = [](platform::COLORREF c) { return (c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0x40; };
  auto isWhite = [](platform::COLORREF c) { return (c & 0xC0C0C0) == 0xC0C0C0; };
  auto repaint = [&] {
    ui::InvalidateRect(main, nullptr, 1);
    ui::UpdateWindow(main);
  };

  gdi::SetPixel(memory, 20, 30, platform::RGB(255, 0, 0));
  EXPECT_TRUE(isWhite(shown(20, 30)));  // only in the backing so far
  repaint();
  EXPECT_TRUE(isRed(shown(20, 30)));
  EXPECT_TRUE(isWhite(shown(21, 30)));

  // Mirroring off: the repaint copies nothing; the backing keeps its picture.
  backing.state().mirroring = 0;
  repaint();
  EXPECT_TRUE(isWhite(shown(20, 30)));
  EXPECT_TRUE(isRed(gdi::GetPixel(memory, 20, 30)));
  backing.state().mirroring = 1;

  app.windowProc(main, host::HM_MENUBAR_HIDE, 0, 0);
  EXPECT_TRUE(isWhite(gdi::GetPixel(memory, 20, 30)));
  repaint();
  EXPECT_TRUE(isWhite(shown(20, 30)));

  app.setBacking(nullptr);
  ui::DestroyWindow(main);
  platform::shell::stopShell();
  platform::display::disconnectWindowSystem();
  ui::resetForTests();
}

// Console writes reach the console gathered into one append when the host gets to
// them; the console must end as it would after each write on its own: the same text
// (cut at the same place by the console's capacity), the same caret and the same
// scrolling, also when the user has moved the caret first.
TEST(Console, GatheredWritesLeaveItAsSeparateWritesWould) {
  ui::resetForTests();
  gdi::configureScreen({240, 320, 16});
  platform::display::connectWindowSystem();
  host::StartupChoice choice;
  choice.kind = host::AppletKind::v3;
  choice.launcherMode = false;
  choice.menuBarWanted = false;
  host::HostApp app(choice, 240, 320);
  host::MainWindow window(app);
  HWND main = window.create();
  ASSERT_NE(main, 0u);
  ASSERT_TRUE(app.createConsole());
  HWND single = host::createConsoleEdit(main, host::consoleRectFor(240, 320), 3);
  ASSERT_NE(single, 0u);

  const std::u16string block(1000, u'x');
  struct Case {
    const char* what;
    std::vector<std::u16string> pieces;
    int caret = -1;  // where the user put the caret before the writes
  } cases[] = {
      {"lines enough to scroll", {}},
      {"breaks split over writes, empty writes", {u"a\r", u"", u"\nb", u"\r", u"c", u""}},
      {"at a caret the user moved", {u"one", u"\r\n", u"two"}, 2},
      {"past the capacity", {}},
  };
  for (int i = 0; i < 60; ++i) cases[0].pieces.insert(cases[0].pieces.end(), {u"line", u"\r\n"});
  for (int i = 0; i < 32; ++i) cases[3].pieces.insert(cases[3].pieces.end(), {block, u"\r\n"});

  constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETFIRSTVISIBLELINE = 0x00CE, EM_GETLINECOUNT = 0x00BA;
  struct State {
    std::u16string text;
    LRESULT selection, firstLine, lines;
    bool operator==(const State&) const = default;
  };
  auto stateOf = [](HWND edit) {
    return State{ui::windowText(edit), ui::SendMessageW(edit, EM_GETSEL, 0, 0),
                 ui::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), ui::SendMessageW(edit, EM_GETLINECOUNT, 0, 0)};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (HWND edit : {app.console(), single}) {
      ui::SendMessageW(edit, ui::WM_SETTEXT, 0, 0);
      host::appendAtEnd(edit, u"start\r\n");
      if (c.caret >= 0) ui::SendMessageW(edit, EM_SETSEL, WPARAM(c.caret), c.caret);
    }
    for (const auto& piece : c.pieces) {
      app.consoleAppend(piece);
      host::appendAtEnd(single, piece);
    }
    app.deliverConsoleText();
    State gathered = stateOf(app.console()), separate = stateOf(single);
    EXPECT_TRUE(gathered == separate) << "text lengths " << gathered.text.size() << " and " << separate.text.size()
                                      << ", lines " << gathered.lines << " and " << separate.lines << ", first lines "
                                      << gathered.firstLine << " and " << separate.firstLine;
  }
  EXPECT_EQ(ui::windowText(single).size(), 30000u);  // the last case filled it

  ui::DestroyWindow(main);
  platform::display::disconnectWindowSystem();
  ui::resetForTests();
}
