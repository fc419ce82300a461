/*
 * Runs the LISTBOX window class: pen, key and scroll input and the LB_ messages act on a
 * ListBoxModel, and painting shows the model's state. listBoxProc finds the window's ListBox
 * record, made on WM_CREATE and erased on WM_NCDESTROY, and handles what needs the window itself;
 * the remaining LB_ messages go to listMessage, which knows only the model and reports whether a
 * repaint is due. listMessage, paintListRows and listRowHeight need no ListBox record. A
 * notification can make the parent destroy the list, so handlers send it as their last step.
 */
#include "platform/ui/controls/ListBox.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/ListBoxModel.h"

namespace platform::ui::controls {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128),
                   kHighlight = RGB(0, 0, 128);

struct ListBox {
  ListBoxModel model;
  HFONT font = 0;
  int itemHeight = 0;  // 0: the font's row height
  bool focused = false;
  // Set by a press on the rows, not on the scroll bar; the release notifies only while it is set.
  bool penDown = false;
};

PerWindow<ListBox>& lists() {
  static PerWindow<ListBox>* table = new PerWindow<ListBox>;
  return *table;
}

DWORD styleOf(HWND hwnd) { return DWORD(GetWindowLongW(hwnd, GWL_STYLE)); }

int rowHeight(HWND hwnd, const ListBox& l) { return l.itemHeight > 0 ? l.itemHeight : listRowHeight(hwnd, l.font); }

// Counts whole rows: a client 100 high with rows of 15 gives 6. At least 1, so that a page step
// still moves in a very low list.
int visibleRows(HWND hwnd, const ListBox& l) {
  RECT client;
  GetClientRect(hwnd, &client);
  return std::max(1, int(client.bottom) / rowHeight(hwnd, l));
}

void notify(HWND hwnd, WORD code) {
  if (styleOf(hwnd) & LBS_NOTIFY) notifyParent(hwnd, code);
}

// The row under a point of the client area; -1 below the last.
int rowAt(HWND hwnd, const ListBox& l, POINT p) {
  // With top 4 and rows of 15, y 32 gives 4 + 2 = 6. A point above the area gives the row before
  // top, so a drag upwards can scroll; plain division would round -5 / 15 to 0.
  int row = l.model.top() + (p.y < 0 ? -1 : p.y / rowHeight(hwnd, l));
  return l.model.valid(row) ? row : -1;
}

void scrollTo(HWND hwnd, ListBox& l, int top) {
  int before = l.model.top();
  if (l.model.setTop(top, visibleRows(hwnd, l)) != before) InvalidateRect(hwnd, nullptr, 1);
}

// A tap on the scroll bar beside the client area: the half above the middle of the
// bar pages up, the other pages down.
void scrollBarTap(HWND hwnd, ListBox& l, POINT p) {
  RECT client;
  GetClientRect(hwnd, &client);
  int page = visibleRows(hwnd, l);
  scrollTo(hwnd, l, l.model.top() + (p.y < client.bottom / 2 ? -page : page));
}

bool onScrollBar(HWND hwnd, POINT p) {
  RECT client;
  GetClientRect(hwnd, &client);
  return (styleOf(hwnd) & WS_VSCROLL) && p.x >= client.right;
}

// Leaves notifying to the caller: the pen path does it on release, the Space key at once. The
// repaint does not depend on choose's result, as the caret or the top row may have moved alone.
void select(HWND hwnd, ListBox& l, int index, bool shift, bool ctrl) {
  if (l.model.choose(index, shift, ctrl)) InvalidateRect(hwnd, nullptr, 1);
  l.model.show(index, visibleRows(hwnd, l));
  InvalidateRect(hwnd, nullptr, 1);
}

// Keys that move the caret: the new caret item, or -1 for a key that does not.
int keyTarget(HWND hwnd, const ListBox& l, WPARAM vk) {
  int caret = l.model.caret(), n = l.model.count(), page = visibleRows(hwnd, l);
  if (n == 0) return -1;
  switch (vk) {
    case VK_UP: return std::max(0, caret - 1);
    case VK_DOWN: return std::min(n - 1, caret + 1);
    case VK_PRIOR: return std::max(0, caret - page);
    // Without a caret (-1) the first page's last row is the target: 5 when 6 rows fit. Otherwise
    // caret 3 with 8 items gives min(7, 9) = 7.
    case VK_NEXT: return std::min(n - 1, caret < 0 ? page - 1 : caret + page);
    case VK_HOME: return 0;
    case VK_END: return n - 1;
    default: return -1;
  }
}

void onKey(HWND hwnd, ListBox& l, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  ListBoxModel& m = l.model;
  if (vk == VK_SPACE && m.selection() == ListBoxModel::Selection::multiple && m.valid(m.caret())) {
    select(hwnd, l, m.caret(), false, false);
    notify(hwnd, LBN_SELCHANGE);
    return;
  }
  int target = keyTarget(hwnd, l, vk);
  if (target < 0) return;
  // Here the keys move the caret without choosing an item, so no LBN_SELCHANGE is sent.
  if (m.selection() == ListBoxModel::Selection::multiple || (ctrl && m.multi())) {
    m.setCaret(target);
    m.show(target, visibleRows(hwnd, l));
    InvalidateRect(hwnd, nullptr, 1);
    return;
  }
  bool changed = m.choose(target, shift, false);
  m.show(target, visibleRows(hwnd, l));
  InvalidateRect(hwnd, nullptr, 1);
  if (changed) notify(hwnd, LBN_SELCHANGE);
}

// A typed character selects the next item that begins with it.
void onChar(HWND hwnd, ListBox& l, char16_t ch) {
  if (ch < u' ') return;
  int found = l.model.find(l.model.caret(), std::u16string_view(&ch, 1), false);
  if (found < 0) return;
  // The comma expression moves the caret and yields false: a list with multiple selection does not
  // choose the item and does not notify.
  bool changed = l.model.multi() ? (l.model.setCaret(found), false) : l.model.choose(found, false, false);
  l.model.show(found, visibleRows(hwnd, l));
  InvalidateRect(hwnd, nullptr, 1);
  if (changed) notify(hwnd, LBN_SELCHANGE);
}

void paint(HWND hwnd, ListBox& l) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH back = parentBrush(hwnd, dc, WM_CTLCOLORLISTBOX, HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
    gdi::FillRect(dc, &client, back);
    paintListRows(dc, l.model, client, rowHeight(hwnd, l), l.font, l.focused, IsWindowEnabled(hwnd));
  }
  EndPaint(hwnd, &ps);
  // The border and the bars lie outside the client area, which the dc from BeginPaint cannot
  // reach, so they are drawn separately.
  paintBorder(hwnd);
  paintScrollBars(hwnd, {l.model.top(), visibleRows(hwnd, l), std::max(1, l.model.count())}, {});
}

template <class T>
bool writeTo(LPARAM lParam, const T& value) {
  T* out = paramPointer<T>(uint32_t(lParam));
  if (out) *out = value;
  return out != nullptr;
}

LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    auto fresh = std::make_unique<ListBox>();
    // The model gets the style once, here, while LBS_NOTIFY and WS_VSCROLL are read from the
    // window at each use.
    fresh->model = ListBoxModel::fromStyle(styleOf(hwnd));
    lists().create(hwnd, std::move(fresh));
    return 0;
  }
  ListBox* l = lists().find(hwnd);
  if (!l) return DefWindowProcW(hwnd, msg, wParam, lParam);
  ListBoxModel& m = l->model;
  POINT p = pointOf(lParam);
  switch (msg) {
    case WM_NCDESTROY:
      lists().erase(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *l);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      l->font = HFONT(wParam);
      if (LOWORD(uint32_t(lParam))) InvalidateRect(hwnd, nullptr, 1);
      return 0;
    case WM_GETFONT:
      return LRESULT(l->font);
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, 1);
      return 0;
    case WM_GETDLGCODE:
      // Keeps the arrow keys from the dialog manager, which would otherwise move the focus with
      // them; Tab and Enter still go to the dialog.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      l->focused = msg == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, 1);
      notifyParent(hwnd, l->focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A double tap is a tap too (the first may have met other rows, the list may
      // have been refilled since), and then a double tap.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Taking the focus sends LBN_SETFOCUS, and the parent may destroy the list in answer; l
      // would then dangle.
      if (!IsWindow(hwnd)) return 0;
      if (onScrollBar(hwnd, p)) {
        scrollBarTap(hwnd, *l, p);
        return 0;
      }
      l->penDown = true;
      SetCapture(hwnd);
      int row = rowAt(hwnd, *l, p);
      if (row >= 0) select(hwnd, *l, row, wParam & MK_SHIFT, wParam & MK_CONTROL);
      if (msg == WM_LBUTTONDBLCLK) notify(hwnd, LBN_DBLCLK);
      return 0;
    }
    case WM_MOUSEMOVE:
      // A drag chooses the rows it meets, but not in a multiple list. The caret test skips moves
      // within one row; an extended list is treated as if Shift were held, to stretch the range.
      if (l->penDown && m.selection() != ListBoxModel::Selection::multiple) {
        int row = rowAt(hwnd, *l, p);
        if (row >= 0 && row != m.caret()) select(hwnd, *l, row, m.selection() == ListBoxModel::Selection::extended, false);
      }
      return 0;
    case WM_LBUTTONUP:
      if (!l->penDown) return 0;
      l->penDown = false;
      ReleaseCapture();
      // Sent even when the tap left the selection as it was, so a tap on the chosen item still
      // reaches the parent.
      if (m.count() > 0) notify(hwnd, LBN_SELCHANGE);
      return 0;
    case WM_CAPTURECHANGED:
      l->penDown = false;
      return 0;
    case WM_KEYDOWN:
      onKey(hwnd, *l, wParam);
      return 0;
    case WM_CHAR:
      onChar(hwnd, *l, char16_t(wParam));
      return 0;
    case WM_VSCROLL:
      switch (LOWORD(uint32_t(wParam))) {
        case SB_LINEUP: scrollTo(hwnd, *l, m.top() - 1); break;
        case SB_LINEDOWN: scrollTo(hwnd, *l, m.top() + 1); break;
        case SB_PAGEUP: scrollTo(hwnd, *l, m.top() - visibleRows(hwnd, *l)); break;
        case SB_PAGEDOWN: scrollTo(hwnd, *l, m.top() + visibleRows(hwnd, *l)); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: scrollTo(hwnd, *l, HIWORD(uint32_t(wParam))); break;
        case SB_TOP: scrollTo(hwnd, *l, 0); break;
        case SB_BOTTOM: scrollTo(hwnd, *l, m.count()); break;
      }
      return 0;
    case LB_SETTOPINDEX:
      if (!m.valid(int(wParam)) && !(wParam == 0 && m.count() == 0)) return LB_ERR;
      scrollTo(hwnd, *l, int(wParam));
      return LB_OKAY;
    case LB_GETITEMHEIGHT:
      return rowHeight(hwnd, *l);
    case LB_SETITEMHEIGHT:
      if (LOWORD(uint32_t(lParam)) == 0 || LOWORD(uint32_t(lParam)) > 255) return LB_ERR;
      l->itemHeight = LOWORD(uint32_t(lParam));
      InvalidateRect(hwnd, nullptr, 1);
      return LB_OKAY;
    case LB_GETITEMRECT: {
      int index = int(wParam);
      if (!m.valid(index) && !(index == 0 && m.count() == 0)) return LB_ERR;
      RECT client;
      GetClientRect(hwnd, &client);
      // Relative to the top row: item 7 with top 4 and rows of 15 spans y 45 to 60. Items scrolled
      // off above get a negative y.
      int h = rowHeight(hwnd, *l), y = (index - m.top()) * h;
      return writeTo(lParam, RECT{0, y, client.right, y + h}) ? 1 : LB_ERR;
    }
    case LB_ITEMFROMPOINT: {
      int row = m.top() + std::max(0, int(p.y)) / rowHeight(hwnd, *l);
      RECT client;
      GetClientRect(hwnd, &client);
      bool outside = !PtInRect(client, p) || !m.valid(row);
      // The nearest item is returned even for a point outside: 3 items, top 0, rows of 15 and y 80
      // give row 5, clamped to 2, with 1 in the high word.
      row = std::clamp(row, 0, std::max(0, m.count() - 1));
      return LRESULT(MAKELONG(WORD(row), WORD(outside ? 1 : 0)));
    }
    default: {
      bool changed = false;
      if (msg < LB_ADDSTRING || msg > LB_INITSTORAGE) return DefWindowProcW(hwnd, msg, wParam, lParam);
      LRESULT r = listMessage(m, msg, wParam, lParam, changed);
      if (changed) {
        if (msg == LB_SETCURSEL || msg == LB_SELECTSTRING || msg == LB_SETCARETINDEX) m.show(m.caret(), visibleRows(hwnd, *l));
        // Deleting items can leave the old top too far down; setting it again lets the model
        // correct it.
        m.setTop(m.top(), visibleRows(hwnd, *l));
        InvalidateRect(hwnd, nullptr, 1);
      }
      return r;
    }
  }
}

}  // namespace

int listRowHeight(HWND hwnd, HFONT font) { return textMetrics(hwnd, font).lineHeight + 2; }

void paintListRows(HDC dc, const ListBoxModel& m, const RECT& area, int rowHeight, HFONT font, bool focused,
                   bool enabled) {
  // Draws a last row that is only partly visible too: an area 100 high with rows of 15 gets seven,
  // one more than visibleRows counts.
  for (int i = m.top(), y = area.top; i < m.count() && y < area.bottom; ++i, y += rowHeight) {
    RECT row{area.left, y, area.right, y + rowHeight};
    bool selected = m.selected(i);
    if (selected) fillRect(dc, row, kHighlight);
    drawControlText(dc, font, *m.text(i), {row.left + 2, row.top, row.right - 2, row.bottom},
                    gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX,
                    !enabled ? kGrey : selected ? kWhite : kBlack);
    if (focused && i == m.caret()) focusFrame(dc, row);
  }
}

LRESULT listMessage(ListBoxModel& m, UINT msg, WPARAM wParam, LPARAM lParam, bool& changed) {
  int index = int(wParam);
  // Messages of the first switch report a change even when they fail, which costs listBoxProc no
  // more than a repaint; those of the second leave the model as it is.
  changed = true;
  switch (msg) {
    case LB_ADDSTRING: return m.add(paramText(uint32_t(lParam)));
    case LB_INSERTSTRING: return m.insert(index, paramText(uint32_t(lParam)));
    case LB_DELETESTRING: return m.remove(index);
    case LB_RESETCONTENT: m.clear(); return LB_OKAY;
    case LB_SETCURSEL: return m.setCurSel(index);
    case LB_SETSEL: return m.setSel(wParam != 0, int(lParam));
    case LB_SELITEMRANGE: return m.selRange(wParam != 0, LOWORD(uint32_t(lParam)), HIWORD(uint32_t(lParam)));
    case LB_SELITEMRANGEEX:
      // First up to last selects, the reverse order deselects: 2 and 5 select items 2 to 5, 5 and
      // 2 deselect them.
      return int(lParam) >= index ? m.selRange(true, index, int(lParam)) : m.selRange(false, int(lParam), index);
    case LB_SETCARETINDEX:
      if (!m.valid(index)) return LB_ERR;
      m.setCaret(index);
      return LB_OKAY;
    case LB_SETANCHORINDEX:
      if (!m.valid(index)) return LB_ERR;
      m.setAnchor(index);
      return LB_OKAY;
    case LB_SETITEMDATA: return m.setData(index, lParam) ? LB_OKAY : LB_ERR;
    case LB_SELECTSTRING: {
      int found = m.find(index, paramText(uint32_t(lParam)), false);
      if (found < 0) return LB_ERR;
      if (m.multi()) m.setCaret(found);
      else m.setCurSel(found);
      return found;
    }
  }
  changed = false;
  switch (msg) {
    case LB_GETCOUNT: return m.count();
    case LB_GETCURSEL: return m.curSel();
    case LB_GETSEL: return m.valid(index) ? (m.selected(index) ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: return m.selCount();
    case LB_GETSELITEMS: {
      if (!m.multi()) return LB_ERR;
      size_t room = 0;
      int* out = paramPointer<int>(uint32_t(lParam), &room);
      std::vector<int> items = m.selItems();
      // Bounded by the selection, the caller's count and the room behind the pointer: 5 selected,
      // 3 asked for and room for 10 give 3. A null pointer gives 0, so nothing is copied.
      size_t n = std::min({items.size(), size_t(wParam), out ? room : 0});
      std::copy_n(items.begin(), n, out);
      return LRESULT(n);
    }
    case LB_GETTEXTLEN: return m.valid(index) ? LRESULT(m.text(index)->size()) : LB_ERR;
    case LB_GETTEXT: {
      const std::u16string* text = m.text(index);
      if (!text) return LB_ERR;
      size_t room = 0;
      char16_t* out = paramPointer<char16_t>(uint32_t(lParam), &room);
      if (!out || room == 0) return LB_ERR;
      // One place stays free for the terminator: room for 10 takes 9 characters of a longer text.
      // The returned length leaves the terminator out.
      size_t n = std::min(text->size(), room - 1);
      std::copy_n(text->begin(), n, out);
      out[n] = 0;
      return LRESULT(n);
    }
    case LB_GETITEMDATA: return m.data(index);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: return m.find(index, paramText(uint32_t(lParam)), msg == LB_FINDSTRINGEXACT);
    case LB_GETTOPINDEX: return m.top();
    case LB_GETCARETINDEX: return m.caret();
    case LB_GETANCHORINDEX: return m.anchor();
    case LB_INITSTORAGE: return m.count() + LRESULT(wParam);
    case LB_GETHORIZONTALEXTENT: return 0;
    case LB_SETHORIZONTALEXTENT:
    case LB_SETCOLUMNWIDTH: return 0;
    case LB_SETTABSTOPS: return 1;
    default: return LB_ERR;  // LB_DIR, LB_SETCOUNT: not for this list
  }
}

void registerListBoxClass() {
  WNDCLASSW wc;
  // Without this style a second tap would arrive as another WM_LBUTTONDOWN and LBN_DBLCLK would
  // never be sent.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = listBoxProc;
  wc.lpszClassName = u"LISTBOX";
  registerSystemClass(wc);
}

}  // namespace platform::ui::controls
