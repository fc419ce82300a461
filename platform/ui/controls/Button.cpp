/*
 * Runs BUTTON windows: buttonProc turns pen, key and BM_ messages into changes of a ButtonModel,
 * and paint draws the result. The state of a window is made at WM_CREATE, kept in the table behind
 * buttons() and dropped at WM_NCDESTROY. A press sets penDown or spaceDown and the pushed look;
 * the matching release clears them and calls click, which updates the check and then tells the
 * parent. Losing the focus, or the capture during a pen press, ends the press without a click.
 * Sent messages can come back into buttonProc, so the press flags change before such calls.
 */
#include "platform/ui/controls/Button.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/ui/controls/ButtonModel.h"
#include "platform/ui/controls/ControlSupport.h"

namespace platform::ui::controls {

namespace {

constexpr int kBox = 13;  // check box square and radio circle
constexpr int kTextGap = 4;
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128),
                   kLightGrey = RGB(192, 192, 192);

struct Button {
  ButtonModel model;
  HFONT font = 0;
  bool penDown = false;  // the pen went down on the button and has not come up
  bool spaceDown = false;
  LRESULT image = 0;  // BM_SETIMAGE
};

// The table is allocated once and never deleted, so no destructor takes it away from windows that
// are still alive at exit.
PerWindow<Button>& buttons() {
  static PerWindow<Button>* table = new PerWindow<Button>;
  return *table;
}

bool inside(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  return PtInRect(client, pointOf(lParam));
}

// The automatic radio buttons of a radio button's group: its siblings from the
// nearest one at or before it with WS_GROUP up to the next with WS_GROUP.
std::vector<HWND> radioGroup(HWND button) {
  std::vector<HWND> siblings = childWindows(GetParent(button));
  auto at = std::find(siblings.begin(), siblings.end(), button);
  // A button that is not among its parent's children forms a group of its own.
  if (at == siblings.end()) return {button};
  auto start = at;
  while (start != siblings.begin() && !(GetWindowLongW(*start, GWL_STYLE) & WS_GROUP)) --start;
  std::vector<HWND> group;
  for (auto it = start; it != siblings.end(); ++it) {
    // The start itself usually carries WS_GROUP, so it must not end the walk. With siblings A
    // (WS_GROUP), B, C and D (WS_GROUP), a click on C walks back to A, collects from A, B and C,
    // and stops at D.
    if (it != start && (GetWindowLongW(*it, GWL_STYLE) & WS_GROUP)) break;
    if (className(*it) == u"BUTTON" && (GetWindowLongW(*it, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
      group.push_back(*it);
  }
  return group;
}

// What a click does: the automatic kinds change their check, then the parent hears
// of it (it may destroy the button meanwhile).
void click(HWND hwnd, Button& b) {
  // The siblings are cleared first, then this button is checked, and BN_CLICKED goes out last, so
  // the parent finds the group settled when it reads the checks. Nothing touches b after that
  // notification.
  LRESULT next = b.model.checkAfterClick();
  if (b.model.kind() == ButtonModel::Kind::autoRadio) {
    for (HWND other : radioGroup(hwnd))
      if (other != hwnd) SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  if (next != b.model.check()) SendMessageW(hwnd, BM_SETCHECK, WPARAM(next), 0);
  notifyParent(hwnd, BN_CLICKED);
}

bool notifies(const Button& b) { return (b.model.style() & BS_NOTIFY) != 0; }

// BS_CENTER is the BS_LEFT and BS_RIGHT bits together and BS_VCENTER is BS_TOP with BS_BOTTOM, so
// each serves as the mask for its pair. With neither horizontal bit set, a push button centres its
// text and the other kinds align it left.
UINT textFormat(DWORD style, bool push) {
  UINT format = gdi::DT_NOPREFIX | ((style & BS_MULTILINE) ? gdi::DT_WORDBREAK : gdi::DT_SINGLELINE);
  switch (style & BS_CENTER) {
    case BS_LEFT: format |= gdi::DT_LEFT; break;
    case BS_RIGHT: format |= gdi::DT_RIGHT; break;
    case BS_CENTER: format |= gdi::DT_CENTER; break;
    default: format |= push ? gdi::DT_CENTER : gdi::DT_LEFT; break;
  }
  switch (style & BS_VCENTER) {
    case BS_TOP: format |= gdi::DT_TOP; break;
    case BS_BOTTOM: format |= gdi::DT_BOTTOM; break;
    // DT_VCENTER works only with DT_SINGLELINE, so multiline text without a vertical style starts
    // at the top.
    default: format |= (style & BS_MULTILINE) ? 0 : gdi::DT_VCENTER; break;
  }
  return format;
}

void paintPush(HDC dc, const RECT& client, const Button& b, const std::u16string& text, bool enabled) {
  const ButtonModel& m = b.model;
  // A push-like check box or radio button stays down for as long as it is checked, not just while
  // it is pressed.
  bool pushed = m.pushed() || (m.check() == BST_CHECKED && (m.style() & BS_PUSHLIKE));
  fillRect(dc, client, pushed ? kBlack : kWhite);
  frameRect(dc, client, kBlack, m.kind() == ButtonModel::Kind::defaultPush ? 2 : 1);
  RECT label{client.left + 3, client.top + 1, client.right - 3, client.bottom - 1};
  // Disabled wins over pushed: the text is grey even on the black face.
  drawControlText(dc, b.font, text, label, textFormat(m.style(), true), !enabled ? kGrey : pushed ? kWhite : kBlack);
  if (m.focused() && !pushed) focusFrame(dc, {client.left + 3, client.top + 3, client.right - 3, client.bottom - 3});
}

void paintCheckMark(HDC dc, int x, int y, COLORREF color) {
  drawGlyph(dc, x + 2, y + 3, {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."}, color);
}

void paintMark(HDC dc, const RECT& box, const ButtonModel& m, bool enabled) {
  COLORREF ink = enabled ? kBlack : kGrey;
  int x = box.left, y = box.top;
  if (m.isRadio()) {
    drawGlyph(dc, x, y,
              {"....#####....", "..##.....##..", ".#.........#.", ".#.........#.", "#...........#", "#...........#",
               "#...........#", "#...........#", "#...........#", ".#.........#.", ".#.........#.", "..##.....##..",
               "....#####...."},
              ink);
    // The dot is 5 pixels wide in a circle of 13, so an offset of (13 - 5) / 2 = 4 centres it.
    if (m.check() == BST_CHECKED)
      drawGlyph(dc, x + 4, y + 4, {".###.", "#####", "#####", "#####", ".###."}, ink);
    return;
  }
  fillRect(dc, box, m.pushed() || m.check() == BST_INDETERMINATE ? kLightGrey : kWhite);
  frameRect(dc, box, ink);
  if (m.check() == BST_CHECKED) paintCheckMark(dc, x, y, ink);
  // The indeterminate state shows a grey tick on the light grey fill, which tells it from a box
  // that is merely pressed.
  if (m.check() == BST_INDETERMINATE) paintCheckMark(dc, x, y, kGrey);
}

void paintCheckOrRadio(HDC dc, const RECT& client, const Button& b, const std::u16string& text, bool enabled) {
  const ButtonModel& m = b.model;
  bool leftText = m.style() & BS_LEFTTEXT;
  // Centres the box in the height: a client area 21 high gives (21 - 13) / 2 = 4.
  int top = (client.top + client.bottom - kBox) / 2;
  int boxLeft = leftText ? client.right - kBox : client.left;
  RECT box{boxLeft, top, boxLeft + kBox, top + kBox};
  paintMark(dc, box, m, enabled);
  RECT label = leftText ? RECT{client.left, client.top, box.left - kTextGap, client.bottom}
                        : RECT{box.right + kTextGap, client.top, client.right, client.bottom};
  drawControlText(dc, b.font, text, label, textFormat(m.style(), false), enabled ? kBlack : kGrey);
  if (m.focused() && !text.empty()) {
    RECT measured = label;
    HGDIOBJ old = gdi::SelectObject(dc, controlFont(b.font));
    // DT_CALCRECT measures without drawing. It uses the font selected in the DC, so the control's
    // font goes in first and the old one is put back afterwards.
    gdi::DrawTextW(dc, text.c_str(), int(text.size()), &measured, textFormat(m.style(), false) | gdi::DT_CALCRECT);
    gdi::SelectObject(dc, old);
    int h = measured.bottom - measured.top, w = std::min(measured.right - measured.left, label.right - label.left);
    // Assumes the text was centred vertically: a label from 0 to 20 with text 12 high gives y = 4,
    // and the frame then runs from 3 to 17.
    int y = (label.top + label.bottom - h) / 2;
    focusFrame(dc, {label.left - 1, y - 1, label.left + w + 1, y + h + 1});
  }
}

void paintGroupBox(HDC dc, const RECT& client, const Button& b, const std::u16string& text, bool enabled) {
  TextMetrics tm = textMetrics(0, b.font);
  // The top edge of the frame runs through the middle of the title line: with a line height of 12
  // it lies 6 pixels down. The title is painted afterwards on a white patch that interrupts the
  // edge.
  int half = tm.lineHeight / 2;
  frameRect(dc, {client.left, client.top + half, client.right, client.bottom}, kBlack);
  if (text.empty()) return;
  int w = tm.width(text);
  // The patch is the text width plus 4, which leaves 2 pixels on either side of the title, and it
  // stops 2 pixels short of the right edge when the title is too long.
  RECT label{client.left + 6, client.top, std::min<int>(client.right - 2, client.left + 10 + w), client.top + tm.lineHeight};
  fillRect(dc, label, kWhite);
  drawControlText(dc, b.font, text, {label.left + 2, label.top, label.right, label.bottom},
                  gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX, enabled ? kBlack : kGrey);
}

void paint(HWND hwnd, Button& b) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    bool push = b.model.isPush() || (b.model.style() & BS_PUSHLIKE);
    HBRUSH back = parentBrush(hwnd, dc, push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC,
                              HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
    // The inside of a group box is left alone, since filling it would wipe out the controls that
    // stand within the frame.
    if (b.model.kind() != ButtonModel::Kind::groupBox) gdi::FillRect(dc, &client, back);
    std::u16string text = windowText(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    if (b.model.kind() == ButtonModel::Kind::groupBox) paintGroupBox(dc, client, b, text, enabled);
    else if (push) paintPush(dc, client, b, text, enabled);
    else paintCheckOrRadio(dc, client, b, text, enabled);
  }
  EndPaint(hwnd, &ps);
}

// Goes through BM_SETSTATE rather than straight to the model; that handler repaints only when the
// look really changes.
void setPushed(HWND hwnd, bool on) { SendMessageW(hwnd, BM_SETSTATE, on ? 1 : 0, 0); }

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    buttons().create(hwnd, std::make_unique<Button>(Button{ButtonModel(DWORD(GetWindowLongW(hwnd, GWL_STYLE)))}));
    return 0;
  }
  Button* b = buttons().find(hwnd);
  // Messages that arrive before WM_CREATE or after WM_NCDESTROY find no state and get the default
  // handling.
  if (!b) return DefWindowProcW(hwnd, msg, wParam, lParam);
  ButtonModel& m = b->model;
  // The style can also be changed directly with SetWindowLongW, so the model is brought up to date
  // before a message is handled.
  if (DWORD style = DWORD(GetWindowLongW(hwnd, GWL_STYLE)); style != m.style()) m.setStyle(style);
  switch (msg) {
    case WM_NCDESTROY:
      buttons().erase(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *b);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT:
    case WM_ENABLE: {
      // The default handling comes first so that the repaint sees the new text or enabled state.
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, 0);
      return msg == WM_SETTEXT ? r : 0;
    }
    case WM_SETFONT:
      b->font = HFONT(wParam);
      if (LOWORD(uint32_t(lParam))) InvalidateRect(hwnd, nullptr, 0);
      return 0;
    case WM_GETFONT:
      return LRESULT(b->font);
    case WM_GETDLGCODE:
      return m.dialogCode();
    case WM_SETFOCUS:
      m.setFocused(true);
      InvalidateRect(hwnd, nullptr, 0);
      if (notifies(*b)) notifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      m.setFocused(false);
      InvalidateRect(hwnd, nullptr, 0);
      if (b->spaceDown || b->penDown) {
        // The flags are cleared before the capture is released, so WM_CAPTURECHANGED finds no
        // press left to cancel.
        b->spaceDown = b->penDown = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        setPushed(hwnd, false);
      }
      if (notifies(*b)) notifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDBLCLK:
      // Kinds that do not report a double click fall through and take it as another press, so two
      // quick taps on a plain push button click it twice.
      if (m.isRadio() || m.kind() == ButtonModel::Kind::ownerDraw || notifies(*b)) {
        notifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (!m.takesInput()) return 0;
      b->penDown = true;
      // With the capture, the moves and the release still come here after the pen slides off the
      // button.
      SetCapture(hwnd);
      if (GetFocus() != hwnd) SetFocus(hwnd);
      setPushed(hwnd, true);
      return 0;
    case WM_MOUSEMOVE:
      if (b->penDown) {
        bool in = inside(hwnd, lParam);
        // Sliding off the button raises it and sliding back lowers it again; BM_SETSTATE is sent
        // only when the pen crosses the edge.
        if (in != m.pushed()) setPushed(hwnd, in);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!b->penDown) return 0;
      b->penDown = false;
      // Read before setPushed clears the look. The pen must come up inside the button for the
      // press to count as a click.
      bool wasPushed = m.pushed() && inside(hwnd, lParam);
      if (m.pushed()) setPushed(hwnd, false);
      ReleaseCapture();
      // The messages sent above may have destroyed the button, and b with it, hence the test
      // before b is used.
      if (wasPushed && IsWindow(hwnd)) click(hwnd, *b);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (b->penDown) {
        b->penDown = false;
        setPushed(hwnd, false);
      }
      return 0;
    case WM_KEYDOWN:
      // Key repeat sends further WM_KEYDOWN messages while the bar is held; spaceDown lets only
      // the first one through.
      if (wParam == VK_SPACE && m.takesInput() && !b->spaceDown) {
        b->spaceDown = true;
        setPushed(hwnd, true);
      }
      return 0;
    case WM_KEYUP:
      // A release counts only if the press was seen here, so a space bar pressed in another
      // control does not click this one.
      if (wParam == VK_SPACE && b->spaceDown) {
        b->spaceDown = false;
        setPushed(hwnd, false);
        click(hwnd, *b);
      }
      return 0;
    case BM_GETCHECK:
      return m.check();
    case BM_SETCHECK:
      if (m.setCheck(wParam)) InvalidateRect(hwnd, nullptr, 0);
      return 0;
    case BM_GETSTATE:
      return m.state();
    case BM_SETSTATE:
      if (m.setPushed(wParam != 0)) InvalidateRect(hwnd, nullptr, 0);
      return 0;
    case BM_SETSTYLE: {
      // Only the low 16 bits, which hold the BS_ styles, are replaced; the WS_ bits above them
      // stay. A style of 0x50010000 with wParam 9 becomes 0x50010009.
      DWORD style = (DWORD(GetWindowLongW(hwnd, GWL_STYLE)) & 0xFFFF0000u) | (DWORD(wParam) & 0xFFFFu);
      SetWindowLongW(hwnd, GWL_STYLE, LONG(style));
      m.setStyle(style);
      if (LOWORD(uint32_t(lParam))) InvalidateRect(hwnd, nullptr, 0);
      return 0;
    }
    case BM_CLICK:
      // As a tap would: the pen down and up on the button.
      if (!IsWindowEnabled(hwnd) || !m.takesInput()) return 0;
      // The zero lParam is the point (0, 0), which lies inside a client area that is not empty, so
      // the release counts as a click. As with a real tap, the button takes the focus.
      SendMessageW(hwnd, WM_LBUTTONDOWN, 0, 0);
      SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_SETIMAGE: {
      LRESULT old = b->image;
      b->image = lParam;
      InvalidateRect(hwnd, nullptr, 0);
      return old;
    }
    case BM_GETIMAGE:
      return b->image;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void registerButtonClass() {
  WNDCLASSW wc;
  // Without CS_DBLCLKS the window would get a second WM_LBUTTONDOWN in place of WM_LBUTTONDBLCLK.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = buttonProc;
  wc.lpszClassName = u"BUTTON";
  registerSystemClass(wc);
}

}  // namespace platform::ui::controls
