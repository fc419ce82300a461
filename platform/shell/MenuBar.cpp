/*
 * Turns registered menu bar resources into live windows and routes what is picked on them to the
 * owner. SHCreateMenuBar copies a resource, builds its menus and buttons, creates the window and
 * files a BarState under its handle; menuBarProc serves painting, clicks and menu queries from
 * that record and drops it on WM_DESTROY. pickMenuBarItem reaches the same commands by text,
 * without opening a menu. One mutex guards the resources, the bars and the serial counter. It is
 * not recursive, so the code copies what it needs and lets go of the lock before it creates,
 * paints or destroys windows.
 */
#include "platform/shell/MenuBar.h"

#include <map>
#include <mutex>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowDC.h"
#include "platform/shell/Chrome.h"
#include "platform/shell/InputPanel.h"
#include "platform/shell/ShellWindows.h"
#include "platform/ui/Rects.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/Menu.h"

namespace platform::shell {
namespace {

constexpr int kButtonPadding = 8;

// Everything kept per bar window. The menus list owns the handles, while a button's menu merely
// points at one of them and is valid until the bar's WM_DESTROY.
struct BarState {
  HWND owner = 0;
  std::vector<MenuBarButton> buttons;
  std::vector<HMENU> menus;  // the drop-down menus made for this bar, destroyed with it
  // Index into buttons of the one drawn pressed; -1 for none.
  int pressed = -1;
  uint64_t serial = 0;       // creation order, for "newest"
};

std::mutex barsMutex;
std::map<std::pair<HINSTANCE, UINT>, MenuBarResource> resources;
std::map<HWND, BarState> bars;
// Starts at 1 because the searches for the newest bar begin with 0 and accept only a greater
// serial.
uint64_t nextSerial = 1;

// A pop-up menu of the items; destroying it destroys its submenus.
HMENU buildMenu(const std::vector<MenuItemTemplate>& items) {
  HMENU menu = ui::controls::CreatePopupMenu();
  if (!menu) return 0;
  UINT position = 0;
  for (const auto& item : items) {
    if (item.separator) {
      ui::controls::InsertMenuW(menu, position++, ui::MF_BYPOSITION | ui::MF_SEPARATOR, 0, nullptr);
    } else if (!item.popup.empty()) {
      // The submenu is built first, since with MF_POPUP its handle goes in the place of the item's
      // id.
      HMENU sub = buildMenu(item.popup);
      ui::controls::InsertMenuW(menu, position++, ui::MF_BYPOSITION | ui::MF_POPUP, sub, item.text.c_str());
    } else {
      ui::controls::InsertMenuW(menu, position++, ui::MF_BYPOSITION | ui::MF_STRING, item.id, item.text.c_str());
    }
  }
  return menu;
}

// Buttons from the left, each as wide as its text and some padding.
void layOutButtons(std::vector<MenuBarButton>& buttons) {
  HDC dc = gdi::GetDC(0);
  int x = 0;
  for (auto& b : buttons) {
    SIZE size;
    // If measuring fails, 8 pixels per character stand in. A four-letter text then counts as 32,
    // and with 8 of padding on both sides the button is 48 wide, so the next one starts at x = 48.
    if (!gdi::GetTextExtentPoint32W(dc, b.text.c_str(), int(b.text.size()), &size)) size.cx = 8 * int(b.text.size());
    b.rect = {x, 0, x + size.cx + 2 * kButtonPadding, ui::kBarHeight};
    x = b.rect.right;
  }
  gdi::ReleaseDC(0, dc);
}

// Index of the button under a client point; -1 for the bare part of the bar or an unknown bar,
// which dropDown then ignores.
int buttonAt(HWND bar, POINT p) {
  std::lock_guard lock(barsMutex);
  auto it = bars.find(bar);
  if (it == bars.end()) return -1;
  for (size_t i = 0; i < it->second.buttons.size(); ++i)
    if (ui::PtInRect(it->second.buttons[i].rect, p)) return int(i);
  return -1;
}

void setPressed(HWND bar, int index) {
  {
    std::lock_guard lock(barsMutex);
    auto it = bars.find(bar);
    if (it == bars.end()) return;
    it->second.pressed = index;
  }
  // Invalidating alone would leave the repaint to a later message; UpdateWindow shows the new
  // state before dropDown goes on to open the menu.
  ui::InvalidateRect(bar, nullptr, 0);
  ui::UpdateWindow(bar);
}

// The button's menu drops down above the bar; the choice goes to the owner.
void dropDown(HWND bar, int index) {
  HWND owner = 0;
  MenuBarButton button;
  {
    std::lock_guard lock(barsMutex);
    auto it = bars.find(bar);
    if (it == bars.end() || index < 0 || size_t(index) >= it->second.buttons.size()) return;
    owner = it->second.owner;
    // A copy, so that the lock is free while the menu is open: painting and SHCMBM_GETSUBMENU take
    // the same lock.
    button = it->second.buttons[size_t(index)];
  }
  setPressed(bar, index);
  UINT chosen = 0;
  if (button.menu) {
    // The button's left end on the bar's top edge; with TPM_BOTTOMALIGN the menu's lower edge sits
    // there, so it opens upwards.
    POINT corner{button.rect.left, 0};
    ui::ClientToScreen(bar, &corner);
    chosen = UINT(ui::controls::TrackPopupMenuEx(
        button.menu, ui::TPM_LEFTALIGN | ui::TPM_BOTTOMALIGN | ui::TPM_RETURNCMD, corner.x, corner.y, owner, nullptr));
  } else {
    chosen = button.command;
  }
  setPressed(bar, -1);
  // Zero means that the menu was closed without a choice. The owner is checked again because it
  // may have been destroyed while the menu was open.
  if (chosen && ui::IsWindow(owner)) ui::PostMessageW(owner, ui::WM_COMMAND, chosen, 0);
}

void paintBar(HWND bar) {
  ui::PAINTSTRUCT ps;
  HDC hdc = ui::BeginPaint(bar, &ps);
  RECT client;
  ui::GetClientRect(bar, &client);
  std::vector<MenuBarButton> buttons;
  int pressed = -1;
  {
    std::lock_guard lock(barsMutex);
    auto it = bars.find(bar);
    if (it != bars.end()) buttons = it->second.buttons, pressed = it->second.pressed;
  }
  chrome::fill(hdc, client, chrome::kBarColor);
  chrome::fill(hdc, {client.left, client.top, client.right, client.top + 1}, chrome::kBarEdge);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const auto& b = buttons[i];
    bool down = int(i) == pressed;
    // Starts one pixel down to keep the edge line along the bar's top visible, even under a
    // pressed button.
    RECT face{b.rect.left, b.rect.top + 1, b.rect.right, b.rect.bottom};
    if (down) chrome::fill(hdc, face, chrome::kPressed);
    chrome::text(hdc, b.text, face, down ? chrome::kPressedText : chrome::kBarText, gdi::DT_CENTER);
    chrome::fill(hdc, {face.right - 1, face.top + 4, face.right, face.bottom - 4}, chrome::kBarEdge);
  }
  ui::EndPaint(bar, &ps);
}

LRESULT menuBarProc(HWND bar, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case ui::WM_PAINT:
      paintBar(bar);
      return 0;
    case ui::WM_LBUTTONDOWN:
      dropDown(bar, buttonAt(bar, ui::pointOf(lp)));
      return 0;
    case SHCMBM_GETSUBMENU: {
      std::lock_guard lock(barsMutex);
      auto it = bars.find(bar);
      if (it == bars.end()) return 0;
      // A plain button with that command answers 0, just as an unknown command does.
      for (const auto& b : it->second.buttons)
        if (b.command == UINT(lp)) return LRESULT(b.menu);
      return 0;
    }
    case ui::WM_DESTROY: {
      std::vector<HMENU> menus;
      {
        std::lock_guard lock(barsMutex);
        auto it = bars.find(bar);
        // The record leaves the map before its menus are destroyed, so lookups by other threads no
        // longer find a bar whose menus are going away.
        if (it != bars.end()) menus = std::move(it->second.menus), bars.erase(it);
      }
      for (HMENU m : menus) ui::controls::DestroyMenu(m);
      return 0;
    }
  }
  return ui::DefWindowProcW(bar, msg, wp, lp);
}

}  // namespace

void registerMenuBarResource(HINSTANCE instance, UINT id, MenuBarResource resource) {
  std::lock_guard lock(barsMutex);
  resources[{instance, id}] = std::move(resource);
}

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
  if (!info || info->cbSize != sizeof(SHMENUBARINFO) || !ui::IsWindow(info->hwndParent)) return 0;
  MenuBarResource resource;
  {
    std::lock_guard lock(barsMutex);
    auto it = resources.find({info->hInstRes, info->nToolBarId});
    if (it == resources.end()) return 0;
    resource = it->second;
  }
  BarState state;
  state.owner = info->hwndParent;
  std::vector<HMENU> popups;
  for (const auto& entry : resource.menu) {
    // An entry without items still gets a slot, holding 0, to keep popups in step with
    // resource.menu. With the entries File (items), Exit (none) and Help (items), popupIndex 2
    // finds the menu of Help.
    HMENU popup = entry.popup.empty() ? 0 : buildMenu(entry.popup);
    if (popup) state.menus.push_back(popup);
    popups.push_back(popup);
  }
  for (const auto& t : resource.buttons) {
    MenuBarButton b;
    b.text = t.text;
    b.command = t.command;
    // An index outside the list, -1 included, leaves the menu at 0 and makes a plain button that
    // sends its own command.
    if (t.popupIndex >= 0 && size_t(t.popupIndex) < popups.size()) b.menu = popups[size_t(t.popupIndex)];
    state.buttons.push_back(std::move(b));
  }
  layOutButtons(state.buttons);

  registerShellClass(kMenuBarClass, menuBarProc);
  int w = ui::GetSystemMetrics(ui::SM_CXSCREEN), h = ui::GetSystemMetrics(ui::SM_CYSCREEN);
  DWORD style = ui::WS_POPUP | ((info->dwFlags & SHCMBF_HIDDEN) ? 0 : ui::WS_VISIBLE);
  // The bar is created hidden, so that it paints only once its buttons are known.
  HWND bar = ui::CreateWindowExW(ui::WS_EX_TOPMOST | ui::WS_EX_NOACTIVATE, kMenuBarClass, u"", ui::WS_POPUP, 0,
                                 h - ui::kBarHeight, w, ui::kBarHeight, info->hwndParent, 0, info->hInstRes, 0);
  if (!bar) {
    // No bar exists yet whose WM_DESTROY would free these menus, so they are destroyed here.
    for (HMENU m : state.menus) ui::controls::DestroyMenu(m);
    return 0;
  }
  {
    std::lock_guard lock(barsMutex);
    state.serial = nextSerial++;
    // Must come before ShowWindow, as paintBar draws the buttons it finds in this map.
    bars[bar] = std::move(state);
  }
  if (style & ui::WS_VISIBLE) ui::ShowWindow(bar, ui::SW_SHOWNOACTIVATE);
  raiseInputPanelButton();
  info->hwndMB = bar;
  return 1;
}

std::vector<MenuBarButton> menuBarButtons(HWND bar) {
  std::lock_guard lock(barsMutex);
  auto it = bars.find(bar);
  return it == bars.end() ? std::vector<MenuBarButton>() : it->second.buttons;
}

HWND menuBarOf(HWND owner) {
  std::lock_guard lock(barsMutex);
  HWND found = 0;
  uint64_t newest = 0;
  // The map is ordered by window handle, which says nothing about age, so the serials decide.
  for (const auto& [bar, state] : bars)
    if (state.owner == owner && state.serial > newest) found = bar, newest = state.serial;
  return found;
}

bool pickMenuBarItem(const std::vector<std::u16string>& path) {
  if (path.empty()) return false;
  HWND bar = menuBarOf(applicationOf(ui::GetForegroundWindow()));
  if (!bar) {
    std::lock_guard lock(barsMutex);
    // Falls back to the bar with the highest serial, whoever owns it.
    uint64_t newest = 0;
    for (const auto& [b, state] : bars)
      if (state.serial > newest) bar = b, newest = state.serial;
  }
  // A hidden bar takes no commands, as no user could reach it.
  if (!bar || !ui::IsWindowVisible(bar)) return false;
  HWND owner;
  std::vector<MenuBarButton> buttons;
  {
    std::lock_guard lock(barsMutex);
    auto it = bars.find(bar);
    if (it == bars.end()) return false;
    owner = it->second.owner;
    buttons = it->second.buttons;
  }
  for (const auto& b : buttons) {
    if (!sameMenuText(b.text, path[0])) continue;
    // The button alone is a complete path only if it has no menu; naming just a drop-down button
    // leaves command at 0 and fails.
    UINT command = path.size() == 1 && !b.menu ? b.command : 0;
    HMENU menu = b.menu;
    // Goes one menu deeper per text. For {"Menu", "View", "Large"}, level 1 finds View and moves
    // into its submenu, and level 2 takes the id of Large. A text that is not found, or an item
    // without a submenu before the end, sets menu to 0 and ends the walk.
    for (size_t level = 1; level < path.size() && menu; ++level) {
      HMENU next = 0;
      for (const auto& item : ui::controls::menuItems(menu)) {
        if ((item.flags & ui::MF_SEPARATOR) || !sameMenuText(item.text, path[level])) continue;
        if (level + 1 == path.size()) {
          // A submenu or a grayed or disabled item yields no command, so the pick fails.
          if (!(item.flags & (ui::MF_POPUP | ui::MF_GRAYED | ui::MF_DISABLED))) command = item.id;
        } else {
          next = item.submenu;
        }
        // The first item with a matching text decides, even when it is disabled and another of
        // that name follows.
        break;
      }
      menu = next;
    }
    if (command == 0) return false;
    return ui::PostMessageW(owner, ui::WM_COMMAND, command, 0) != 0;
  }
  return false;
}

}  // namespace platform::shell
