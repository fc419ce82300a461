// The shell's menu bar: a strip at the bottom of the screen, owned by an application
// window, with one button per entry of its resource; a drop-down button opens its
// menu above the bar, and a choice reaches the owner as WM_COMMAND. The menu of a
// button is a live menu: items inserted into it or deleted from it show the next
// time it drops down. Re-creating the bar builds its menus from the resource again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/shell/MenuText.h"
#include "platform/shell/ShellConstants.h"

namespace platform::shell {

inline constexpr char16_t kMenuBarClass[] = u"VelmarcMenuBar";

// A menu resource: items in order; an item with a pop-up list is a submenu.
struct MenuItemTemplate {
  std::u16string text;
  UINT id = 0;
  bool separator = false;
  std::vector<MenuItemTemplate> popup;
};

inline MenuItemTemplate menuItem(std::u16string text, UINT id) { return {std::move(text), id, false, {}}; }
inline MenuItemTemplate menuSeparator() { return {u"", 0, true, {}}; }
inline MenuItemTemplate menuPopup(std::u16string text, std::vector<MenuItemTemplate> items) {
  return {std::move(text), 0, false, std::move(items)};
}

// One button of a menu bar resource (the shell's record for it).
struct MenuBarButtonTemplate {
  int image = I_IMAGENONE;
  UINT command = 0;
  BYTE state = TBSTATE_ENABLED;
  BYTE style = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;
  std::u16string text;
  int popupIndex = -1;  // the pop-up of `menu` that drops down, -1 for none
};

// A menu bar resource: the menu (its top-level entries are the pop-ups) and the
// buttons.
struct MenuBarResource {
  std::vector<MenuItemTemplate> menu;
  std::vector<MenuBarButtonTemplate> buttons;
};

// Makes a resource known under an instance and id, as the program's resources are.
void registerMenuBarResource(HINSTANCE instance, UINT id, MenuBarResource resource);

// Creates the bar from the resource (hInstRes, nToolBarId) for the owner hwndParent,
// visible unless dwFlags has SHCMBF_HIDDEN; the window comes back in hwndMB. FALSE
// for a record of another size, no owner window or an unknown resource.
// SHCMBM_GETSUBMENU (lParam: a button's command) answers the button's menu.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);

struct MenuBarButton {
  std::u16string text;
  UINT command = 0;
  HMENU menu = 0;  // 0 for a plain button
  RECT rect;       // in the bar's client coordinates
};
std::vector<MenuBarButton> menuBarButtons(HWND bar);

// The menu bar of an application window (the newest, if it made several); 0 for none.
HWND menuBarOf(HWND owner);

// Picks an item by its texts, e.g. {"File", "Console"}: the button, then items of
// its menu and submenus; '&' marks and letter case do not count. The item's command
// is posted to the bar's owner as WM_COMMAND. The bar is the foreground
// application's, else the newest bar. False when there is no such item or the bar
// is hidden.
bool pickMenuBarItem(const std::vector<std::u16string>& path);

}  // namespace platform::shell
