// Modal loops and the seam through which something outside the window system (the
// automation) watches and answers them: message boxes, the input dialog, the Open
// and Save As dialogs, pop-up menus. Every modal UI runs through runModal on its own
// thread; its waits take the display's input like any other (see MessagePump.h).
//
// The seam's protocol, which runModal keeps:
//   1. `opened` gets a request whose `finish` ends the modal loop with an answer;
//      `finish` may be called from any thread, at most once, also after the loop
//      ended (then it does nothing);
//   2. an answer given by `opened` ends the modal UI at once; otherwise the loop runs
//      until the user or `finish` ends it;
//   3. `closed` gets the ticket and the answer that ended it, however it ended.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform::ui {

enum class ModalKind { messageBox, inputDialog, fileOpen, fileSave, popupMenu };

struct MenuChoice {
  std::u16string text;  // as shown, '&' included; empty for a separator
  UINT id = 0;
};

struct ModalAnswer {
  int button = 0;          // message box: IDOK...; pop-up menu: the chosen id, 0 for none
  std::u16string text;     // input dialog text; file dialog device path
  bool cancelled = false;  // file dialog cancelled
};

struct ModalRequest {
  ModalKind kind = ModalKind::messageBox;
  HWND window = 0;                // the modal window, 0 if it has none
  std::u16string caption;         // message box caption, input prompt, dialog title
  std::u16string text;            // message box text; file dialogs: initial path
  UINT style = 0;                 // message boxes: the MB_ style
  std::vector<MenuChoice> items;  // pop-up menus: the items in order
  std::function<void(const ModalAnswer&)> finish;  // set by runModal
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

// The process's hooks, or null. Installed once at start-up (and by tests).
ModalHooks* modalHooks();
void setModalHooks(ModalHooks* hooks);

// Dispatches the calling thread's messages until `done` says so; `filter` may take a
// message before it is dispatched (the dialog manager's keys). A quit message ends
// the loop early and is posted again for the outer loop.
void runModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& filter = {});

// A modal UI whose window is open: tells the hooks, runs the loop until `done` (the
// user ended it) or the hooks' answer, tells the hooks how it ended. Gives the
// hooks' answer, or `answer()` when the user ended it.
struct ModalLoop {
  std::function<bool()> done;
  std::function<bool(MSG&)> filter;
  std::function<ModalAnswer()> answer;
};
ModalAnswer runModal(ModalRequest request, const ModalLoop& loop);

}  // namespace platform::ui
