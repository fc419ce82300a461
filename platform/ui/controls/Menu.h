// Menus: handles from a table, items by position or by command (searching submenus
// too), and pop-up menus tracked modally on the calling thread.
#pragma once

#include <string>
#include <vector>

#include "platform/DeviceTypes.h"

namespace platform::ui::controls {

struct MENUITEMINFOW {
  UINT cbSize = sizeof(MENUITEMINFOW);
  UINT fMask = 0;
  UINT fType = 0;
  UINT fState = 0;
  UINT wID = 0;
  HMENU hSubMenu = 0;
  HBITMAP hbmpChecked = 0;
  HBITMAP hbmpUnchecked = 0;
  DWORD dwItemData = 0;
  char16_t* dwTypeData = nullptr;  // the text: read by Set, filled (up to cch) by Get
  UINT cch = 0;
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);  // with its submenus
BOOL IsMenu(HMENU menu);
// `idOrSubmenu` is the submenu's handle for MF_POPUP. By position, a position past the
// end (or -1) appends.
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT idOrSubmenu, const char16_t* text);
BOOL AppendMenuW(HMENU menu, UINT flags, UINT idOrSubmenu, const char16_t* text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a submenu of the item
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // keeps it
int GetMenuItemCount(HMENU menu);                       // -1 for a bad handle
UINT GetMenuItemID(HMENU menu, int position);           // -1 for a submenu or no item
HMENU GetSubMenu(HMENU menu, int position);
DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags);  // previous MF_GRAYED/MF_DISABLED, or -1
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);   // previous MF_CHECKED, or -1
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info);

// A copy of a menu's items, for the shell's menu bar and the automation.
struct MenuItem {
  std::u16string text;
  UINT id = 0;
  UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED
  HMENU submenu = 0;
};
std::vector<MenuItem> menuItems(HMENU menu);

// The window class of shown pop-up menus ("MenuPopup"), registered on first use too.
void registerMenuClass();

// Shows the menu at x, y (screen) until the user picks an item or taps outside it.
// With TPM_RETURNCMD the result is the chosen id (0 for none); otherwise it is nonzero
// when an item was chosen, and WM_COMMAND goes to the owner unless TPM_NONOTIFY.
int TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void* params);

}  // namespace platform::ui::controls
