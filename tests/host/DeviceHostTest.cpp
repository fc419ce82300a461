// The host on the device's window system: control subclassing (input of a control
// reaches the event queue with the control as its window, and the control still
// handles it) and the input-panel operations.
#include <gtest/gtest.h>

#include <vector>

#include "host/HostApp.h"
#include "host/InputPanel.h"
#include "host/UiWindowSystem.h"
#include "platform/shell/ShellApi.h"
#include "platform/ui/WindowSystem.h"

namespace ui = platform::ui;
using platform::HWND;
using platform::UINT;

TEST(Subclass, ControlInputIsQueuedAndStillReachesTheControl) {
  ui::resetForTests();
  host::Settings settings;
  host::UiWindowSystem ws(settings, nullptr);
  host::StartupChoice choice;
  choice.kind = host::AppletKind::v3;
  choice.launcherMode = false;
  choice.menuBarWanted = false;
  host::HostApp app(ws, choice, 240, 320);
  ws.setHost(&app);
  HWND main = ws.createMainWindow();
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

TEST(InputPanel, ShowHideAndFlags) {
  ui::resetForTests();
  platform::shell::startShell();
  ASSERT_TRUE(host::setInputPanel(true));
  EXPECT_EQ(host::inputPanelFlags() & 1, 1);
  ASSERT_TRUE(host::setInputPanel(false));
  EXPECT_EQ(host::inputPanelFlags() & 1, 0);
  platform::shell::stopShell();
  ui::resetForTests();
}
