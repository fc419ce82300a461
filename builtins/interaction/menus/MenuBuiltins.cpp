/*
 * Pop-up builtins copy their item string, the dialect settings and the last pen position into a
 * request, then send it to the main window and wait. Handlers registered at the bottom receive
 * that request on the host thread, build a temporary menu, track it and send the chosen id back as
 * the builtin's result. The menu bar builtins also go through window messages, while the input
 * panel and key builtins call the platform directly. Builtins that need the host check for a null
 * one first and then give 0 or pass a null menu on.
 */
#include "builtins/interaction/menus/MenuBuiltins.h"

#include <string>

#include "builtins/HostMessages.h"
#include "builtins/Runtime.h"
#include "builtins/interaction/Dialect.h"
#include "builtins/interaction/HostServices.h"
#include "builtins/interaction/menus/PopupItems.h"
#include "platform/shell/MenuBar.h"
#include "platform/shell/ShellApi.h"
#include "platform/ui/Input.h"
#include "platform/ui/MenuConstants.h"
#include "platform/ui/MessageParams.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/Menu.h"

namespace interaction {
namespace {

using builtins::Call;
using namespace platform;
namespace ui = platform::ui;
namespace shell = platform::shell;

HostServices* host(Call& c) { return c.runtime().host; }

// What the pop-up messages carry to the host thread: the item string and, for
// HM_POPUP_AT_PEN, the pen position of the last event as the builtin read it, and
// the runtime's way of reading ids and tracking the menu.
struct PopupRequest {
  // An owned copy, so the text does not depend on the argument's storage while the host thread
  // parses it.
  std::u16string items;
  int32_t penX = 0, penY = 0;
  bool hexIds = true;
  bool notifies = false;
};

// On the host thread: the menu of the items at x, y (screen), the chosen id or 0.
LRESULT showPopup(HWND main, const PopupRequest& r, int x, int y) {
  // The menu lives for this one call: it is filled, tracked until the user chooses or dismisses
  // it, and destroyed before the id is returned.
  HMENU menu = ui::controls::CreatePopupMenu();
  UINT position = 0;
  for (const PopupItem& item : parsePopupItems(r.items, r.hexIds)) {
    UINT flags = ui::MF_BYPOSITION | (item.separator ? ui::MF_SEPARATOR : ui::MF_STRING);
    // A failed insertion ends the filling, and the menu is still shown with the items added so
    // far. The position moves on only after a success, so positions stay contiguous.
    if (!ui::controls::InsertMenuW(menu, position, flags, item.separator ? 0 : UINT(item.id),
                                   item.separator ? nullptr : item.text.c_str()))
      break;
    ++position;
  }
  // TPM_RETURNCMD makes the tracking call return the chosen id instead of sending a command to the
  // main window, and 0 when nothing is chosen. TPM_NONOTIFY keeps menu notifications from that
  // window unless the dialect wants them.
  const UINT track = ui::TPM_RETURNCMD | (r.notifies ? 0 : ui::TPM_NONOTIFY);
  int chosen = ui::controls::TrackPopupMenuEx(menu, track, x, y, main, nullptr);
  ui::controls::DestroyMenu(menu);
  return chosen;
}

// The request belongs to the builtin waiting in popup, so the pointer must not be kept after this
// returns. A null request gives 0.
LRESULT popupAtPen(HWND main, WPARAM request, LPARAM) {
  const PopupRequest* r = ui::paramPointer<const PopupRequest>(uint32_t(request));
  return r ? showPopup(main, *r, r->penX, r->penY) : 0;
}

// The position comes as two unsigned 16-bit halves: x -5 is x 65531.
LRESULT popupAt(HWND main, WPARAM request, LPARAM at) {
  const PopupRequest* r = ui::paramPointer<const PopupRequest>(uint32_t(request));
  return r ? showPopup(main, *r, LOWORD(uint32_t(at)), HIWORD(uint32_t(at))) : 0;
}

void popup(Call& c, uint32_t message, LPARAM at) {
  HostServices* h = host(c);
  if (!h) return c.resultInt(0);
  // The request sits on this stack frame and is passed by pointer. That works because SendMessageW
  // returns only after the handler has finished; a posted message would outlive it.
  PopupRequest r{std::u16string(c.argString(0))};
  const Dialect& dialect = c.runtime().state<Dialect>();
  r.hexIds = dialect.hexItemIds;
  r.notifies = dialect.popupNotifies;
  // Both coordinates are read here, before the message goes out, so pen events that arrive while
  // it waits do not move the menu.
  const LastEvent& last = h->events().last();
  r.penX = last.penX.load();
  r.penY = last.penY.load();
  ui::PointerParam param(static_cast<const PopupRequest*>(&r));
  // This message carries the length of the item string in place of a position; popupAtPen ignores
  // it and takes the position from the request.
  if (message == builtins::HM_POPUP_AT_PEN) at = LPARAM(r.items.size());
  c.resultInt(int32_t(ui::SendMessageW(HWND(h->mainWindow()), message, param.wparam(), at)));
}

void popupatpen(Call& c) { popup(c, builtins::HM_POPUP_AT_PEN, 0); }
void popupat(Call& c) {
  // x goes into the low half and y into the high half: x 20, y 300 gives 300 * 65536 + 20 =
  // 19660820, which popupAt splits again.
  popup(c, builtins::HM_POPUP_AT, LPARAM(MAKELONG(WORD(c.argInt(1)), WORD(c.argInt(2)))));
}

// --- the menu bar ------------------------------------------------------------------------

void menuinsert(Call& c) {
  HostServices* h = host(c);
  // The menu is reached in steps, from main window to its menu bar to the submenu of
  // IDM_MENUBUTTON; a missing step leaves the handle 0. Arguments 1 to 4 are then position, flags,
  // id and text.
  HWND bar = h ? shell::menuBarOf(HWND(h->mainWindow())) : 0;
  HMENU menu = bar ? HMENU(ui::SendMessageW(bar, shell::SHCMBM_GETSUBMENU, 0, builtins::IDM_MENUBUTTON)) : 0;
  std::u16string text(c.argString(4));
  c.resultInt(ui::controls::InsertMenuW(menu, uint32_t(c.argInt(1)), uint32_t(c.argInt(2)), uint32_t(c.argInt(3)),
                                        text.c_str()));
}

void menudelete(Call& c) {
  HostServices* h = host(c);
  // The deletion itself is left to the window's handler: argument 2 travels as the first message
  // parameter and argument 1 as the second.
  c.resultInt(h ? int32_t(ui::SendMessageW(HWND(h->mainWindow()), builtins::HM_MENU_DELETE, WPARAM(c.argInt(2)),
                                           LPARAM(c.argInt(1))))
                : 0);
}

// The message is a template parameter, so each instance has the plain signature the builtin table
// stores. The result is 0 with or without a host.
template <uint32_t Message>
void menubar(Call& c) {
  if (HostServices* h = host(c)) ui::SendMessageW(HWND(h->mainWindow()), Message, 0, 0);
  c.resultInt(0);
}

// --- input panel, keyboard, keys -----------------------------------------------------------

bool readPanel(shell::SIPINFO& info) {
  // The structure's size has to be set before the call, which uses it to recognise the structure.
  info.cbSize = sizeof(shell::SIPINFO);
  return shell::SHSipInfo(shell::SPI_GETSIPINFO, 0, &info, 0);
}

void sipflags(Call& c) {
  shell::SIPINFO info;
  // -1 marks a failed read, which keeps it apart from a valid flags value of 0.
  c.resultInt(readPanel(info) ? int32_t(info.fdwFlags) : -1);
}

void sipshow(Call& c) {
  shell::SIPINFO info;
  // The current state is read first and only the SIPF_ON bit changed, so the write hands back the
  // other settings as they were.
  if (!readPanel(info)) return c.resultInt(0);
  if (c.argInt(0) != 0) info.fdwFlags |= shell::SIPF_ON;
  else info.fdwFlags &= ~shell::SIPF_ON;
  c.resultInt(shell::SHSipInfo(shell::SPI_SETSIPINFO, 0, &info, 0));
}

void hwkeyboard(Call& c) { c.resultInt(ui::EnableHardwareKeyboard(c.argInt(0))); }

void keyevent(Call& c) {
  // Only the low byte of the first two arguments is used: 0x0141 becomes 0x41. No result is set
  // here.
  ui::keybd_event(platform::BYTE(c.argChar(0) & 0xFF), platform::BYTE(c.argChar(1) & 0xFF), uint32_t(c.argInt(2)),
                  uint32_t(c.argInt(3)));
}

}  // namespace

void addMenuBuiltins(builtins::BuiltinTable& table) {
  using builtins::Slot;
  static constexpr struct {
    Slot slot;
    builtins::BuiltinFn fn;
  } kBuiltins[] = {
      {Slot::popupatpen, popupatpen},
      {Slot::popupat, popupat},
      {Slot::popupat2, popupat},
      {Slot::menuinsert, menuinsert},
      {Slot::menudelete, menudelete},
      {Slot::menubarshow, menubar<builtins::HM_MENUBAR_SHOW>},
      {Slot::menubarhide, menubar<builtins::HM_MENUBAR_HIDE>},
      {Slot::sipshow, sipshow},
      {Slot::sipflags, sipflags},
      {Slot::hwkeyboard, hwkeyboard},
      {Slot::keyevent, keyevent},
  };
  // Two slots, popupat and popupat2, share one function, so a change to it affects both.
  for (const auto& b : kBuiltins) table.set(b.slot, b.fn);
  table.hostHandlers().addWithWindow(builtins::HM_POPUP_AT_PEN, popupAtPen);
  table.hostHandlers().addWithWindow(builtins::HM_POPUP_AT, popupAt);
}

}  // namespace interaction
