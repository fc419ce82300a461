/*
 * Keeps the menus in one process-wide table behind a single mutex and edits them through handles.
 * An entry point takes the lock once, itself or in the function it forwards to, and then calls the
 * Locked helpers, which count on it being held; the mutex is not recursive, so code under the lock
 * must not call an entry point. An item names its submenu by handle, not by pointer, so each step
 * down into a submenu looks the handle up again, and one the table does not know finds nothing.
 */
#include "platform/ui/controls/Menu.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/handles/HandleTags.h"
#include "platform/threads/ErrorCodes.h"
#include "platform/threads/LastError.h"
#include "platform/ui/MenuConstants.h"

namespace platform::ui::controls {

namespace {

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

// Up to 65534 menus at once, 12 bits of generation.
struct MenuHandleKind {
  static constexpr handles::HandleLayout layout = handles::taggedLayout(handles::kMenuTag, 16);
};
using MenuHandle = handles::Handle<MenuHandleKind>;

struct MenuTable {
  std::mutex mutex;
  // The pointer keeps each Menu at one address even if the table moves its entries, so a Menu*
  // holds until its menu is removed.
  handles::HandleTable<std::unique_ptr<Menu>, MenuHandleKind> menus;
};

MenuTable& table() {
  // Left allocated for the life of the process, so menus can still be used while static objects
  // are destroyed.
  static MenuTable* t = new MenuTable;
  return *t;
}

using Lock = std::lock_guard<std::mutex>;

Menu* findLocked(HMENU h) {
  std::unique_ptr<Menu>* m = table().menus.find(MenuHandle::fromValue(h));
  if (!m) {
    threads::SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return m->get();
}

// The item that `position` names, by position or by command (in submenus too).
struct Found {
  Menu* menu = nullptr;
  size_t index = 0;
};

// By command the search goes depth first in item order, so an id inside a submenu wins over the
// same id in a later item of the outer menu. Separators and items that open a submenu can be found
// by position alone. The depth limit ends the search in menus nested in a loop.
Found findItemLocked(HMENU h, UINT position, bool byPosition, int depth = 0) {
  Menu* m = findLocked(h);
  if (!m || depth > 16) return {};
  if (byPosition) return position < m->items.size() ? Found{m, position} : Found{};
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& item = m->items[i];
    if (item.submenu) {
      if (Found f = findItemLocked(item.submenu, position, false, depth + 1); f.menu) return f;
    } else if (!(item.flags & MF_SEPARATOR) && item.id == position) {
      return {m, i};
    }
  }
  return {};
}

HMENU createLocked(bool popup) {
  auto m = std::make_unique<Menu>();
  m->popup = popup;
  HMENU h = table().menus.insert(std::move(m)).value();
  if (!h) threads::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

void destroyLocked(HMENU h, int depth = 0) {
  if (depth > 16) return;
  // The entry leaves the table before its submenus are visited, so a menu met again through a loop
  // is already gone; m keeps the items alive meanwhile.
  std::optional<std::unique_ptr<Menu>> m = table().menus.remove(MenuHandle::fromValue(h));
  if (!m) return;
  for (const MenuItem& item : (*m)->items)
    if (item.submenu) destroyLocked(item.submenu, depth + 1);
}

constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;

}  // namespace

HMENU CreateMenu() {
  Lock guard(table().mutex);
  return createLocked(false);
}

HMENU CreatePopupMenu() {
  Lock guard(table().mutex);
  return createLocked(true);
}

BOOL DestroyMenu(HMENU menu) {
  Lock guard(table().mutex);
  if (!findLocked(menu)) return 0;
  destroyLocked(menu);
  return 1;
}

BOOL IsMenu(HMENU menu) {
  Lock guard(table().mutex);
  return table().menus.contains(MenuHandle::fromValue(menu)) ? 1 : 0;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT idOrSubmenu, const char16_t* text) {
  Lock guard(table().mutex);
  Menu* m = findLocked(menu);
  if (!m) return 0;
  Menu* target = m;
  size_t at = m->items.size();
  // By position, 1 in a menu of 3 goes before the second item, and 3 or more appends. By command
  // the new item goes before the one found, in whichever submenu holds that.
  if (flags & MF_BYPOSITION) {
    if (position < m->items.size()) at = position;
  } else {
    Found f = findItemLocked(menu, position, false);
    if (!f.menu) return 0;
    target = f.menu, at = f.index;
  }
  MenuItem item;
  item.flags = flags & (kStateFlags | MF_SEPARATOR | MF_POPUP);
  if (flags & MF_POPUP) {
    if (!findLocked(HMENU(idOrSubmenu)) || HMENU(idOrSubmenu) == menu) return 0;
    item.submenu = HMENU(idOrSubmenu);
  } else if (!(flags & MF_SEPARATOR)) {
    item.id = idOrSubmenu;
  }
  if (!(flags & MF_SEPARATOR) && text) item.text = text;
  target->items.insert(target->items.begin() + long(at), std::move(item));
  return 1;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT idOrSubmenu, const char16_t* text) {
  return InsertMenuW(menu, UINT(-1), flags | MF_BYPOSITION, idOrSubmenu, text);
}

namespace {

BOOL removeItem(HMENU menu, UINT position, UINT flags, bool destroySubmenu) {
  Lock guard(table().mutex);
  Found f = findItemLocked(menu, position, flags & MF_BYPOSITION);
  if (!f.menu) return 0;
  // Read before the erase, which destroys the item. By command f never names an item with a
  // submenu, so destruction applies to MF_BYPOSITION calls; a submenu that is kept stays in the
  // table under its handle.
  HMENU sub = f.menu->items[f.index].submenu;
  f.menu->items.erase(f.menu->items.begin() + long(f.index));
  if (sub && destroySubmenu) destroyLocked(sub);
  return 1;
}

DWORD changeState(HMENU menu, UINT item, UINT flags, UINT mask) {
  Lock guard(table().mutex);
  Found f = findItemLocked(menu, item, flags & MF_BYPOSITION);
  if (!f.menu) return DWORD(-1);
  MenuItem& it = f.menu->items[f.index];
  DWORD previous = it.flags & mask;
  // Bits outside the mask stay: EnableMenuItem on a grayed and checked item with no state flags
  // returns MF_GRAYED, clears it and keeps the check.
  it.flags = (it.flags & ~mask) | (flags & mask);
  return previous;
}

}  // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return removeItem(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return removeItem(menu, position, flags, false); }

int GetMenuItemCount(HMENU menu) {
  Lock guard(table().mutex);
  Menu* m = findLocked(menu);
  return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Lock guard(table().mutex);
  Found f = findItemLocked(menu, UINT(position), true);
  if (!f.menu || position < 0) return UINT(-1);
  const MenuItem& item = f.menu->items[f.index];
  return item.submenu ? UINT(-1) : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Lock guard(table().mutex);
  Found f = findItemLocked(menu, UINT(position), true);
  return f.menu && position >= 0 ? f.menu->items[f.index].submenu : 0;
}

DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags) { return changeState(menu, item, flags, MF_GRAYED | MF_DISABLED); }
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) { return changeState(menu, item, flags, MF_CHECKED); }

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  if (!info) return 0;
  Lock guard(table().mutex);
  Found f = findItemLocked(menu, item, byPosition);
  if (!f.menu) return 0;
  MenuItem& it = f.menu->items[f.index];
  if (info->fMask & MIIM_TYPE) {
    it.flags = (it.flags & ~MF_SEPARATOR) | (info->fType & MF_SEPARATOR);
    it.text = (info->fType & MF_SEPARATOR) || !info->dwTypeData ? u"" : info->dwTypeData;
  }
  if (info->fMask & MIIM_STATE) it.flags = (it.flags & ~kStateFlags) | (info->fState & kStateFlags);
  if (info->fMask & MIIM_ID) it.id = info->wID;
  if (info->fMask & MIIM_SUBMENU) {
    if (info->hSubMenu && !findLocked(info->hSubMenu)) return 0;
    it.submenu = info->hSubMenu;
    // MF_POPUP follows the handle, so flags and submenu agree; a submenu replaced here is not
    // destroyed.
    it.flags = info->hSubMenu ? (it.flags | MF_POPUP) : (it.flags & ~MF_POPUP);
  }
  return 1;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info) {
  if (!info) return 0;
  Lock guard(table().mutex);
  Found f = findItemLocked(menu, item, byPosition);
  if (!f.menu) return 0;
  const MenuItem& it = f.menu->items[f.index];
  if (info->fMask & MIIM_TYPE) {
    info->fType = it.flags & MF_SEPARATOR;
    if (info->dwTypeData && info->cch > 0) {
      // One place is kept for the terminator: Open with cch 3 gives Op, and cch comes back as 4,
      // the full length without the terminator. With a null dwTypeData a caller learns the length
      // alone and can size its buffer.
      size_t n = std::min<size_t>(it.text.size(), info->cch - 1);
      std::copy_n(it.text.begin(), n, info->dwTypeData);
      info->dwTypeData[n] = 0;
    }
    info->cch = UINT(it.text.size());
  }
  if (info->fMask & MIIM_STATE) info->fState = it.flags & kStateFlags;
  if (info->fMask & MIIM_ID) info->wID = it.id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it.submenu;
  return 1;
}

std::vector<MenuItem> menuItems(HMENU menu) {
  Lock guard(table().mutex);
  Menu* m = findLocked(menu);
  // Copied under the lock, so the caller can read the items while other threads change the menu.
  return m ? m->items : std::vector<MenuItem>{};
}

}  // namespace platform::ui::controls
