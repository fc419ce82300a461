// Dialogs from templates in memory: the device's binary dialog template (a header,
// then one DWORD-aligned record per control), modal dialog boxes run on the calling
// thread, the dialog manager's keys (Tab, Enter, Escape) and the default dialog
// behaviour.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/DeviceTypes.h"
#include "platform/ui/UiTypes.h"

namespace platform::ui::controls {

// Answers TRUE when it handled the message (the result is then DWL_MSGRESULT, or the
// answer itself for WM_INITDIALOG and the WM_CTLCOLOR messages).
using DialogProc = std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>;

// Control classes by their template atoms.
inline constexpr WORD kButtonAtom = 0x0080;
inline constexpr WORD kEditAtom = 0x0081;
inline constexpr WORD kStaticAtom = 0x0082;
inline constexpr WORD kListBoxAtom = 0x0083;
inline constexpr WORD kScrollBarAtom = 0x0084;
inline constexpr WORD kComboBoxAtom = 0x0085;

// Writes a dialog template; positions and sizes are dialog units.
class DialogTemplate {
 public:
  DialogTemplate(DWORD style, DWORD exStyle, int16_t x, int16_t y, int16_t cx, int16_t cy, std::u16string_view title,
                 WORD pointSize = 0, std::u16string_view face = {});
  void addItem(DWORD style, DWORD exStyle, int16_t x, int16_t y, int16_t cx, int16_t cy, WORD id, WORD classAtom,
               std::u16string_view text);
  void addItem(DWORD style, DWORD exStyle, int16_t x, int16_t y, int16_t cx, int16_t cy, WORD id,
               std::u16string_view className, std::u16string_view text);
  std::span<const BYTE> bytes() const { return bytes_; }

 private:
  void word(WORD w);
  void dword(DWORD d);
  void string(std::u16string_view s);
  void align();
  void beginItem(DWORD style, DWORD exStyle, int16_t x, int16_t y, int16_t cx, int16_t cy, WORD id);
  std::vector<BYTE> bytes_;
};

// The standard dialog class ("Dialog"), registered on first use too.
void registerDialogClass();

// The result given to EndDialog, or -1 when the template is malformed or a control
// could not be made. The owner's top-level window is disabled meanwhile.
int DialogBoxIndirectParamW(HINSTANCE instance, std::span<const BYTE> dialogTemplate, HWND owner, DialogProc proc,
                            LPARAM initParam);
// A dialog without a loop of its own; 0 on failure.
HWND CreateDialogIndirectParamW(HINSTANCE instance, std::span<const BYTE> dialogTemplate, HWND owner, DialogProc proc,
                                LPARAM initParam);
BOOL EndDialog(HWND dialog, int result);
// The dialog manager's handling of keys for the dialog's controls; true when it took
// the message.
BOOL IsDialogMessageW(HWND dialog, MSG* msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
BOOL SetDlgItemTextW(HWND dialog, int id, const char16_t* text);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// Dialog units of a dialog into pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);
LONG GetDialogBaseUnits();  // x in the low word, y in the high word

}  // namespace platform::ui::controls
