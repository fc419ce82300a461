/*
 * Writes dialog templates as bytes, reads them back, and runs the dialogs made from them. Creation
 * parses the template, makes the window, stores its DialogState under the new handle, adds the
 * controls and sends WM_INITDIALOG. From then on the window procedure offers each message to the
 * caller's DialogProc first and handles what that declines. A modal dialog loops until EndDialog
 * marks the state as ended or the window is gone; a modeless one returns at once and relies on its
 * owner's message loop calling IsDialogMessageW for Tab, Enter and Escape.
 */
#include "platform/ui/Modal.h"
#include "platform/ui/controls/Dialog.h"

#include <algorithm>
#include <optional>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/controls/ControlSupport.h"

namespace platform::ui::controls {

// --- writing templates ------------------------------------------------------------

void DialogTemplate::word(WORD w) {
  // Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12, which is how
  // Reader::word puts it together again.
  bytes_.push_back(BYTE(w));
  bytes_.push_back(BYTE(w >> 8));
}
void DialogTemplate::dword(DWORD d) {
  word(WORD(d));
  word(WORD(d >> 16));
}
void DialogTemplate::string(std::u16string_view s) {
  for (char16_t c : s) word(c);
  word(0);
}
void DialogTemplate::align() {
  while (bytes_.size() % 4) bytes_.push_back(0);
}

// The order of the fields is the format, and parse reads them in the same order. The font fields
// are present exactly when DS_SETFONT is in the stored style, so the bit has to be added before
// the style is written.
DialogTemplate::DialogTemplate(DWORD style, DWORD exStyle, int16_t x, int16_t y, int16_t cx, int16_t cy,
                               std::u16string_view title, WORD pointSize, std::u16string_view face) {
  if (pointSize) style |= DS_SETFONT;
  dword(style);
  dword(exStyle);
  word(0);  // item count, counted up by addItem
  for (int16_t v : {x, y, cx, cy}) word(WORD(v));
  word(0);  // no menu
  word(0);  // the standard dialog class
  string(title);
  if (style & DS_SETFONT) {
    word(pointSize);
    string(face);
  }
}

// Each item starts on a multiple of four bytes from the start of the template, and the reader
// skips the same padding.
void DialogTemplate::beginItem(DWORD style, DWORD exStyle, int16_t x, int16_t y, int16_t cx, int16_t cy, WORD id) {
  align();
  dword(style);
  dword(exStyle);
  for (int16_t v : {x, y, cx, cy}) word(WORD(v));
  word(id);
  // The item count sits at offset 8, after the two four-byte styles, and is raised in place, so
  // the header must have been written first.
  WORD count = WORD(bytes_[8] | (bytes_[9] << 8)) + 1;
  bytes_[8] = BYTE(count);
  bytes_[9] = BYTE(count >> 8);
}

void DialogTemplate::addItem(DWORD style, DWORD exStyle, int16_t x, int16_t y, int16_t cx, int16_t cy, WORD id,
                             WORD classAtom, std::u16string_view text) {
  beginItem(style, exStyle, x, y, cx, cy, id);
  // 0xFFFF says that a number follows instead of a class name; the other overload writes the name
  // itself.
  word(0xFFFF);
  word(classAtom);
  string(text);
  word(0);  // no creation data
}

void DialogTemplate::addItem(DWORD style, DWORD exStyle, int16_t x, int16_t y, int16_t cx, int16_t cy, WORD id,
                             std::u16string_view className, std::u16string_view text) {
  beginItem(style, exStyle, x, y, cx, cy, id);
  string(className);
  string(text);
  word(0);
}

void registerDialogClass();

// --- reading templates ----------------------------------------------------------------

namespace {

struct ItemTemplate {
  DWORD style = 0, exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  std::u16string className, text;
};

struct ParsedTemplate {
  DWORD style = 0, exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::u16string className, title;
  std::vector<ItemTemplate> items;
};

// Reads with bounds checks throughout: a template is outside input.
class Reader {
 public:
  // Holds a view, not a copy, so the bytes must outlive the reader.
  explicit Reader(std::span<const BYTE> b) : bytes_(b) {}
  bool ok() const { return ok_; }
  // A read past the end clears `ok_` for good and yields 0 without moving. Callers can thus read a
  // whole run of fields and check ok() once at the end.
  WORD word() {
    if (at_ + 2 > bytes_.size()) {
      ok_ = false;
      return 0;
    }
    WORD w = WORD(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return w;
  }
  DWORD dword() {
    DWORD lo = word();
    return lo | (DWORD(word()) << 16);
  }
  std::u16string string() {
    std::u16string s;
    // Testing `ok_` as well as the terminator keeps a string cut off by the end of the data from
    // being taken further.
    for (WORD c; ok_ && (c = word()) != 0;) s.push_back(char16_t(c));
    return s;
  }
  // A name or an ordinal (0xFFFF then a number); ordinals come back as "#n".
  std::u16string nameOrOrdinal() {
    WORD first = word();
    // The number is kept as one character, not as digits, so an ordinal is always two characters
    // long: '#' and a character whose code is the number. A first word of 0 gives an empty string.
    if (first == 0xFFFF) return u"#" + std::u16string(1, char16_t(word()));
    std::u16string s;
    for (WORD c = first; ok_ && c != 0; c = word()) s.push_back(char16_t(c));
    return s;
  }
  void skip(size_t n) {
    if (at_ + n > bytes_.size()) ok_ = false;
    // A skip that goes too far stops at the end, so later reads fail too instead of resuming
    // inside the data.
    at_ = std::min(at_ + n, bytes_.size());
  }
  // Works out the distance to the next multiple of four: at 10 it skips 2, at 12 the outer
  // remainder turns 4 into 0.
  void align() { skip((4 - at_ % 4) % 4); }

 private:
  std::span<const BYTE> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

// Turns the known ordinals into class names that CreateWindowExW can look up; other names pass
// through unchanged.
std::u16string classOfAtom(const std::u16string& name) {
  if (name.size() == 2 && name[0] == u'#') {
    switch (name[1]) {
      case kButtonAtom: return u"BUTTON";
      case kEditAtom: return u"EDIT";
      case kStaticAtom: return u"STATIC";
      case kListBoxAtom: return u"LISTBOX";
      case kScrollBarAtom: return u"SCROLLBAR";
      case kComboBoxAtom: return u"COMBOBOX";
    }
  }
  return name;
}

// Gives a complete template or none: one failed read anywhere rejects it all, so no dialog is
// built from half its items.
std::optional<ParsedTemplate> parse(std::span<const BYTE> bytes) {
  Reader r(bytes);
  ParsedTemplate t;
  t.style = r.dword();
  t.exStyle = r.dword();
  WORD count = r.word();
  t.x = int16_t(r.word()), t.y = int16_t(r.word()), t.cx = int16_t(r.word()), t.cy = int16_t(r.word());
  r.nameOrOrdinal();  // a menu: dialogs of this device have none
  t.className = r.nameOrOrdinal();
  t.title = r.string();
  if (t.style & DS_SETFONT) {
    r.word();
    r.string();  // the face: dialogs draw with the system font
  }
  // The count comes from the data and may promise more items than there are bytes; testing ok()
  // ends the loop at the first failed read.
  for (WORD i = 0; i < count && r.ok(); ++i) {
    r.align();
    ItemTemplate item;
    item.style = r.dword();
    item.exStyle = r.dword();
    item.x = int16_t(r.word()), item.y = int16_t(r.word()), item.cx = int16_t(r.word()), item.cy = int16_t(r.word());
    item.id = r.word();
    item.className = classOfAtom(r.nameOrOrdinal());
    item.text = r.nameOrOrdinal();
    if (!item.text.empty() && item.text[0] == u'#' && item.text.size() == 2) item.text.clear();  // an icon ordinal
    // An item ends with a length and that many bytes of creation data, which are passed over and
    // not given to the control.
    r.skip(r.word());
    t.items.push_back(std::move(item));
  }
  if (!r.ok()) return std::nullopt;
  return t;
}

// --- the dialog window -------------------------------------------------------------

struct DialogState {
  DialogProc proc;
  bool ended = false;
  int result = 0;
  // The button Enter stands for until DM_SETDEFID names another.
  WORD defaultId = IDOK;
  HWND focus = 0;  // the control that had the focus when the dialog lost it
};

// The table is created at first use and never freed, so it stays valid even while static objects
// are being destroyed at exit.
PerWindow<DialogState>& dialogs() {
  static PerWindow<DialogState>* table = new PerWindow<DialogState>;
  return *table;
}

// For these messages the dialog procedure's return value is itself the answer, such as a brush.
// For others it only says "handled", and the answer is read from DWL_MSGRESULT.
bool returnsDirectly(UINT msg) {
  return msg == WM_INITDIALOG || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC);
}

// The OK button wins when both styles are set, as the caption has room for one.
CaptionButton captionButtonOf(HWND hwnd) {
  if (DWORD(GetWindowLongW(hwnd, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN) return CaptionButton::ok;
  if (DWORD(GetWindowLongW(hwnd, GWL_STYLE)) & WS_SYSMENU) return CaptionButton::close;
  return CaptionButton::none;
}

LRESULT defaultDialog(HWND hwnd, DialogState& d, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      // Closing is turned into a Cancel command and destroys nothing here; the dialog procedure
      // decides what Cancel does.
      SendMessageW(hwnd, WM_COMMAND, IDCANCEL, LPARAM(GetDlgItem(hwnd, IDCANCEL)));
      return 0;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd, &client);
      if (wParam) gdi::FillRect(HDC(wParam), &client, HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc && ps.fErase) {
        RECT client;
        GetClientRect(hwnd, &client);
        gdi::FillRect(dc, &client, HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
      }
      EndPaint(hwnd, &ps);
      paintCaptionFrame(hwnd, windowText(hwnd), captionButtonOf(hwnd));
      return 0;
    }
    case WM_LBUTTONDOWN: {
      POINT p = pointOf(lParam);
      CaptionButton b = captionButtonOf(hwnd);
      if (b != CaptionButton::none && PtInRect(captionButtonRect(hwnd), p)) {
        if (b == CaptionButton::ok)
          SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
        else
          PostMessageW(hwnd, WM_CLOSE, 0, 0);
      }
      return 0;
    }
    // Losing activation notes the focused control and regaining it gives the focus back. The
    // IsChild test covers a control that was destroyed meanwhile; then the first tab stop gets the
    // focus, or the dialog itself when there is none.
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        d.focus = GetFocus();
      } else {
        HWND f = d.focus && IsChild(hwnd, d.focus) ? d.focus : GetNextDlgTabItem(hwnd, 0, 0);
        SetFocus(f ? f : hwnd);
      }
      return 0;
    case DM_GETDEFID:
      return LRESULT(MAKELONG(d.defaultId, DC_HASDEFID));
    case DM_SETDEFID:
      d.defaultId = WORD(wParam);
      return 1;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// Messages that arrive before createDialog has stored the state, or after it is erased, get the
// system's default handling.
LRESULT dialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DialogState* d = dialogs().find(hwnd);
  if (!d) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // The procedure hears of the destruction while its state still exists; only then is the state
  // erased, which makes every later lookup for this handle fail.
  if (msg == WM_NCDESTROY) {
    DialogProc proc = d->proc;
    if (proc) proc(hwnd, msg, wParam, lParam);
    dialogs().erase(hwnd);
    return 0;
  }
  DialogProc proc = d->proc;  // a copy: the procedure may end and destroy the dialog
  if (proc) {
    // Cleared first, so that a procedure which handles the message without setting a result
    // answers 0 and not what an earlier message left.
    SetWindowLongW(hwnd, DWL_MSGRESULT, 0);
    BOOL handled = proc(hwnd, msg, wParam, lParam);
    if (handled) return returnsDirectly(msg) ? LRESULT(handled) : GetWindowLongW(hwnd, DWL_MSGRESULT);
    if (msg == WM_INITDIALOG) return 1;
  }
  // The procedure may have destroyed the dialog, and the old pointer with it, so the state is
  // looked up again before use.
  d = dialogs().find(hwnd);
  if (!d) return 0;
  return defaultDialog(hwnd, *d, msg, wParam, lParam);
}


struct Units {
  int x = 6, y = 13;
};

// One horizontal dialog unit is a quarter of the system font's average character width, one
// vertical unit an eighth of its height. Without a DC or usable metrics the 6 by 13 cell is kept.
Units baseUnits() {
  Units u;
  HDC dc = gdi::GetDC(0);
  if (!dc) return u;
  HGDIOBJ old = gdi::SelectObject(dc, gdi::GetStockObject(gdi::SYSTEM_FONT));
  gdi::TEXTMETRICW tm;
  if (gdi::GetTextMetricsW(dc, &tm) && tm.tmAveCharWidth > 0 && tm.tmHeight > 0) u = {tm.tmAveCharWidth, tm.tmHeight};
  gdi::SelectObject(dc, old);
  gdi::ReleaseDC(0, dc);
  return u;
}

// Scales the edges, not the sizes, so that neighbours still touch after rounding down. With units
// 6 by 13, x = 1 and cx = 3 give 1 to 6, and an item at x = 4 starts at 6 as well; scaling the
// width alone would give 4 pixels and leave a gap.
RECT toPixels(Units u, int x, int y, int cx, int cy) {
  return {x * u.x / 4, y * u.y / 8, (x + cx) * u.x / 4, (y + cy) * u.y / 8};
}

// Makes the dialog and its controls and sends WM_INITDIALOG; 0 on failure.
HWND createDialog(HINSTANCE instance, std::span<const BYTE> bytes, HWND owner, DialogProc proc, LPARAM init) {
  registerDialogClass();
  std::optional<ParsedTemplate> t = parse(bytes);
  if (!t) return 0;
  Units u = baseUnits();
  RECT r = toPixels(u, t->x, t->y, t->cx, t->cy);
  // Visibility is held back so that nothing shows before the controls exist and WM_INITDIALOG has
  // run; the callers show the window afterwards.
  DWORD style = t->style & ~WS_VISIBLE & ~WS_CHILD;
  if (!(style & WS_POPUP)) style |= WS_POPUP;
  // The template's size is that of the client area, so the border and caption are added around it
  // to get the window's size.
  RECT inset{0, 0, 0, 0};
  if (style & (WS_BORDER | WS_DLGFRAME) || (t->style & DS_MODALFRAME)) inset = {1, 1, 1, 1};
  if ((style & WS_CAPTION) == WS_CAPTION) inset.top += GetSystemMetrics(SM_CYCAPTION);
  int w = (r.right - r.left) + inset.left + inset.right, h = (r.bottom - r.top) + inset.top + inset.bottom;
  int x = r.left, y = r.top;
  HWND ownerTop = owner ? GetAncestor(owner, GA_ROOT) : 0;
  if (t->style & DS_CENTER) {
    x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  } else if (ownerTop) {
    POINT origin{0, 0};
    ClientToScreen(ownerTop, &origin);
    x += origin.x, y += origin.y;
  }
  std::u16string cls = t->className.empty() ? u"Dialog" : t->className;
  auto state = std::make_unique<DialogState>();
  state->proc = std::move(proc);
  // The state must exist before the first message, so it is keyed by the handle that
  // creation gives and the procedure sees nothing until then but WM_CREATE and sizes.
  HWND hwnd = CreateWindowExW(t->exStyle | ((t->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0), cls.c_str(),
                              t->title.c_str(), style, x, y, w, h, ownerTop, 0, instance, init);
  if (!hwnd) return 0;
  dialogs().create(hwnd, std::move(state));
  for (const ItemTemplate& item : t->items) {
    RECT ir = toPixels(u, item.x, item.y, item.cx, item.cy);
    HWND c = CreateWindowExW(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD, ir.left,
                             ir.top, ir.right - ir.left, ir.bottom - ir.top, hwnd, HMENU(item.id), instance, 0);
    // One control that cannot be made, for instance of an unknown class, gives up the whole
    // dialog; destroying the window takes the controls already made with it.
    if (!c) {
      DestroyWindow(hwnd);
      return 0;
    }
  }
  HWND first = GetNextDlgTabItem(hwnd, 0, 0);
  if (SendMessageW(hwnd, WM_INITDIALOG, first, init) && IsWindow(hwnd)) {
    // Asked again rather than using `first`, because WM_INITDIALOG may have hidden, disabled or
    // added controls.
    HWND f = GetNextDlgTabItem(hwnd, 0, 0);
    if (f) SetFocus(f);
  }
  // The procedure may destroy the dialog while initialising it, and the caller then gets 0 as for
  // a failed creation.
  return IsWindow(hwnd) ? hwnd : 0;
}

}  // namespace

void registerDialogClass() {
  WNDCLASSW wc;
  wc.lpfnWndProc = dialogWindowProc;
  // Reserves the extra window bytes in which DWL_MSGRESULT is kept.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = u"Dialog";
  registerSystemClass(wc);
}

// Returns EndDialog's result, -1 when no dialog could be made, and 0 when the window was destroyed
// without EndDialog.
int DialogBoxIndirectParamW(HINSTANCE instance, std::span<const BYTE> bytes, HWND owner, DialogProc proc, LPARAM init) {
  HWND ownerTop = owner ? GetAncestor(owner, GA_ROOT) : 0;
  // An owner that was already disabled, say by another modal dialog, is left so at the end.
  bool ownerWasEnabled = ownerTop && IsWindowEnabled(ownerTop);
  if (ownerWasEnabled) EnableWindow(ownerTop, 0);
  HWND hwnd = createDialog(instance, bytes, owner, std::move(proc), init);
  int result = -1;
  if (hwnd) {
    DialogState* d = dialogs().find(hwnd);
    // EndDialog may have been called during WM_INITDIALOG; such a dialog is never shown.
    if (d && !d->ended) ShowWindow(hwnd, SW_SHOW);
    runModalLoop([&] { return !IsWindow(hwnd) || !(d = dialogs().find(hwnd)) || d->ended; },
                 [&](MSG& m) { return IsWindow(hwnd) && IsDialogMessageW(hwnd, &m); });
    d = dialogs().find(hwnd);
    result = d && d->ended ? d->result : 0;
  }
  // The owner is enabled before the dialog is destroyed, since a disabled window cannot take over
  // the activation.
  if (ownerWasEnabled) EnableWindow(ownerTop, 1);
  if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
  if (ownerTop && IsWindow(ownerTop)) SetForegroundWindow(ownerTop);
  return result;
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, std::span<const BYTE> bytes, HWND owner, DialogProc proc,
                                LPARAM init) {
  HWND hwnd = createDialog(instance, bytes, owner, std::move(proc), init);
  if (hwnd) {
    // A modeless dialog shows itself only when its template asks for it.
    std::optional<ParsedTemplate> t = parse(bytes);
    // The bytes are parsed again because createDialog removed WS_VISIBLE from the style it used
    // and does not report it.
    if (t && (t->style & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOW);
  }
  return hwnd;
}

// Marks the dialog and stores the result but destroys nothing, so the procedure that calls it can
// carry on; DialogBoxIndirectParamW destroys the window once its loop has ended.
BOOL EndDialog(HWND dialog, int result) {
  DialogState* d = dialogs().find(dialog);
  if (!d) return 0;
  d->ended = true;
  d->result = result;
  PostMessageW(dialog, WM_NULL, 0, 0);  // wakes the modal loop
  return 1;
}

// Goes round the visible, enabled tab stops in child order. With three stops, next from index 2 is
// 3 % 3 = 0 and previous from 0 is (0 + 3 - 1) % 3 = 2; adding the size first keeps the unsigned
// index from going below zero. A control that is no stop, or 0, gives the first or last one.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> children = childWindows(dialog);
  std::vector<HWND> stops;
  for (HWND c : children) {
    DWORD style = DWORD(GetWindowLongW(c, GWL_STYLE));
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) stops.push_back(c);
  }
  if (stops.empty()) return 0;
  auto it = std::find(stops.begin(), stops.end(), control);
  if (it == stops.end()) return previous ? stops.back() : stops.front();
  size_t i = size_t(it - stops.begin());
  return previous ? stops[(i + stops.size() - 1) % stops.size()] : stops[(i + 1) % stops.size()];
}

// Returning 1 means the message has been dealt with, dispatching included, so the caller must not
// dispatch it again; 0 leaves it to the caller.
BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
  if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return 0;
  if (msg->message != WM_KEYDOWN) {
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return 1;
  }
  // Asks the focused control which keys it wants for itself. A `break` below then sends the key on
  // as an ordinary message.
  LRESULT code = msg->hwnd != dialog ? SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, 0) : 0;
  switch (msg->wParam) {
    case VK_TAB:
      if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
      if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0)) {
        SetFocus(next);
        // Moving by Tab into an edit field selects all its text, so typing replaces it.
        if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
      }
      return 1;
    case VK_RETURN: {
      if (code & DLGC_WANTALLKEYS) break;
      // A push button with the focus answers Enter itself; otherwise the default one.
      WORD id = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
                    ? WORD(GetDlgCtrlID(msg->hwnd))
                    : LOWORD(uint32_t(SendMessageW(dialog, DM_GETDEFID, 0, 0)));
      // The high word of wParam is 0, which equals BN_CLICKED, so the procedure sees the same
      // command as from a tap on the button.
      SendMessageW(dialog, WM_COMMAND, id, LPARAM(GetDlgItem(dialog, id)));
      return 1;
    }
    // Unlike Tab and Enter, Escape is not offered to the control first.
    case VK_ESCAPE:
      SendMessageW(dialog, WM_COMMAND, IDCANCEL, LPARAM(GetDlgItem(dialog, IDCANCEL)));
      return 1;
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return 1;
}

BOOL SetDlgItemTextW(HWND dialog, int id, const char16_t* text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextW(c, text) : 0;
}

// A missing control also gives 0, which callers cannot tell from a control that answered 0.
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageW(c, msg, wParam, lParam) : 0;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  // Only windows with dialog state are accepted; for others the rectangle is left untouched.
  if (!rect || !dialogs().find(dialog)) return 0;
  *rect = toPixels(baseUnits(), rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  return 1;
}

// Width in the low word, height in the high one: 6 by 13 gives 0x000D0006.
LONG GetDialogBaseUnits() {
  Units u = baseUnits();
  return LONG(MAKELONG(WORD(u.x), WORD(u.y)));
}

}  // namespace platform::ui::controls
