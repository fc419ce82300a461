/*
 * Runs combo boxes with two window procedures that share one Combo: comboProc handles the field,
 * its button and the simple list, dropProc the popup list. The items and the selection live in the
 * ListBoxModel, and CB_ messages reach it as their LB_ counterparts. openDrop creates the popup,
 * gives it the capture and links it to its combo box through owners(); closeDrop undoes this and
 * reports how it ended. Choices by pen or key pass through choose, which updates the field and
 * notifies the parent. The parent may destroy the combo box while being notified, so IsWindow is
 * tested before the state is used again.
 */
#include "platform/ui/controls/ComboBox.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListBoxModel.h"

namespace platform::ui::controls {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128),
                   kHighlight = RGB(0, 0, 128);
constexpr int kEditId = 1001;
constexpr int kDefaultDropRows = 6;
constexpr char16_t kDropClass[] = u"ComboLBox";

enum class Kind { simple, dropDown, dropDownList };

struct Combo {
  Kind kind = Kind::simple;
  ListBoxModel model;
  HFONT font = 0;
  // The child edit box. It stays 0 for a drop-down list, and much of the code tests it rather than
  // the kind.
  HWND edit = 0;
  HWND drop = 0;  // the dropped list, while it shows
  int dropHeight = 0;  // of the list, from the height the combo was made with
  int hot = -1;        // the dropped list's row under the pen
  bool tracking = false;  // the pen is down for the dropped list
  bool buttonDown = false;
  bool focused = false;
};

PerWindow<Combo>& combos() {
  static PerWindow<Combo>* table = new PerWindow<Combo>;
  return *table;
}

// The dropped list's combo box.
PerWindow<HWND>& owners() {
  // An entry exists from openDrop until the list is closed or the combo box destroyed. Without
  // one, dropProc falls back to the default handling.
  static PerWindow<HWND>* table = new PerWindow<HWND>;
  return *table;
}

Kind kindOf(DWORD style) {
  switch (style & 3) {
    case CBS_DROPDOWN: return Kind::dropDown;
    case CBS_DROPDOWNLIST: return Kind::dropDownList;
    default: return Kind::simple;
  }
}

int rowHeight(HWND hwnd, const Combo& c) { return listRowHeight(hwnd, c.font); }
// Leaves 2 pixels above and below a row of text: a row of 14 makes a field of 18.
int fieldHeight(HWND hwnd, const Combo& c) { return rowHeight(hwnd, c) + 4; }
// The button is a square as wide as the field is high; a simple combo box has none.
int buttonWidth(HWND hwnd, const Combo& c) { return c.kind == Kind::simple ? 0 : fieldHeight(hwnd, c); }

RECT clientOf(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r;
}

RECT fieldRect(HWND hwnd, const Combo& c) { return {0, 0, clientOf(hwnd).right, fieldHeight(hwnd, c)}; }

RECT buttonRect(HWND hwnd, const Combo& c) {
  RECT f = fieldRect(hwnd, c);
  return {f.right - buttonWidth(hwnd, c), f.top, f.right, f.bottom};
}

// The list of a simple combo box, under its field.
RECT simpleListRect(HWND hwnd, const Combo& c) {
  RECT client = clientOf(hwnd);
  return {0, fieldHeight(hwnd, c) + 2, client.right, client.bottom};
}

void notify(HWND hwnd, WORD code) { notifyParent(hwnd, code); }

// The field shows the selected item: the edit box gets its text quietly.
void showSelection(HWND hwnd, Combo& c) {
  const std::u16string* text = c.model.text(c.model.curSel());
  // With nothing selected there is no item text, and the field is emptied.
  if (c.edit) SetWindowTextW(c.edit, text ? text->c_str() : u"");
  InvalidateRect(hwnd, nullptr, 1);
}

void invalidateDrop(Combo& c) {
  if (c.drop) InvalidateRect(c.drop, nullptr, 1);
}

void closeDrop(HWND hwnd, Combo& c, bool chosen) {
  if (!c.drop) return;
  HWND drop = c.drop;
  // Cleared before the capture is released and the window destroyed, because those calls can lead
  // back here through WM_CAPTURECHANGED; the second call then finds no list and returns.
  c.drop = 0;
  c.tracking = false;
  c.buttonDown = false;
  if (GetCapture() == drop) ReleaseCapture();
  owners().erase(drop);
  DestroyWindow(drop);
  InvalidateRect(hwnd, nullptr, 1);
  // The flag chosen only picks the notification. The selection is left as it is in both cases.
  notify(hwnd, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (IsWindow(hwnd)) notify(hwnd, CBN_CLOSEUP);
}

void openDrop(HWND hwnd, Combo& c, bool penDown) {
  if (c.drop || c.kind == Kind::simple) return;
  // Sent before the rows are counted, so a parent that fills the list on CBN_DROPDOWN gets a popup
  // of the right size.
  notify(hwnd, CBN_DROPDOWN);
  if (!IsWindow(hwnd)) return;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  // As many rows as there are items, up to what the drop height holds, but at least one. A drop
  // height of 100 with rows of 14 allows 7; 3 items give 3 rows and an empty list still gives 1.
  int rows = std::max(1, std::min(c.model.count(), c.dropHeight > 0 ? c.dropHeight / rowHeight(hwnd, c) : kDefaultDropRows));
  // The extra 2 pixels are for the border at the top and bottom: 3 rows of 14 make 44.
  int h = rows * rowHeight(hwnd, c) + 2, w = wr.right - wr.left;
  int y = wr.bottom;
  // The list moves above the field only if it would pass the bottom of the screen and fits above.
  // On a screen 320 high, a field from 282 to 300 with a list of 44 would end at 344, so the list
  // starts at 238 instead.
  if (y + h > GetSystemMetrics(SM_CYSCREEN) && wr.top - h >= 0) y = wr.top - h;
  c.model.show(c.model.curSel(), rows);
  c.hot = c.model.curSel();
  // When the pen opened the list it is still down, so the same stroke can go on into the list and
  // choose a row on release.
  c.tracking = penDown;
  HWND drop = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kDropClass, u"", WS_POPUP | WS_BORDER, wr.left, y, w, h,
                              hwnd, 0, 0, 0);
  if (!drop) return;
  // The link is made after creation, so messages sent during CreateWindowExW get the default
  // handling, but before the list is shown, since painting needs it.
  owners().create(drop, std::make_unique<HWND>(hwnd));
  c.drop = drop;
  SetCapture(drop);
  ShowWindow(drop, SW_SHOWNA);
  InvalidateRect(hwnd, nullptr, 1);
}

// The user chose a row (of the dropped list, a simple list or by keys).
void choose(HWND hwnd, Combo& c, int row) {
  int before = c.model.curSel();
  if (!c.model.valid(row)) return;
  c.model.setCurSel(row);
  showSelection(hwnd, c);
  // Choosing the selected row again refreshes the field, which the user may have edited, but sends
  // no CBN_SELCHANGE.
  if (row != before) notify(hwnd, CBN_SELCHANGE);
}

void layoutChildren(HWND hwnd, Combo& c) {
  if (!c.edit) return;
  RECT f = fieldRect(hwnd, c);
  // A field 100 wide with a button of 18 leaves 100 - 18 - 4 = 78 for the edit box. The lower
  // limit of 1 keeps the width positive in a very narrow combo box.
  MoveWindow(c.edit, 2, 2, std::max<int>(1, f.right - buttonWidth(hwnd, c) - 4), f.bottom - 4, 1);
}

void paint(HWND hwnd, Combo& c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    RECT client = clientOf(hwnd), field = fieldRect(hwnd, c);
    bool enabled = IsWindowEnabled(hwnd);
    COLORREF ink = enabled ? kBlack : kGrey;
    HBRUSH back = parentBrush(hwnd, dc, WM_CTLCOLORLISTBOX, HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
    gdi::FillRect(dc, &client, back);
    if (c.kind == Kind::dropDownList) {
      RECT text{field.left + 2, field.top + 2, field.right - buttonWidth(hwnd, c) - 1, field.bottom - 2};
      // While the list is open the highlight belongs to its hot row, so the field shows none.
      bool highlight = c.focused && !c.drop;
      if (highlight) fillRect(dc, text, kHighlight);
      if (const std::u16string* item = c.model.text(c.model.curSel()))
        drawControlText(dc, c.font, *item, {text.left + 2, text.top, text.right, text.bottom},
                        gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX,
                        highlight ? kWhite : ink);
    }
    frameRect(dc, field, ink);
    if (c.kind != Kind::simple) {
      RECT b = buttonRect(hwnd, c);
      bool pressed = c.buttonDown || c.drop;
      fillRect(dc, b, pressed ? kBlack : kWhite);
      frameRect(dc, b, ink);
      drawArrow(dc, b, Arrow::down, pressed ? kWhite : ink);
    } else {
      RECT list = simpleListRect(hwnd, c);
      frameRect(dc, list, ink);
      RECT inner{list.left + 1, list.top + 1, list.right - 1, list.bottom - 1};
      paintListRows(dc, c.model, inner, rowHeight(hwnd, c), c.font, false, enabled);
    }
  }
  EndPaint(hwnd, &ps);
}

// The CB_ messages that mean what an LB_ message means.
UINT listMessageOf(UINT msg) {
  switch (msg) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_SELECTSTRING: return LB_SELECTSTRING;
    case CB_SETCURSEL: return LB_SETCURSEL;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_GETTOPINDEX: return LB_GETTOPINDEX;
    case CB_INITSTORAGE: return LB_INITSTORAGE;
    // Zero means no list counterpart, and comboProc then passes the message to DefWindowProcW.
    default: return 0;
  }
}

void onKey(HWND hwnd, Combo& c, WPARAM vk) {
  bool alt = GetKeyState(VK_MENU) < 0;
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    // F4 or Alt with an arrow closes an open list as accepted, like Enter; Escape below closes it
    // as cancelled.
    if (c.drop) closeDrop(hwnd, c, true);
    else openDrop(hwnd, c, false);
    return;
  }
  if (c.drop && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    closeDrop(hwnd, c, vk == VK_RETURN);
    return;
  }
  int sel = c.model.curSel(), n = c.model.count();
  // The value -2 stands for no move. Up from row 0 gives -1, which is clamped back to 0; Up with
  // nothing selected gives -2 and does nothing, while Down then picks row 0.
  int target = vk == VK_UP ? sel - 1 : vk == VK_DOWN ? (sel < 0 ? 0 : sel + 1) : vk == VK_HOME ? 0 : vk == VK_END ? n - 1 : -2;
  // An empty list must leave here, since std::clamp needs a lower bound that is not above the
  // upper one.
  if (target == -2 || n == 0) return;
  choose(hwnd, c, std::clamp(target, 0, n - 1));
  if (c.drop) {
    c.hot = c.model.curSel();
    // Scrolls the open list to the new row, counting the rows that fit its client height, so that
    // the keys cannot move the highlight out of sight.
    c.model.show(c.hot, std::max(1, (clientOf(c.drop).bottom) / rowHeight(hwnd, c)));
    invalidateDrop(c);
  }
}

LRESULT textMessage(HWND hwnd, Combo& c, UINT msg, WPARAM wParam, LPARAM lParam) {
  // With an edit box the text is whatever it holds. Without one it is the selected item's text,
  // and setting it selects a matching item or fails with CB_ERR, leaving the selection alone.
  if (c.edit) {
    LRESULT r = SendMessageW(c.edit, msg, wParam, lParam);
    return msg == WM_SETTEXT ? (r ? 1 : CB_ERR) : r;
  }
  const std::u16string* item = c.model.text(c.model.curSel());
  std::u16string_view text = item ? std::u16string_view(*item) : std::u16string_view();
  switch (msg) {
    case WM_SETTEXT: {
      int found = c.model.find(-1, paramText(uint32_t(lParam)), true);
      if (found < 0) return CB_ERR;
      c.model.setCurSel(found);
      InvalidateRect(hwnd, nullptr, 1);
      return 1;
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(text.size());
    default: {
      size_t room = 0;
      char16_t* out = paramPointer<char16_t>(uint32_t(lParam), &room);
      room = std::min<size_t>(room, wParam);
      if (!out || room == 0) return 0;
      // One place is kept for the terminating zero, which the returned length leaves out: "Monday"
      // with room for 4 is copied as "Mon" and returns 3.
      size_t n = std::min(text.size(), room - 1);
      std::copy_n(text.begin(), n, out);
      out[n] = 0;
      return LRESULT(n);
    }
  }
}

LRESULT comboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    DWORD style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
    auto fresh = std::make_unique<Combo>();
    fresh->kind = kindOf(style);
    fresh->model = ListBoxModel((style & CBS_SORT) != 0, ListBoxModel::Selection::single);
    // The state is stored before the edit box is created, so messages the child sends to its
    // parent meanwhile already find it.
    Combo* c = combos().create(hwnd, std::move(fresh));
    if (c->kind != Kind::dropDownList) {
      DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (style & CBS_UPPERCASE ? ES_UPPERCASE : 0) |
                        (style & CBS_LOWERCASE ? ES_LOWERCASE : 0);
      // The size of 1 by 1 is provisional; layoutChildren gives the edit box its real place at
      // WM_SIZE.
      c->edit = CreateWindowExW(0, u"EDIT", u"", editStyle, 0, 0, 1, 1, hwnd, HMENU(kEditId), 0, 0);
    }
    return 0;
  }
  Combo* c = combos().find(hwnd);
  if (!c) return DefWindowProcW(hwnd, msg, wParam, lParam);
  POINT p = pointOf(lParam);
  switch (msg) {
    case WM_DESTROY:
      // The popup is not a child window, so it is taken down here, without the closing
      // notifications that closeDrop sends.
      if (c->drop) {
        owners().erase(c->drop);
        DestroyWindow(c->drop);
        c->drop = 0;
      }
      return 0;
    case WM_NCDESTROY:
      combos().erase(hwnd);
      return 0;
    case WM_SIZE: {
      // A drop-down combo box is made as tall as it is with its list dropped; the
      // window keeps the field's height and the list the rest.
      int height = HIWORD(uint32_t(lParam)), field = fieldHeight(hwnd, *c);
      if (c->kind != Kind::simple && height > field) {
        // Made 120 high with a field of 18, the combo box keeps 102 for the list and shrinks to
        // the field plus its borders. The WM_SIZE from that shrinking is no taller than the field,
        // so it goes on to lay out the edit box and leaves dropHeight as it is.
        c->dropHeight = height - field;
        RECT wr;
        GetWindowRect(hwnd, &wr);
        SetWindowPos(hwnd, 0, 0, 0, wr.right - wr.left, field + (wr.bottom - wr.top - height), SWP_NOMOVE | SWP_NOZORDER);
        return 0;
      }
      layoutChildren(hwnd, *c);
      return 0;
    }
    case WM_PAINT:
      paint(hwnd, *c);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      c->font = HFONT(wParam);
      if (c->edit) SendMessageW(c->edit, WM_SETFONT, wParam, lParam);
      // The row height follows the font, and the field height with it, so the edit box has to be
      // placed again.
      layoutChildren(hwnd, *c);
      if (LOWORD(uint32_t(lParam))) InvalidateRect(hwnd, nullptr, 1);
      return 0;
    case WM_GETFONT:
      return LRESULT(c->font);
    case WM_ENABLE:
      if (c->edit) EnableWindow(c->edit, BOOL(wParam));
      InvalidateRect(hwnd, nullptr, 1);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return textMessage(hwnd, *c, msg, wParam, lParam);
    case WM_SETFOCUS:
      if (c->edit) {
        // The edit box reports its focus with EN_SETFOCUS, which the WM_COMMAND case turns into
        // CBN_SETFOCUS, so this branch sends no notification itself.
        SetFocus(c->edit);
        SendMessageW(c->edit, EM_SETSEL, 0, -1);
        return 0;
      }
      c->focused = true;
      InvalidateRect(hwnd, nullptr, 1);
      notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (c->edit) return 0;  // the edit box's focus is the combo box's
      c->focused = false;
      closeDrop(hwnd, *c, false);
      if (!IsWindow(hwnd)) return 0;
      InvalidateRect(hwnd, nullptr, 1);
      notify(hwnd, CBN_KILLFOCUS);
      return 0;
    // The edit handle is also tested for zero, because a command with a zero lParam would
    // otherwise match a combo box that has no edit box.
    case WM_COMMAND:
      // From the edit box: its changes and focus are the combo box's.
      if (HWND(lParam) == c->edit && c->edit) {
        switch (HIWORD(uint32_t(wParam))) {
          case EN_CHANGE: notify(hwnd, CBN_EDITCHANGE); break;
          case EN_UPDATE: notify(hwnd, CBN_EDITUPDATE); break;
          case EN_SETFOCUS: c->focused = true; notify(hwnd, CBN_SETFOCUS); break;
          case EN_KILLFOCUS:
            c->focused = false;
            closeDrop(hwnd, *c, false);
            if (IsWindow(hwnd)) notify(hwnd, CBN_KILLFOCUS);
            break;
        }
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (c->kind == Kind::simple) {
        RECT list = simpleListRect(hwnd, *c);
        if (!PtInRect(list, p)) return 0;
        if (c->edit && GetFocus() != c->edit) SetFocus(c->edit);
        // The 1 skips the list's frame. With the list at 20, rows of 14 and the pen at 50, (50 -
        // 20 - 1) / 14 = 2, the third visible row. A row past the last item is turned away by
        // choose.
        int row = c->model.top() + (p.y - list.top - 1) / rowHeight(hwnd, *c);
        // The first tap of the double click has already chosen the row, so only the notification
        // is left to send.
        if (msg == WM_LBUTTONDBLCLK) notify(hwnd, CBN_DBLCLK);
        else choose(hwnd, *c, row);
        return 0;
      }
      bool onButton = PtInRect(buttonRect(hwnd, *c), p);
      // With an edit box only the button opens the list; a drop-down list opens from a tap on the
      // field as well.
      if (!onButton && c->kind == Kind::dropDown) return 0;
      if (GetFocus() != hwnd && GetFocus() != c->edit) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      if (c->drop) {
        closeDrop(hwnd, *c, false);
        return 0;
      }
      // Set before the list opens so that the button is drawn pressed; lifting the pen over the
      // list or closing it clears the flag.
      c->buttonDown = true;
      openDrop(hwnd, *c, true);
      return 0;
    }
    case WM_KEYDOWN:
      onKey(hwnd, *c, wParam);
      return 0;
    case WM_CHAR:
      // Control characters, such as those of Enter and Backspace, lie below the space and are not
      // searched for.
      if (c->kind == Kind::dropDownList && wParam >= u' ') {
        char16_t ch = char16_t(wParam);
        int found = c->model.find(c->model.curSel(), std::u16string_view(&ch, 1), false);
        if (found >= 0) choose(hwnd, *c, found);
      }
      return 0;
    case CB_SHOWDROPDOWN:
      if (wParam) openDrop(hwnd, *c, false);
      else closeDrop(hwnd, *c, false);
      return 1;
    case CB_GETDROPPEDSTATE:
      return c->drop ? 1 : 0;
    case CB_GETDROPPEDCONTROLRECT: {
      RECT* out = paramPointer<RECT>(uint32_t(lParam));
      if (!out) return CB_ERR;
      RECT wr;
      GetWindowRect(hwnd, &wr);
      *out = {wr.left, wr.top, wr.right, wr.bottom + c->dropHeight};
      return 1;
    }
    case CB_GETITEMHEIGHT:
      return int(wParam) == -1 ? fieldHeight(hwnd, *c) : rowHeight(hwnd, *c);
    case CB_LIMITTEXT:
      return c->edit ? SendMessageW(c->edit, EM_LIMITTEXT, wParam, 0), 1 : 1;
    case CB_GETEDITSEL:
      return c->edit ? SendMessageW(c->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      // The sign extension turns a word of 0xFFFF into -1, which EM_SETSEL treats specially: 0 and
      // -1 select the whole text.
      return c->edit ? (SendMessageW(c->edit, EM_SETSEL, int16_t(LOWORD(uint32_t(lParam))), int16_t(HIWORD(uint32_t(lParam)))), 1)
                     : CB_ERR;
    case CB_SETTOPINDEX:
      if (!c->model.valid(int(wParam))) return CB_ERR;
      c->model.setTop(int(wParam), 1);
      invalidateDrop(*c);
      InvalidateRect(hwnd, nullptr, 1);
      return CB_OKAY;
    case CB_SETEXTENDEDUI:
    case CB_GETEXTENDEDUI:
    case CB_SETDROPPEDWIDTH:
    case CB_GETDROPPEDWIDTH:
    case CB_SETITEMHEIGHT:
      return 0;
    case CB_DIR:
      return CB_ERR;
    default: {
      UINT lb = listMessageOf(msg);
      if (!lb) return DefWindowProcW(hwnd, msg, wParam, lParam);
      bool changed = false;
      // LB_ERR and LB_ERRSPACE have the same values as CB_ERR and CB_ERRSPACE, so the result needs
      // no translation. A message that changes nothing causes no repaint.
      LRESULT r = listMessage(c->model, lb, wParam, lParam, changed);
      if (changed) {
        // A program's change of the selection (or of the list under it) shows in the field.
        if (lb == LB_SETCURSEL || lb == LB_SELECTSTRING || lb == LB_RESETCONTENT || lb == LB_DELETESTRING)
          showSelection(hwnd, *c);
        invalidateDrop(*c);
        InvalidateRect(hwnd, nullptr, 1);
      }
      return r;
    }
  }
}

// --- the dropped list ------------------------------------------------------------------

int dropRowAt(HWND drop, const Combo& c, HWND combo, POINT p) {
  RECT client = clientOf(drop);
  if (!PtInRect(client, p)) return -1;
  // Rows count from the top visible one: with row 3 at the top, rows of 14 and the pen at 30, this
  // gives 3 + 2 = 5. The space below the last item yields -1.
  int row = c.model.top() + p.y / rowHeight(combo, c);
  return c.model.valid(row) ? row : -1;
}

void paintDrop(HWND drop, HWND combo, Combo& c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(drop, &ps);
  if (dc) {
    RECT client = clientOf(drop);
    fillRect(dc, client, kWhite);
    // The row under the pen shows as the selection while the list is open.
    ListBoxModel shown = c.model;
    // The hot row is marked in a copy, so the real selection, and what CB_GETCURSEL returns, stays
    // put until the pen lifts.
    if (shown.valid(c.hot)) shown.setCurSel(c.hot);
    else shown.setCurSel(-1);
    // Set after the selection, so the rows painted start at the same top row that dropRowAt counts
    // from.
    shown.setTop(c.model.top(), 1);
    paintListRows(dc, shown, client, rowHeight(combo, c), c.font, false, true);
  }
  EndPaint(drop, &ps);
  paintBorder(drop);
}

LRESULT dropProc(HWND drop, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND* owner = owners().find(drop);
  HWND combo = owner ? *owner : 0;
  Combo* c = combo ? combos().find(combo) : nullptr;
  // This covers messages during creation, before the list is linked, and those during destruction,
  // after closeDrop has removed the link.
  if (!c) return DefWindowProcW(drop, msg, wParam, lParam);
  POINT p = pointOf(lParam);
  switch (msg) {
    case WM_PAINT:
      paintDrop(drop, combo, *c);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The list holds the capture, so taps elsewhere arrive here too, with points outside its
      // client area.
      if (!PtInRect(clientOf(drop), p)) {
        closeDrop(combo, *c, false);  // a tap outside the list closes it and is spent
        return 0;
      }
      c->tracking = true;
      [[fallthrough]];
    case WM_MOUSEMOVE:
      if (c->tracking) {
        int row = dropRowAt(drop, *c, combo, p);
        // Off the rows the last hot row stays marked.
        if (row >= 0 && row != c->hot) {
          c->hot = row;
          InvalidateRect(drop, nullptr, 1);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      // Ignores a release with no press before it, as when the list was opened by a key or by
      // CB_SHOWDROPDOWN.
      if (!c->tracking) return 0;
      c->tracking = false;
      c->buttonDown = false;
      int row = dropRowAt(drop, *c, combo, p);
      if (row < 0) return 0;  // let go outside the list: it stays open
      // The parent hears CBN_SELCHANGE first, if the row is new, and then CBN_SELENDOK and
      // CBN_CLOSEUP from closeDrop.
      choose(combo, *c, row);
      if (IsWindow(combo)) closeDrop(combo, *c, true);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Here lParam is the window that gains the capture. The list closes as cancelled when
      // another takes it, but not when closeDrop itself releases it, since c->drop is already 0 by
      // then.
      if (HWND(lParam) != drop && c->drop == drop) closeDrop(combo, *c, false);
      return 0;
    default:
      return DefWindowProcW(drop, msg, wParam, lParam);
  }
}

}  // namespace

void registerComboBoxClass() {
  WNDCLASSW wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = comboProc;
  wc.lpszClassName = u"COMBOBOX";
  registerSystemClass(wc);
  // The popup has a class of its own, which must be registered before openDrop can create a list.
  WNDCLASSW drop;
  drop.lpfnWndProc = dropProc;
  drop.lpszClassName = kDropClass;
  registerSystemClass(drop);
}

}  // namespace platform::ui::controls
