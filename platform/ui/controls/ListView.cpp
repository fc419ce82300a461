/*
 * Runs a list control whose items fill a column from top to bottom before the next one starts, and
 * which scrolls sideways by whole columns. The window procedure finds the state by window handle
 * and passes it to the handlers, which work out the geometry afresh through layoutOf() instead of
 * storing it. Taps, keys and state messages have the model plan a list of changes, and
 * applyChanges() offers each one to the parent before it takes effect. Notifications are sent
 * synchronously, so a parent can delete items or destroy the window in the middle of a handler;
 * after a send, check the window and look items up again before using them.
 */
#include "platform/ui/controls/ListView.h"

#include <algorithm>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/ListViewModel.h"

namespace platform::ui::controls {

namespace {

constexpr int kTextMargin = 2;  // between an item's label edge and its text
constexpr int kColumnGap = 6;   // space after the widest label of a fitted column
constexpr int kMinColumnWidth = 24;
constexpr COLORREF kWindowColor = RGB(255, 255, 255);
constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr COLORREF kHighlight = RGB(0, 0, 128);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kInactiveHighlight = RGB(192, 192, 192);  // LVS_SHOWSELALWAYS without focus

// The pen from its going down until it comes up.
struct Press {
  bool active = false;
  // -1 stands for a press on empty space. The value outlasts the release, because the second tap
  // of a double tap is compared with it.
  int item = -1;
  bool plain = false;      // no Ctrl or Shift: a tap that selects an item also activates it
  bool activated = false;  // this press activated already; a double tap adds no second one
};

struct ListView {
  ListViewModel model;
  HFONT font = 0;
  bool focused = false;
  // Counted in columns, not pixels: the first item shown is firstColumn times the rows of a
  // column.
  int firstColumn = 0;
  int columnWidth = 0;  // 0: fitted to the widest label
  Press press;
};

// Shared, so the state outlives a call in which the parent destroys the control from
// a notification; every send is followed by a check that the window still exists.
struct Slot {
  std::shared_ptr<ListView> view;
};

PerWindow<Slot>& lists() {
  // Allocated once and never freed, so no destructor runs at exit while a window might still look
  // itself up.
  static PerWindow<Slot>* table = new PerWindow<Slot>;
  return *table;
}

using Change = ListViewModel::Change;

// --- notifications -------------------------------------------------------------------

template <class Record>
LRESULT sendNotify(HWND hwnd, int code, Record& record, NMHDR& hdr) {
  // The header must be part of `record`; it is passed separately because the record types keep it
  // in different places. It is filled in before the send, and `param` has to live until
  // SendMessageW returns, since the parent reads the record through its value.
  hdr.hwndFrom = hwnd;
  hdr.idFrom = uint32_t(GetDlgCtrlID(hwnd));
  hdr.code = UINT(code);
  HWND parent = GetParent(hwnd);
  // Without a parent the answer is 0, which applyChanges() reads as consent.
  if (!parent) return 0;
  PointerParam param(&record);
  return SendMessageW(parent, WM_NOTIFY, WPARAM(hdr.idFrom), param.value());
}

LRESULT notifyPlain(HWND hwnd, int code) {
  NMHDR hdr;
  // A bare NMHDR is both the record and its own header.
  return sendNotify(hwnd, code, hdr, hdr);
}

LRESULT notifyItem(HWND hwnd, int code, int item, LPARAM lParam, const Change* change = nullptr) {
  NMLISTVIEW nm;
  nm.iItem = item;
  nm.lParam = lParam;
  if (change) {
    nm.uNewState = change->newState;
    nm.uOldState = change->oldState;
    nm.uChanged = LVIF_STATE;
  }
  return sendNotify(hwnd, code, nm, nm.hdr);
}

void notifyPen(HWND hwnd, ListView& v, int code, int item, POINT at) {
  NMITEMACTIVATE nm;
  nm.iItem = item;
  nm.ptAction = at;
  // Taps on empty space come here with item -1, and then the state and lParam fields are not
  // filled in.
  if (const auto* it = v.model.item(item)) {
    nm.uNewState = it->state;
    nm.lParam = it->lParam;
  }
  sendNotify(hwnd, code, nm, nm.hdr);
}

// --- layout --------------------------------------------------------------------------

// Measures the labels that changed (their widths also size the highlight) and gives
// the column width: the fixed one, or the widest label's.
int columnWidthOf(ListView& v, const TextMetrics& tm) {
  int widest = 0;
  for (int i = 0; i < v.model.count(); ++i) {
    ListViewModel::Item* it = v.model.item(i);
    // A negative width marks a label that still has to be measured, so only new or changed labels
    // cost a measurement. WM_SETFONT sets all of them back to -1.
    if (it->textWidth < 0) it->textWidth = tm.width(it->text);
    widest = std::max(widest, it->textWidth);
  }
  // Tested after the loop, because labelRect() needs the text widths even when the column width is
  // fixed.
  if (v.columnWidth > 0) return v.columnWidth;
  // A widest label of 50 gives 50 + 4 + 6 = 60; one of 10 gives 20, which is raised to the minimum
  // of 24.
  return std::max(kMinColumnWidth, widest + 2 * kTextMargin + kColumnGap);
}

ListLayout layoutOf(HWND hwnd, ListView& v, const TextMetrics& tm) {
  RECT client;
  GetClientRect(hwnd, &client);
  // A row is the font's line height plus 2 pixels. The only measurements kept between calls are
  // the label widths in the items, so a change of size, font or text needs no layout update, just
  // a repaint.
  return ListLayout::fit(v.model.count(), client.right, client.bottom, tm.lineHeight + 2, columnWidthOf(v, tm),
                         GetSystemMetrics(SM_CYHSCROLL), v.firstColumn);
}

ListLayout layoutOf(HWND hwnd, ListView& v) { return layoutOf(hwnd, v, textMetrics(hwnd, v.font)); }

// The highlighted part of an item: its label, not the whole column.
RECT labelRect(const ListLayout& l, ListView& v, int index) {
  RECT r = l.itemRect(index);
  // An item that hasn't been measured holds -1, so callers get the layout first, which measures
  // the labels. A label wider than its column is cut at the column's edge.
  int textWidth = std::max(0, v.model.item(index)->textWidth);
  r.right = std::min<LONG>(r.right, r.left + textWidth + 2 * kTextMargin);
  return r;
}

void invalidateItem(HWND hwnd, ListView& v, int index) {
  if (!v.model.valid(index)) return;
  // Takes the whole cell rather than the label, so the focus frame and the old highlight are
  // covered as well.
  RECT r = layoutOf(hwnd, v).itemRect(index);
  InvalidateRect(hwnd, &r, 1);
}

void scrollTo(HWND hwnd, ListView& v, int firstColumn) {
  ListLayout l = layoutOf(hwnd, v);
  // Callers may pass any column, even a negative one; the clamp here is what lets them add or
  // subtract a step without checking the ends.
  int first = std::clamp(firstColumn, 0, l.lastFirstColumn());
  if (first == v.firstColumn) return;
  v.firstColumn = first;
  InvalidateRect(hwnd, nullptr, 1);
}

void ensureVisible(HWND hwnd, ListView& v, int index) {
  // An index of -1, as after a tap on empty space, scrolls nothing.
  if (v.model.valid(index)) scrollTo(hwnd, v, layoutOf(hwnd, v).scrolledToShow(index));
}

// --- state changes -------------------------------------------------------------------

// Applies planned changes one by one, each offered to the parent first; false when the
// parent destroyed the control meanwhile.
bool applyChanges(HWND hwnd, ListView& v, const std::vector<Change>& changes) {
  for (const Change& c : changes) {
    const ListViewModel::Item* it = v.model.item(c.item);
    // The whole plan was made before the first notification. If the parent deleted the item or
    // changed its state while handling an earlier one, the planned old state no longer matches and
    // the change is dropped.
    if (!it || it->state != c.oldState) continue;
    // Copied now, because the parent may change the list during the send and leave `it` dangling.
    LPARAM lParam = it->lParam;
    bool vetoed = notifyItem(hwnd, LVN_ITEMCHANGING, c.item, lParam, &c) != 0;
    if (!IsWindow(hwnd)) return false;
    // A nonzero answer to LVN_ITEMCHANGING vetoes this one change, and the rest of the plan goes
    // on. LVN_ITEMCHANGED follows only when the model took the change.
    if (vetoed || !v.model.apply(c)) continue;
    // Comes before LVN_ITEMCHANGED, since the window may be gone after that send.
    invalidateItem(hwnd, v, c.item);
    notifyItem(hwnd, LVN_ITEMCHANGED, c.item, lParam, &c);
    if (!IsWindow(hwnd)) return false;
  }
  return true;
}

// --- painting ------------------------------------------------------------------------

// The scroll bar's parts: arrow boxes at both ends and the thumb between them.
struct BarParts {
  RECT bar, left, right, thumb;
};

BarParts barParts(const ListLayout& l) {
  // The bar lies directly under the item area, so l.height is its top edge. The arrow boxes are
  // squares of the bar's height, and shrink to half the width each when the control is too narrow
  // for both.
  int h = l.scrollBarHeight, top = l.height, w = l.width;
  BarParts p;
  p.bar = {0, top, w, top + h};
  p.left = {0, top, std::min(h, w / 2), top + h};
  p.right = {std::max(w - h, w / 2), top, w, top + h};
  int trackLeft = p.left.right, track = std::max(0, int(p.right.left) - trackLeft);
  int columns = std::max(1, l.columns());
  // The thumb takes the share of the track that the visible columns have of all columns, but at
  // least half the bar's height while the track has room. With w = 100 and h = 12 the track is 76
  // wide; 2 of 6 columns visible give 76 * 2 / 6 = 25.
  int thumbWidth = std::max(std::min(track, h / 2), track * std::min(l.pageColumns(), columns) / columns);
  // The thumb's free travel is divided in proportion to the first column. In the example above,
  // with firstColumn 2 and a last first column of 4, it starts at 12 + 51 * 2 / 4 = 37. When all
  // columns fit, it rests at the start of the track and nothing is divided.
  int thumbLeft = trackLeft + (columns > l.pageColumns() ? (track - thumbWidth) * l.firstColumn / l.lastFirstColumn() : 0);
  p.thumb = {thumbLeft, top, thumbLeft + thumbWidth, top + h};
  return p;
}

void paintScrollBar(HDC dc, const ListLayout& l) {
  if (l.scrollBarHeight == 0) return;
  BarParts p = barParts(l);
  fillRect(dc, p.bar, kInactiveHighlight);
  fillRect(dc, p.thumb, kWindowColor);
  // Arrow heads: columns of growing height toward the open side.
  int h = l.scrollBarHeight, size = std::max(1, h / 3);
  // For h = 12 the head has 4 columns, 1, 3, 5 and 7 pixels high. The left head is drawn rightward
  // from its tip and the right one leftward, which mirrors it.
  for (int i = 0; i < size; ++i) {
    int cy = l.height + h / 2;
    int lx = int(p.left.left + p.left.right) / 2 - size / 2 + i;
    int rx = int(p.right.left + p.right.right) / 2 + size / 2 - i;
    fillRect(dc, {lx, cy - i, lx + 1, cy + i + 1}, kTextColor);
    fillRect(dc, {rx, cy - i, rx + 1, cy + i + 1}, kTextColor);
  }
  fillRect(dc, {p.left.right - 1, p.bar.top, p.left.right, p.bar.bottom}, kTextColor);
  fillRect(dc, {p.right.left, p.bar.top, p.right.left + 1, p.bar.bottom}, kTextColor);
  fillRect(dc, {p.bar.left, p.bar.top, p.bar.right, p.bar.top + 1}, kTextColor);
}

void paint(HWND hwnd, ListView& v) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    fillRect(dc, client, kWindowColor);
    HGDIOBJ oldFont = gdi::SelectObject(dc, controlFont(v.font));
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    // Also measures the labels, which labelRect() relies on in the loop below.
    ListLayout l = layoutOf(hwnd, v);
    DWORD style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
    bool showSelection = v.focused || (style & LVS_SHOWSELALWAYS);
    int focus = v.model.focused();
    int first = l.firstColumn * l.rows();
    // The extra column covers one cut off at the right edge. With width 100, columns of 40, 5 rows
    // and first column 1, `last` is (1 + 2 + 1) * 5 = 20, so items 5 to 19 are drawn.
    int last = std::min(v.model.count(), (l.firstColumn + l.width / l.columnWidth + 1) * l.rows());
    for (int i = first; i < last; ++i) {
      const ListViewModel::Item& it = *v.model.item(i);
      RECT cell = l.itemRect(i), label = labelRect(l, v, i);
      bool selected = showSelection && (it.state & LVIS_SELECTED);
      // Without focus, a selection kept visible by LVS_SHOWSELALWAYS is grey with black text; with
      // focus it is blue with white text.
      if (selected) fillRect(dc, label, v.focused ? kHighlight : kInactiveHighlight);
      gdi::SetTextColor(dc, selected && v.focused ? kHighlightText : kTextColor);
      // The text is laid out in the whole cell, not the label, and ends in an ellipsis when a
      // fixed column is too narrow for it.
      RECT text{cell.left + kTextMargin, cell.top, cell.right - kTextMargin, cell.bottom};
      gdi::DrawTextW(dc, it.text.data(), int(it.text.size()), &text,
                     gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS);
      if (v.focused && i == focus) focusFrame(dc, label);
    }
    paintScrollBar(dc, l);
    // The font goes back before EndPaint, so the device context isn't handed back with the
    // control's font still selected.
    gdi::SelectObject(dc, oldFont);
  }
  EndPaint(hwnd, &ps);
  paintBorder(hwnd);
}

// --- pen and keys --------------------------------------------------------------------

bool keyHeld(WPARAM flags, WPARAM mk, int vk) { return (flags & mk) || GetKeyState(vk) < 0; }

void tapScrollBar(HWND hwnd, ListView& v, const ListLayout& l, int x) {
  BarParts p = barParts(l);
  // An arrow moves one column and the track beside the thumb one page. A tap on the thumb itself
  // leaves step at 0, and scrollTo() then does nothing.
  int step = 0;
  if (x < p.left.right) step = -1;
  else if (x >= p.right.left) step = 1;
  else if (x < p.thumb.left) step = -l.pageColumns();
  else if (x >= p.thumb.right) step = l.pageColumns();
  scrollTo(hwnd, v, v.firstColumn + step);
}

void onPress(HWND hwnd, ListView& v, bool doubleTap, WPARAM flags, POINT at) {
  // Taking the focus sends NM_SETFOCUS to the parent from inside this call, hence the window check
  // after it.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  // The last press must be saved before the reset: it tells whether the first tap of a double tap
  // has activated the item already.
  const Press previous = v.press;
  v.press = Press{};
  ListLayout l = layoutOf(hwnd, v);
  // The press stays inactive for the scroll bar, so the release that follows sends no NM_CLICK and
  // activates nothing.
  if (l.scrollBarHeight && at.y >= l.height) {
    tapScrollBar(hwnd, v, l, at.x);
    return;
  }
  int item = l.itemAt(at.x, at.y);
  // The second tap of a double tap on the item that the first one activated.
  bool previousActivated = previous.activated && previous.item == item;
  bool ctrl = keyHeld(flags, MK_CONTROL, VK_CONTROL), shift = keyHeld(flags, MK_SHIFT, VK_SHIFT);
  // Ctrl and Shift count only on an item of a multiple-selection list. Elsewhere the tap is
  // treated as plain, whatever keys are held.
  bool multi = !v.model.singleSelection() && item >= 0 && (ctrl || shift);
  // `activated` is set at once for a double tap, so its release ends in onRelease() without
  // another click. In full, the first release sends NM_CLICK and LVN_ITEMACTIVATE, the second
  // press on the same item only NM_DBLCLK, and the second release nothing.
  v.press = Press{true, item, !multi, doubleTap};
  // With the capture, the release arrives here even when the pen has left the control; otherwise
  // the press would stay active.
  SetCapture(hwnd);
  std::vector<Change> plan;
  if (multi && shift) plan = v.model.planRange(item);
  else if (multi) plan = v.model.planToggle(item);
  else plan = v.model.planSelectOnly(item);
  // A Shift tap keeps the anchor, so further Shift taps measure their range from the same item.
  if (item >= 0 && !(multi && shift)) v.model.setAnchor(item);
  if (!applyChanges(hwnd, v, plan)) return;
  ensureVisible(hwnd, v, item);
  if (!doubleTap) return;
  notifyPen(hwnd, v, NM_DBLCLK, item, at);
  if (IsWindow(hwnd) && item >= 0 && !previousActivated) notifyPen(hwnd, v, LVN_ITEMACTIVATE, item, at);
}

void onRelease(HWND hwnd, ListView& v, POINT at) {
  if (!v.press.active) return;
  // Cleared before ReleaseCapture(), which sends WM_CAPTURECHANGED back to this window while the
  // release is still being handled.
  v.press.active = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (v.press.activated) return;  // the end of a double tap
  int item = layoutOf(hwnd, v).itemAt(at.x, at.y);
  // Reports the item that was pressed, even if the pen was lifted over another one. press.item is
  // read again after this send: if the parent deleted items in its handler, forgetPressedItem()
  // has made it -1 and the activation is skipped.
  notifyPen(hwnd, v, NM_CLICK, v.press.item, at);
  // The device's list view activates on one tap: released on the item it selected.
  if (!IsWindow(hwnd) || !v.press.plain || item < 0 || item != v.press.item) return;
  if (v.model.state(item, LVIS_SELECTED) == 0) return;  // the parent vetoed the selection
  // Set before the send, so a second tap that is handled while the parent is still busy with the
  // activation already sees it.
  v.press.activated = true;
  notifyPen(hwnd, v, LVN_ITEMACTIVATE, item, at);
}

void activateFromKeyboard(HWND hwnd, ListView& v) {
  // Sent for every Enter, even when the list is empty; the activation below needs a selection.
  notifyPlain(hwnd, NM_RETURN);
  if (!IsWindow(hwnd) || v.model.selectedCount() == 0) return;
  int item = v.model.focused();
  // Without a focused item the first selected one is activated.
  if (item < 0) item = v.model.nextItem(-1, LVNI_SELECTED, 1);
  // There is no pen position for a key, so the top left corner of the item's cell is reported.
  RECT r = layoutOf(hwnd, v).itemRect(item);
  notifyPen(hwnd, v, LVN_ITEMACTIVATE, item, {r.left, r.top});
}

void onKey(HWND hwnd, ListView& v, WPARAM vk) {
  // Handled before the empty-list test, so that the parent still hears of Enter in an empty list.
  if (vk == VK_RETURN) return activateFromKeyboard(hwnd, v);
  int count = v.model.count();
  if (count == 0) return;
  ListLayout l = layoutOf(hwnd, v);
  int current = v.model.focused(), rows = l.rows(), target;
  switch (vk) {
    case VK_UP: target = current - 1; break;
    case VK_DOWN: target = current + 1; break;
    // Left and Right move by a whole column and keep the row. With 5 rows, Left goes from 7 to 2,
    // but stays at 3 because no column lies before it.
    case VK_LEFT: target = current - rows >= 0 ? current - rows : current; break;
    // The last column may be shorter: with 12 items in 5 rows, Right from 9 would reach 14 and
    // lands on 11. In the last column the focus stays where it is.
    case VK_RIGHT: target = l.columnOf(current) + 1 < l.columns() ? std::min(current + rows, count - 1) : current; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    default: return;
  }
  // With no focused item, any of these keys, End included, goes to the first item.
  if (current < 0) target = 0;
  target = std::clamp(target, 0, count - 1);
  bool extend = !v.model.singleSelection() && GetKeyState(VK_SHIFT) < 0;
  // A plain move takes the anchor along; with Shift it stays, and the range runs from it to the
  // target.
  if (!extend) v.model.setAnchor(target);
  if (!applyChanges(hwnd, v, extend ? v.model.planRange(target) : v.model.planSelectOnly(target))) return;
  ensureVisible(hwnd, v, target);
}

void onHScroll(HWND hwnd, ListView& v, WPARAM wParam) {
  ListLayout l = layoutOf(hwnd, v);
  switch (LOWORD(wParam)) {
    case SB_LINELEFT: scrollTo(hwnd, v, v.firstColumn - 1); break;
    case SB_LINERIGHT: scrollTo(hwnd, v, v.firstColumn + 1); break;
    case SB_PAGELEFT: scrollTo(hwnd, v, v.firstColumn - l.pageColumns()); break;
    case SB_PAGERIGHT: scrollTo(hwnd, v, v.firstColumn + l.pageColumns()); break;
    case SB_THUMBPOSITION:
    // The thumb position is taken as a column number, in the same unit as firstColumn.
    case SB_THUMBTRACK: scrollTo(hwnd, v, int(HIWORD(wParam))); break;
    case SB_TOP: scrollTo(hwnd, v, 0); break;
    case SB_BOTTOM: scrollTo(hwnd, v, l.lastFirstColumn()); break;
    default: break;
  }
}

// --- item messages -------------------------------------------------------------------

std::u16string textOf(uint32_t pszText) {
  // The callback value is a marker, not a pointer to text, so it is tested before paramText() is
  // called. Such an item gets an empty label.
  if (pszText == LPSTR_TEXTCALLBACKW) return {};
  return std::u16string(paramText(pszText));
}

// Copies `text` into the item's buffer, as far as cchTextMax and the registered size
// allow, with a terminator; gives the characters copied.
int copyText(const LVITEMW& item, std::u16string_view text) {
  size_t capacity = 0;
  char16_t* buffer = paramPointer<char16_t>(item.pszText, &capacity);
  size_t room = std::min(capacity, size_t(std::max(0, item.cchTextMax)));
  if (!buffer || room == 0) return 0;
  // One place is kept for the terminator: with cchTextMax 5, "Device" is stored as "Devi" and the
  // result is 4. A missing buffer or a size of 0 or less writes nothing and gives 0.
  size_t n = std::min(text.size(), room - 1);
  std::copy_n(text.begin(), n, buffer);
  buffer[n] = 0;
  return int(n);
}

LRESULT insertItem(HWND hwnd, ListView& v, LPARAM lParam) {
  const LVITEMW* p = paramPointer<const LVITEMW>(uint32_t(lParam));
  // Items have a single label here, so an insertion for a subitem is refused.
  if (!p || p->iSubItem != 0) return -1;
  LVITEMW item = *p;
  int at = v.model.insert(item.iItem, (item.mask & LVIF_TEXT) ? textOf(item.pszText) : u"", (item.mask & LVIF_PARAM) ? item.lParam : 0);
  if (at < 0) return -1;
  // The initial state goes straight into the model: the parent gets no LVN_ITEMCHANGING or
  // LVN_ITEMCHANGED for it and can't veto it.
  if (item.mask & LVIF_STATE)
    for (const Change& c : v.model.planState(at, item.state, item.stateMask)) v.model.apply(c);
  InvalidateRect(hwnd, nullptr, 1);  // the items after it move
  notifyItem(hwnd, LVN_INSERTITEM, at, v.model.item(at)->lParam);
  return at;
}

// A pen still down over a deleted item activates nothing when it comes up.
void forgetPressedItem(ListView& v) {
  // Done for any deletion, not just that of the pressed item, because the indexes behind a removed
  // item shift and the remembered one could name a different item.
  v.press.item = -1;
  v.press.plain = false;
}

LRESULT deleteItem(HWND hwnd, ListView& v, int index) {
  if (!v.model.valid(index)) return 0;
  // Sent while the item is still in the model, so the parent can read it and release what its
  // lParam refers to.
  notifyItem(hwnd, LVN_DELETEITEM, index, v.model.item(index)->lParam);
  if (!IsWindow(hwnd)) return 0;
  v.model.remove(index);
  forgetPressedItem(v);
  InvalidateRect(hwnd, nullptr, 1);
  return 1;
}

LRESULT deleteAll(HWND hwnd, ListView& v) {
  // A nonzero answer to LVN_DELETEALLITEMS skips the notifications for single items. The items
  // stay in the model until the loop ends, and the index is checked in each round because a
  // handler may shorten the list.
  if (v.model.count() > 0 && !notifyItem(hwnd, LVN_DELETEALLITEMS, -1, 0)) {
    // The parent asked for one notification per item.
    for (int i = 0; IsWindow(hwnd) && v.model.valid(i); ++i)
      notifyItem(hwnd, LVN_DELETEITEM, i, v.model.item(i)->lParam);
  }
  if (!IsWindow(hwnd)) return 0;
  v.model.clear();
  // The old scroll position means nothing for an empty list, and new items should be shown from
  // the first column.
  v.firstColumn = 0;
  forgetPressedItem(v);
  InvalidateRect(hwnd, nullptr, 1);
  return 1;
}

LRESULT setItemState(HWND hwnd, ListView& v, int index, LPARAM lParam) {
  const LVITEMW* p = paramPointer<const LVITEMW>(uint32_t(lParam));
  if (!p || (index != -1 && !v.model.valid(index))) return 0;
  UINT state = p->state, mask = p->stateMask;
  // Index -1 addresses every item, which can't all be selected in a single-selection list.
  // Clearing the selection this way is still allowed, since `state` then lacks LVIS_SELECTED.
  if (index == -1 && v.model.singleSelection() && (state & mask & LVIS_SELECTED)) return 0;
  // A veto by the parent still answers 1; 0 here means that the window was destroyed.
  return applyChanges(hwnd, v, v.model.planState(index, state, mask)) ? 1 : 0;
}

LRESULT getItem(ListView& v, LPARAM lParam) {
  LVITEMW* item = paramPointer<LVITEMW>(uint32_t(lParam));
  if (!item || !v.model.valid(item->iItem)) return 0;
  const ListViewModel::Item& it = *v.model.item(item->iItem);
  // Only the fields named in the mask are written. A subitem reads as an empty string, as only the
  // item itself has text.
  if (item->mask & LVIF_TEXT) copyText(*item, item->iSubItem == 0 ? std::u16string_view(it.text) : u"");
  if (item->mask & LVIF_STATE) item->state = it.state & item->stateMask;
  if (item->mask & LVIF_PARAM) item->lParam = it.lParam;
  return 1;
}

LRESULT setItem(HWND hwnd, ListView& v, LPARAM lParam) {
  const LVITEMW* p = paramPointer<const LVITEMW>(uint32_t(lParam));
  if (!p || !v.model.valid(p->iItem) || p->iSubItem != 0) return 0;
  LVITEMW item = *p;
  if (item.mask & LVIF_TEXT) v.model.setText(item.iItem, textOf(item.pszText));
  if (item.mask & LVIF_PARAM) v.model.item(item.iItem)->lParam = item.lParam;
  // Repaints everything, because a new label can change the width of all fitted columns. It
  // precedes the state change, during which the parent may destroy the window.
  InvalidateRect(hwnd, nullptr, 1);
  if (item.mask & LVIF_STATE) return applyChanges(hwnd, v, v.model.planState(item.iItem, item.state, item.stateMask));
  return 1;
}

LRESULT itemMessage(HWND hwnd, ListView& v, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Brings an index of -1, sent as a large WPARAM, back to -1 for the messages that give it a
  // meaning of its own.
  int index = int(wParam);
  switch (msg) {
    case LVM_GETITEMCOUNT:
      return v.model.count();
    case LVM_INSERTITEMW:
      return insertItem(hwnd, v, lParam);
    case LVM_DELETEITEM:
      return deleteItem(hwnd, v, index);
    case LVM_DELETEALLITEMS:
      return deleteAll(hwnd, v);
    case LVM_GETITEMSTATE:
      return LRESULT(v.model.state(index, UINT(lParam)));
    case LVM_SETITEMSTATE:
      return setItemState(hwnd, v, index, lParam);
    case LVM_GETNEXTITEM:
      return v.model.nextItem(index, LOWORD(uint32_t(lParam)), layoutOf(hwnd, v).rows());
    case LVM_GETSELECTEDCOUNT:
      return v.model.selectedCount();
    case LVM_GETITEMW:
      return getItem(v, lParam);
    case LVM_SETITEMW:
      return setItem(hwnd, v, lParam);
    case LVM_GETITEMTEXTW: {
      const LVITEMW* item = paramPointer<const LVITEMW>(uint32_t(lParam));
      if (!item) return 0;
      const ListViewModel::Item* it = v.model.item(index);
      // An index without an item gives an empty string and 0, so the caller's buffer is still
      // terminated if it has room.
      return copyText(*item, it && item->iSubItem == 0 ? std::u16string_view(it->text) : u"");
    }
    case LVM_SETITEMTEXTW: {
      const LVITEMW* item = paramPointer<const LVITEMW>(uint32_t(lParam));
      if (!item || item->iSubItem != 0 || !v.model.setText(index, textOf(item->pszText))) return 0;
      InvalidateRect(hwnd, nullptr, 1);  // a fitted column may change its width
      return 1;
    }
    case LVM_UPDATE:
      if (!v.model.valid(index)) return 0;
      invalidateItem(hwnd, v, index);
      return 1;
    case LVM_REDRAWITEMS:
      InvalidateRect(hwnd, nullptr, 1);
      return 1;
    case LVM_ENSUREVISIBLE:
      if (!v.model.valid(index)) return 0;
      ensureVisible(hwnd, v, index);
      return 1;
    case LVM_SCROLL: {
      ListLayout l = layoutOf(hwnd, v);
      // The distance comes in pixels and is cut to whole columns: 130 with columns of 60 scrolls
      // by two, and -50 not at all.
      scrollTo(hwnd, v, v.firstColumn + int(wParam) / l.columnWidth);
      return 1;
    }
    case LVM_GETCOLUMNWIDTH:
      return wParam == 0 ? layoutOf(hwnd, v).columnWidth : 0;
    case LVM_SETCOLUMNWIDTH: {
      if (wParam != 0) return 0;  // list layout has one column width
      // The low word is read as signed, so a special width such as 0xFFFF becomes -1 and then 0,
      // which means fitted.
      int cx = int16_t(LOWORD(uint32_t(lParam)));
      v.columnWidth = cx > 0 ? cx : 0;  // LVSCW_AUTOSIZE and its kin fit the labels
      InvalidateRect(hwnd, nullptr, 1);
      return 1;
    }
    case LVM_GETTOPINDEX: {
      ListLayout l = layoutOf(hwnd, v);
      // The top item is the first one of the leftmost column shown: column 2 with 5 rows gives 10.
      return v.model.count() ? l.firstColumn * l.rows() : 0;
    }
    case LVM_GETCOUNTPERPAGE: {
      ListLayout l = layoutOf(hwnd, v);
      return l.pageColumns() * l.rows();
    }
    case LVM_GETITEMRECT: {
      RECT* r = paramPointer<RECT>(uint32_t(lParam));
      if (!r || !v.model.valid(index)) return 0;
      ListLayout l = layoutOf(hwnd, v);
      // The caller passes the wanted part in r->left, so it must be read before the result
      // overwrites the rectangle.
      bool label = r->left == LVIR_LABEL || r->left == LVIR_SELECTBOUNDS;
      *r = label ? labelRect(l, v, index) : l.itemRect(index);
      return 1;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT listViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    auto view = std::make_shared<ListView>();
    view->model = ListViewModel(DWORD(GetWindowLongW(hwnd, GWL_STYLE)));
    lists().create(hwnd, std::make_unique<Slot>(Slot{view}));
    return 0;
  }
  Slot* slot = lists().find(hwnd);
  // Messages that arrive before WM_CREATE or after WM_NCDESTROY find no state and get the default
  // handling.
  if (!slot) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // A nested WM_NCDESTROY erases the slot, so use only `v` from here on and not `slot`.
  std::shared_ptr<ListView> keep = slot->view;
  ListView& v = *keep;
  v.model.setStyle(DWORD(GetWindowLongW(hwnd, GWL_STYLE)));  // styles may change under it
  switch (msg) {
    case WM_NCDESTROY:
      lists().erase(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, v);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting fills the background itself
    case WM_SIZE:
      InvalidateRect(hwnd, nullptr, 1);
      return 0;
    case WM_SETFONT:
      v.font = HFONT(wParam);
      // Widths measured in the old font are void; the next layout measures them again.
      for (int i = 0; i < v.model.count(); ++i) v.model.item(i)->textWidth = -1;
      if (LOWORD(uint32_t(lParam))) InvalidateRect(hwnd, nullptr, 1);
      return 0;
    case WM_GETFONT:
      return LRESULT(v.font);
    case WM_GETDLGCODE:
      // Inside a dialog this keeps the arrow keys for the list, which would otherwise move the
      // focus between controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Set before the repaint and the notification, since painting picks the highlight colour and
      // the focus frame by it.
      v.focused = msg == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, 1);
      notifyPlain(hwnd, v.focused ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      onPress(hwnd, v, msg == WM_LBUTTONDBLCLK, wParam, pointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      onRelease(hwnd, v, pointOf(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      // When another window takes the capture, the release may never arrive here, so the press is
      // dropped. Taking the capture again for this same window leaves it alone.
      if (HWND(lParam) != hwnd) v.press.active = false;
      return 0;
    case WM_KEYDOWN:
      onKey(hwnd, v, wParam);
      return 0;
    case WM_HSCROLL:
      onHScroll(hwnd, v, wParam);
      return 0;
    default:
      if (msg >= LVM_FIRST && msg < LVM_FIRST + 0x100) return itemMessage(hwnd, v, msg, wParam, lParam);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void registerListViewClass() {
  WNDCLASSW wc;
  // Without CS_DBLCLKS the second tap would come as another WM_LBUTTONDOWN, and NM_DBLCLK would
  // never be sent.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = listViewProc;
  wc.lpszClassName = WC_LISTVIEWW;
  registerSystemClass(wc);
}

const NMHDR* notifyHeader(LPARAM lParam) {
  // The lParam is tried as each of the three record types that this control sends, and the header
  // inside the matching one is returned. A new record type passed to sendNotify() needs a line
  // here too; if none matches, the result is null and callers must check for it.
  uint32_t token = uint32_t(lParam);
  if (const auto* h = paramPointer<const NMHDR>(token)) return h;
  if (const auto* nm = paramPointer<const NMLISTVIEW>(token)) return &nm->hdr;
  if (const auto* nm = paramPointer<const NMITEMACTIVATE>(token)) return &nm->hdr;
  return nullptr;
}

}  // namespace platform::ui::controls
