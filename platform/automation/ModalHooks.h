// The seam between the modal UI (message box, input dialog, Open/Save As dialogs,
// pop-up menus) and the automation. Header-only on purpose: the modal UI calls it
// without linking the automation library, and nothing happens while no hooks are
// installed.
//
// A modal UI does this, on its own thread:
//   1. create its window, then call `opened` with a request whose `finish` ends the
//      modal loop with an answer; `finish` may be called from any thread, at most
//      once, also after the loop ended (then it must do nothing);
//   2. if `opened` gave an answer, end at once with it; otherwise run the loop
//      (keeping the thread's messages flowing) until the user or `finish` ends it;
//   3. call `closed` with the ticket and the answer that ended it, however it ended.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DeviceTypes.h"
#include "platform/ui/ControlConstants.h"

namespace platform::automation {

// Message box answers (the device's button ids).
using ui::IDABORT;
using ui::IDCANCEL;
using ui::IDIGNORE;
using ui::IDNO;
using ui::IDOK;
using ui::IDRETRY;
using ui::IDYES;

enum class ModalKind { messageBox, inputDialog, fileOpen, fileSave, popupMenu };

struct MenuChoice {
  std::u16string text;  // as shown, '&' included; empty for a separator
  UINT id = 0;
};

struct ModalAnswer {
  int button = 0;        // message box: IDOK...; pop-up menu: the chosen id, 0 for none
  std::u16string text;   // input dialog text; file dialog device path
  bool cancelled = false;  // file dialog cancelled
};

struct ModalRequest {
  ModalKind kind = ModalKind::messageBox;
  HWND window = 0;            // the modal window, 0 if it has none
  std::u16string caption;     // message box caption, input prompt, dialog title
  std::u16string text;        // message box text; file dialogs: initial path
  UINT style = 0;             // message boxes: the MB_ style
  std::vector<MenuChoice> items;  // pop-up menus: the items in order
  std::function<void(const ModalAnswer&)> finish;
};

struct ModalTicket {
  int id = 0;
  std::optional<ModalAnswer> answer;  // answer now, without running the loop
};

class ModalHooks {
 public:
  virtual ~ModalHooks() = default;
  virtual ModalTicket opened(ModalRequest request) = 0;
  virtual void closed(int ticket, const ModalAnswer& answer) = 0;
};

namespace detail {
inline std::atomic<ModalHooks*> installedModalHooks{nullptr};
}

// The process's hooks, or null. Installed once at start-up (and by tests).
inline ModalHooks* modalHooks() { return detail::installedModalHooks.load(); }
inline void setModalHooks(ModalHooks* hooks) { detail::installedModalHooks.store(hooks); }

// The protocol above for a modal UI in one call: `loop` runs the modal loop and
// gives the answer that ended it. Without hooks it is just the loop.
template <class Loop>
ModalAnswer runModalWithHooks(ModalRequest request, Loop&& loop) {
  ModalHooks* hooks = modalHooks();
  if (!hooks) return loop();
  ModalTicket ticket = hooks->opened(std::move(request));
  ModalAnswer answer = ticket.answer ? *ticket.answer : loop();
  hooks->closed(ticket.id, answer);
  return answer;
}

// The buttons of a message box style, in the order the box shows them; an unknown
// style has MB_OK's.
inline std::vector<int> messageBoxButtons(UINT mbStyle) {
  switch (mbStyle & ui::MB_TYPEMASK) {
    case ui::MB_OKCANCEL: return {IDOK, IDCANCEL};
    case ui::MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case ui::MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case ui::MB_YESNO: return {IDYES, IDNO};
    case ui::MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

// The first button of a message box style (its default answer).
inline int firstButton(UINT mbStyle) { return messageBoxButtons(mbStyle).front(); }

// Whether a message box of that style has the button.
inline bool hasButton(UINT mbStyle, int button) {
  std::vector<int> buttons = messageBoxButtons(mbStyle);
  return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

}  // namespace platform::automation
