/*
 * Answers three host messages about the menu bar, to show it, to hide it and to delete an item of
 * its menu, by acting on the bar's window as it stands when the message arrives.
 */
#include "v2/host/CommandBarMessages.h"

#include "platform/shell/MenuBar.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/Menu.h"

namespace v2 {

namespace ui = platform::ui;

void addCommandBarHandlers(builtins::HostHandlers& handlers, host::HostApp& app) {
  // `how` is copied into the handler, which is used after this function has returned; the app is
  // held by reference and must outlive it.
  auto showing = [&app](int how) {
    return [&app, how](platform::WPARAM, platform::LPARAM) {
      return platform::LRESULT(ui::ShowWindow(app.menuBar(), how) ? 1 : 0);
    };
  };
  handlers.add(builtins::HM_MENUBAR_SHOW, showing(ui::SW_SHOW));
  handlers.add(builtins::HM_MENUBAR_HIDE, showing(ui::SW_HIDE));
  handlers.add(builtins::HM_MENU_DELETE, [&app](platform::WPARAM wp, platform::LPARAM lp) {
    const platform::HMENU menu = platform::HMENU(
        ui::SendMessageW(app.menuBar(), platform::shell::SHCMBM_GETSUBMENU, 0, builtins::IDM_MENUBUTTON));
    // Without a menu nothing is deleted and the result is 0.
    return platform::LRESULT(menu && ui::controls::DeleteMenu(menu, platform::UINT(wp), platform::UINT(lp)) ? 1 : 0);
  });
}

}  // namespace v2
