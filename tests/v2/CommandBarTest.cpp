// vcshellv2's menu bar messages on the host's main window: shown and hidden as it
// stands, with the previous visibility as the answer, and its menu's items deleted.
#include "tests/host/HostTestSupport.h"

#include "host/MainWindow.h"
#include "platform/ui/controls/Menu.h"
#include "v2/host/CommandBarMessages.h"
#include "v2/host/OlderRuntime.h"

namespace {

namespace ui = platform::ui;

TEST(V2CommandBar, ShowHideAndDeleteAsTheBarStands) {
  hosttest::HostScreen screen;
  host::StartupChoice choice;
  choice.kind = host::AppletKind::v2;
  choice.launcherMode = false;
  choice.menuBarWanted = true;
  host::HostApp app(choice, 240, 320);
  host::MainWindow window{app};
  const platform::HWND main = window.create();
  ASSERT_NE(main, 0u);
  builtins::HostHandlers handlers;
  v2::addCommandBarHandlers(handlers, app);
  app.setHostHandlers(&handlers);
  auto send = [&](platform::UINT msg, platform::WPARAM wp = 0, platform::LPARAM lp = 0) {
    return ui::SendMessageW(main, msg, wp, lp);
  };
  const platform::HWND bar = app.menuBar();
  ASSERT_TRUE(ui::IsWindowVisible(bar));
  EXPECT_EQ(send(builtins::HM_MENUBAR_HIDE), 1);  // it was visible
  EXPECT_EQ(app.menuBar(), bar);                  // the same bar, not made again
  EXPECT_FALSE(ui::IsWindowVisible(bar));
  EXPECT_EQ(send(builtins::HM_MENUBAR_HIDE), 0);
  EXPECT_EQ(send(builtins::HM_MENUBAR_SHOW), 0);
  EXPECT_TRUE(ui::IsWindowVisible(bar));
  const platform::HMENU menu =
      platform::HMENU(ui::SendMessageW(bar, platform::shell::SHCMBM_GETSUBMENU, 0, builtins::IDM_MENUBUTTON));
  const int items = ui::controls::GetMenuItemCount(menu);
  EXPECT_EQ(send(builtins::HM_MENU_DELETE, 0, ui::MF_BYPOSITION), 1);
  EXPECT_EQ(ui::controls::GetMenuItemCount(menu), items - 1);
  EXPECT_EQ(send(builtins::HM_MENU_DELETE, 40, ui::MF_BYPOSITION), 0);
  EXPECT_TRUE(screen.modal.log.empty());
}

// The launcher's Remove and Refresh are 40008 and 40009 here, in its menu and in
// what the host does with them.
TEST(V2CommandBar, TheLauncherCommandsHaveTheirOwnIds) {
  hosttest::HostScreen screen;
  host::StartupChoice choice;
  choice.kind = host::AppletKind::v2;
  choice.launcherMode = true;
  choice.menuBarWanted = true;
  host::HostApp app(choice, 240, 320);
  const host::MenuTexts menus = v2::olderRuntime().menus;
  app.setLauncherCommands({menus.removeCommand, menus.refreshCommand});
  host::MainWindow window{app, menus};
  const platform::HWND main = window.create();
  ASSERT_NE(main, 0u);
  const platform::HMENU menu =
      platform::HMENU(ui::SendMessageW(app.menuBar(), platform::shell::SHCMBM_GETSUBMENU, 0, builtins::IDM_MENUBUTTON));
  EXPECT_EQ(ui::controls::GetMenuItemID(menu, 0), 40008u);
  EXPECT_EQ(ui::controls::GetMenuItemID(menu, 1), 40009u);
  // Remove asks whether to empty the menu; the older ids of vcshell do nothing here.
  ui::SendMessageW(main, ui::WM_COMMAND, builtins::IDM_ERASE, 0);
  EXPECT_TRUE(screen.modal.log.empty());
  ui::SendMessageW(main, ui::WM_COMMAND, 40008, 0);
  EXPECT_FALSE(screen.modal.log.empty());
}

}  // namespace
