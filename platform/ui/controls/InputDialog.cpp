/*
 * Shows a modal dialog with one edit box and returns the text from it. InputDialog disables the
 * owner's top window, creates the dialog and runs the modal loop; inputProc lays the dialog out
 * and, on OK or close, lets endWithText copy the text into the shared InputState. That state lives
 * on InputDialog's stack and the window procedure refers to it, so the dialog must be gone before
 * the function returns.
 */
#include "platform/ui/controls/InputDialog.h"

#include <algorithm>

#include "platform/ui/ControlConstants.h"
#include "platform/ui/Modal.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Dialog.h"

namespace platform::ui::controls {

namespace {

constexpr DWORD WS_EX_CAPTIONOKBTN = 0x80000000;
struct InputState {
  int editId;
  std::u16string prompt;
  RECT placement;
  std::u16string typed;
  bool ended = false;
};

// Reads the text while the edit box still exists, since the dialog is destroyed after the loop.
// The buffer holds 1023 characters and the terminator.
void endWithText(HWND dlg, InputState& s) {
  char16_t buffer[kInputDialogMaxText + 1] = {};
  GetWindowTextW(GetDlgItem(dlg, s.editId), buffer, int(kInputDialogMaxText + 1));
  s.typed = buffer;
  s.ended = true;
  PostMessageW(dlg, WM_NULL, 0, 0);  // wakes the modal loop
}

BOOL inputProc(InputState& s, HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      const RECT& p = s.placement;  // x, y, width, height
      int top = std::max<int>(p.top, workArea().top);
      MoveWindow(dlg, p.left, top, p.right, p.bottom, 1);
      RECT client;
      // Measured after the move, so the edit box fills the final size and not the template's.
      GetClientRect(dlg, &client);
      HWND edit = GetDlgItem(dlg, s.editId);
      MoveWindow(edit, 0, 0, client.right, client.bottom, 1);
      SetFocus(edit);
      SetWindowTextW(dlg, s.prompt.c_str());
      return 0;  // the focus is set
    }
    case WM_COMMAND:
      // An edit box with the id of OK (1) notifies with that id: only OK itself ends.
      if (LOWORD(uint32_t(wp)) != IDOK || (lp && HWND(lp) == GetDlgItem(dlg, s.editId))) return 0;
      [[fallthrough]];
    case WM_CLOSE:
      endWithText(dlg, s);
      return 1;
  }
  return 0;
}

}  // namespace

std::u16string InputDialog(HWND owner, std::u16string_view prompt, const RECT& placement, int editId) {
  registerControlClasses();
  DialogTemplate t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, WS_EX_CAPTIONOKBTN, 0, 0, 186, 58, u"", 8, u"MS Sans Serif");
  t.addItem(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 7, 172, 44, editId, kEditAtom, u"");
  InputState state{editId, std::u16string(prompt), placement, {}, false};

  HWND ownerTop = owner ? GetAncestor(owner, GA_ROOT) : 0;
  bool ownerWasEnabled = ownerTop && IsWindowEnabled(ownerTop);
  if (ownerWasEnabled) EnableWindow(ownerTop, 0);
  HWND dlg = CreateDialogIndirectParamW(
      0, t.bytes(), owner, [&state](HWND h, UINT m, WPARAM w, LPARAM l) { return inputProc(state, h, m, w, l); }, 0);
  std::u16string typed;
  if (dlg) {
    ShowWindow(dlg, SW_SHOW);
    ModalRequest request;
    request.kind = ModalKind::inputDialog;
    request.window = dlg;
    request.caption = state.prompt;
    ModalLoop loop;
    loop.done = [&] { return state.ended || !IsWindow(dlg); };
    loop.filter = [&](MSG& m) { return IsWindow(dlg) && IsDialogMessageW(dlg, &m); };
    loop.answer = [&] {
      ModalAnswer a;
      a.text = state.typed;
      return a;
    };
    // Cut here too, because an answer from a modal hook does not pass through endWithText's
    // buffer.
    typed = runModal(std::move(request), loop).text.substr(0, kInputDialogMaxText);
  }
  // The owner is enabled before the dialog goes, as a disabled window could not be activated in
  // its place.
  if (ownerWasEnabled) EnableWindow(ownerTop, 1);
  if (dlg && IsWindow(dlg)) DestroyWindow(dlg);
  if (ownerTop && IsWindow(ownerTop)) SetForegroundWindow(ownerTop);
  return typed;
}

}  // namespace platform::ui::controls
