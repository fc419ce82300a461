/*
 * Shows a message box and waits for its answer. MessageBoxW fills a Box, lays it out, creates the
 * window and its children and runs a modal loop until the Box has an answer or the window is gone.
 * Clicks reach boxProc as WM_COMMAND and keys reach boxKey; both record the answer through finish,
 * and MessageBoxW destroys the window afterwards. The style flags alone decide the buttons,
 * through messageBoxButtons. The Box stays in the per-window table until WM_NCDESTROY, so code
 * that may run later checks that the window still exists.
 */
#include "platform/ui/controls/MessageBox.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/MessageBoxConstants.h"
#include "platform/ui/Modal.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/StaticControl.h"

namespace platform::ui::controls {

namespace {

constexpr int kButtonWidth = 56, kButtonHeight = 22, kGap = 6, kMargin = 8, kIcon = 32;
constexpr int kCaptionPadding = 4;  // the caption text's distance from the bar's ends
constexpr int kTextId = 0xFFFF, kIconId = 0xFFFE;  // the children that are not buttons

struct Button {
  int id;
  const char16_t* label;
  RECT rect;
};

struct Box {
  std::u16string text, caption;
  UINT type = 0;
  std::vector<Button> buttons;
  RECT textRect;
  // An index into buttons, not an id; answer below is the id chosen, and 0 there means none yet.
  int defaultButton = 0;
  int answer = 0;
};

PerWindow<Box>& boxes() {
  static PerWindow<Box>* table = new PerWindow<Box>;
  return *table;
}

const char16_t* buttonLabel(int id) {
  switch (id) {
    case IDCANCEL: return u"Cancel";
    case IDABORT: return u"Abort";
    case IDRETRY: return u"Retry";
    case IDIGNORE: return u"Ignore";
    case IDYES: return u"Yes";
    case IDNO: return u"No";
    default: return u"OK";
  }
}

std::vector<Button> buttonsFor(UINT type) {
  std::vector<Button> out;
  for (int id : messageBoxButtons(type)) out.push_back({id, buttonLabel(id), {}});
  return out;
}

// The answer of Escape and of closing the box: Cancel where there is one, OK for a
// box with OK alone, else none.
int cancelAnswer(const Box& b) {
  for (const Button& btn : b.buttons)
    if (btn.id == IDCANCEL) return IDCANCEL;
  // A Yes and No box, for one, has no way to cancel: 0 is returned, finish ignores it and the box
  // stays open.
  return b.buttons.size() == 1 ? b.buttons[0].id : 0;
}

void finish(HWND hwnd, Box& b, int answer) {
  // The first answer stands; a later key or click does not replace it.
  if (answer == 0 || b.answer != 0) return;
  b.answer = answer;
}

bool hasIcon(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
    case MB_ICONQUESTION:
    case MB_ICONEXCLAMATION:
    case MB_ICONASTERISK: return true;
    default: return false;
  }
}

uint32_t iconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    default: return IDI_ASTERISK;
  }
}

// The box's own keys, wherever its focus is: Enter answers with the button that has
// the focus (the default one at first), Escape cancels, Tab moves the focus along
// the buttons.
bool boxKey(HWND hwnd, Box& b, const MSG& m) {
  if (m.message != WM_KEYDOWN || (m.hwnd != hwnd && !IsChild(hwnd, m.hwnd))) return false;
  HWND focus = GetFocus();
  // 0 is no button's id, so with the focus elsewhere Enter falls back to the default button and
  // Tab goes to it.
  int focused = IsChild(hwnd, focus) ? GetDlgCtrlID(focus) : 0;
  switch (m.wParam) {
    case VK_RETURN:
      finish(hwnd, b, hasButton(b.type, focused) ? focused : b.buttons[size_t(b.defaultButton)].id);
      return true;
    case VK_ESCAPE:
      finish(hwnd, b, cancelAnswer(b));
      return true;
    case VK_TAB: {
      size_t n = b.buttons.size(), at = 0;
      while (at < n && b.buttons[at].id != focused) ++at;
      // Adding n - 1 steps back by one without going below zero: with 3 buttons, Shift and Tab on
      // the first gives (0 + 2) % 3 = 2, the last.
      size_t next = at == n ? size_t(b.defaultButton) : (at + (GetKeyState(VK_SHIFT) < 0 ? n - 1 : 1)) % n;
      SetFocus(GetDlgItem(hwnd, b.buttons[next].id));
      return true;
    }
    default:
      return false;
  }
}

void paintBox(HWND hwnd, Box& b) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    gdi::FillRect(dc, &client, HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
  }
  EndPaint(hwnd, &ps);
  paintCaptionFrame(hwnd, b.caption, CaptionButton::none);
}

LRESULT boxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Box* b = boxes().find(hwnd);
  // Messages sent while the window is being created arrive before its Box is stored, so they get
  // default handling.
  if (!b) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      boxes().erase(hwnd);
      return 0;
    case WM_PAINT:
      paintBox(hwnd, *b);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, since paintBox fills the whole client area.
      return 1;
    case WM_COMMAND:
      if (HIWORD(uint32_t(wParam)) == BN_CLICKED && hasButton(b->type, LOWORD(uint32_t(wParam))))
        finish(hwnd, *b, LOWORD(uint32_t(wParam)));
      return 0;
    case WM_CLOSE:
      finish(hwnd, *b, cancelAnswer(*b));
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// The text, the icon and the buttons, as the layout placed them.
void makeChildren(HWND hwnd, Box& b) {
  // For a child window the menu argument carries the control id, by which GetDlgItem and
  // GetDlgCtrlID tell the buttons apart.
  auto child = [&](const char16_t* cls, const char16_t* text, DWORD style, const RECT& r, int id) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, hwnd, HMENU(id), 0, 0);
  };
  child(u"STATIC", b.text.c_str(), SS_LEFT | SS_NOPREFIX, b.textRect, kTextId);
  if (hasIcon(b.type)) {
    HWND icon = child(u"STATIC", u"", SS_ICON, {kMargin, kMargin, kMargin + kIcon, kMargin + kIcon}, kIconId);
    SendMessageW(icon, STM_SETICON, iconOf(b.type), 0);
  }
  for (size_t i = 0; i < b.buttons.size(); ++i) {
    DWORD kind = int(i) == b.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    child(u"BUTTON", b.buttons[i].label, WS_TABSTOP | kind, b.buttons[i].rect, b.buttons[i].id);
  }
}

// Lays the box out: the text wrapped to at most the screen's width less margins, the
// icon at its left, the buttons centred under it; wide enough for the whole caption
// where the screen allows.
void layout(Box& b, SIZE* client) {
  int screenW = GetSystemMetrics(SM_CXSCREEN);
  int iconSpace = hasIcon(b.type) ? kIcon + kMargin : 0;
  // On a screen 240 wide this leaves 204 pixels for the text, or 164 beside an icon.
  int maxText = screenW - 2 * kMargin - iconSpace - 2 * 10;
  RECT text{0, 0, maxText, 0};
  int captionWidth = 0;
  HDC dc = gdi::GetDC(0);
  if (dc) {
    HGDIOBJ old = gdi::SelectObject(dc, gdi::GetStockObject(gdi::SYSTEM_FONT));
    gdi::DrawTextW(dc, b.text.c_str(), int(b.text.size()), &text,
                   gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
    SIZE caption{};
    if (gdi::GetTextExtentPoint32W(dc, b.caption.c_str(), int(b.caption.size()), &caption))
      captionWidth = std::min<int>(caption.cx + 2 * kCaptionPadding, screenW - 2);
    gdi::SelectObject(dc, old);
    gdi::ReleaseDC(0, dc);
  } else {
    // Without a dc the size is estimated at 6 by 13 pixels a character: 100 characters in 204
    // pixels make 34 to a line, so 3 lines, 39 high.
    int chars = std::max(1, maxText / 6);
    int lines = 1 + int(b.text.size()) / chars;
    text = {0, 0, std::min<int>(maxText, int(b.text.size()) * 6), lines * 13};
  }
  int buttonsWidth = int(b.buttons.size()) * kButtonWidth + int(b.buttons.size() - 1) * kGap;
  // The widest part decides: two buttons take 2 * 56 + 6 = 118, so with a short text and caption
  // the client is 134 wide and the buttons start at 8 and 70.
  int width = std::max<int>(std::max<int>(iconSpace + (text.right - text.left), buttonsWidth) + 2 * kMargin, captionWidth);
  int top = kMargin + std::max<int>(text.bottom - text.top, iconSpace ? kIcon : 0) + kMargin;
  b.textRect = {kMargin + iconSpace, kMargin, kMargin + iconSpace + (text.right - text.left) + 1, kMargin + (text.bottom - text.top)};
  int x = (width - buttonsWidth) / 2;
  for (Button& btn : b.buttons) {
    btn.rect = {x, top, x + kButtonWidth, top + kButtonHeight};
    x += kButtonWidth + kGap;
  }
  *client = {width, top + kButtonHeight + kMargin};
}

}  // namespace

void registerMessageBoxClass() {
  WNDCLASSW wc;
  wc.lpfnWndProc = boxProc;
  wc.lpszClassName = u"MessageBox";
  registerSystemClass(wc);
}

int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, UINT type) {
  registerMessageBoxClass();
  auto box = std::make_unique<Box>();
  box->text = text ? text : u"";
  box->caption = caption ? caption : u"Error";
  box->type = type;
  box->buttons = buttonsFor(type);
  int def = int((type & MB_DEFMASK) >> 8);
  // The flag counts from 0, and a number past the last button falls back to the first: asking for
  // the third in a Yes and No box gives 0.
  box->defaultButton = def < int(box->buttons.size()) ? def : 0;
  SIZE client;
  layout(*box, &client);
  int w = client.cx + 2, h = client.cy + 2 + GetSystemMetrics(SM_CYCAPTION);
  RECT at = keepOnScreen((GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h);

  // The owner may be a child window; the one to disable is its top-level window.
  HWND top = owner ? GetAncestor(owner, GA_ROOT) : 0;
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, u"MessageBox", box->caption.c_str(), WS_POPUP | WS_CAPTION | WS_BORDER,
                              at.left, at.top, w, h, top, 0, 0, 0);
  if (!hwnd) return 0;
  Box* b = boxes().create(hwnd, std::move(box));
  // Remembered so that a window that was disabled before the box is not enabled after it.
  bool ownerWasEnabled = top && IsWindowEnabled(top);
  if (ownerWasEnabled) EnableWindow(top, 0);
  ShowWindow(hwnd, SW_SHOW);
  makeChildren(hwnd, *b);  // made in the shown box, so that they are painted with it
  SetFocus(GetDlgItem(hwnd, b->buttons[size_t(b->defaultButton)].id));

  ModalRequest request;
  request.kind = ModalKind::messageBox;
  request.window = hwnd;
  request.caption = b->caption;
  request.text = b->text;
  request.style = type;
  // Each callback tests IsWindow before it uses b, because the Box leaves the table when the
  // window is destroyed; in that case the result is 0.
  ModalAnswer answer = runModal(std::move(request), {[&] { return !IsWindow(hwnd) || b->answer != 0; },
                                                     [&](MSG& m) { return IsWindow(hwnd) && boxKey(hwnd, *b, m); }, [&] {
                                  ModalAnswer a;
                                  a.button = IsWindow(hwnd) ? b->answer : 0;
                                  return a;
                                }});
  // The owner is enabled before the box is destroyed, so that it can take the activation back; a
  // disabled window cannot.
  if (ownerWasEnabled) EnableWindow(top, 1);
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  if (top && IsWindow(top)) SetForegroundWindow(top);
  return answer.button;
}

// The order is that of the buttons from left to right and the one the default index counts in. An
// unknown type gets OK alone, so the list is never empty, which firstButton and the Tab arithmetic
// rely on.
std::vector<int> messageBoxButtons(UINT mbStyle) {
  switch (mbStyle & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int firstButton(UINT mbStyle) { return messageBoxButtons(mbStyle).front(); }

bool hasButton(UINT mbStyle, int button) {
  std::vector<int> buttons = messageBoxButtons(mbStyle);
  return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

}  // namespace platform::ui::controls
