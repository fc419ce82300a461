/*
 * Binds each edit window to an EditModel: messages become calls on the model, and the model's
 * text, selection and first visible line are drawn back. The per-window record is made at
 * WM_CREATE and dropped at WM_NCDESTROY; outside that span messages go to the default procedure.
 * The model takes the window's current style before it handles a message. Edits and caret moves
 * then pass through one function that scrolls, invalidates and, for the user's own edits, notifies
 * the parent. Wrapping, hit testing and painting measure with the same cached font metrics, so
 * these must be dropped when the font changes.
 */
#include "platform/ui/controls/EditControl.h"

#include <algorithm>
#include <optional>

#include "platform/gdi/Gdi.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/EditModel.h"

namespace platform::ui::controls {

namespace {

struct Edit {
  EditModel model;
  HFONT font = 0;
  // Painting shows the caret only while this is set, and the selection too unless ES_NOHIDESEL
  // keeps it visible.
  bool focused = false;
  // Set from button down to button up, while the mouse is captured; only then do mouse moves
  // change the selection.
  bool dragging = false;
  int xOffset = 0;  // horizontal scroll of a single-line edit, in pixels
  std::optional<TextMetrics> metrics;  // of `font`, measured when first needed
};

// Allocated once and never deleted, so no static destructor can take the table away while windows
// still use it at exit.
PerWindow<Edit>& edits() {
  static PerWindow<Edit>* table = new PerWindow<Edit>;
  return *table;
}

// Measuring needs a drawing context; a change of the text or the selection should
// not build one. Without a context to measure in, the next change tries again.
const TextMetrics& metricsOf(HWND hwnd, Edit& e) {
  if (!e.metrics || !e.metrics->measured) e.metrics = textMetrics(hwnd, e.font);
  return *e.metrics;
}

// Lines wrap to the client width in a multi-line edit without ES_AUTOHSCROLL.
void rewrap(HWND hwnd, Edit& e, int clientWidth) {
  // Text is drawn from x = 1, so 2 pixels less leaves one free on either side. The floor of 1
  // matters because the model takes a width of 0 as no wrapping at all: a client 1 pixel wide
  // gives -1, which becomes 1. The model keeps its own measuring function, so a new font needs
  // another call here.
  e.model.setWrap(std::max(clientWidth - 2, 1), metricsOf(hwnd, e).width);
}

// What a repaint shows apart from the text.
struct View {
  size_t anchor, caret, firstLine;
  int xOffset;
  bool operator==(const View&) const = default;
};
View viewOf(const Edit& e) { return {e.model.anchor(), e.model.caret(), e.model.firstVisibleLine(), e.xOffset}; }

// Scrolls by whole lines in a multi-line edit and by pixels in a single-line one, in both cases no
// further than the caret needs.
void keepCaretInView(HWND hwnd, Edit& e) {
  const TextMetrics& tm = metricsOf(hwnd, e);
  RECT client;
  GetClientRect(hwnd, &client);
  if (e.model.multiLine()) {
    // Only lines that fit entirely count: a client height of 50 with lines of 16 gives 3. A window
    // lower than one line still counts as showing one.
    e.model.scrollToCaret(size_t(std::max<LONG>(1, client.bottom / tm.lineHeight)));
  } else {
    // Keep the caret in view when the text runs past the right edge.
    int caretX = tm.width(std::u16string_view(e.model.text()).substr(0, e.model.caret()));
    int width = std::max<LONG>(client.right - 2, 1);
    // With 100 usable pixels and the caret at 130, the offset becomes 30 and the caret sits at the
    // right edge. Moving back to 20 then makes the offset 20, which puts the caret at the left
    // edge.
    if (caretX - e.xOffset > width) e.xOffset = caretX - width;
    if (caretX < e.xOffset) e.xOffset = caretX;
  }
}

// Scrolling comes first, so the repaint shows the final position, and the parent is told last,
// when the model and the scroll offset are already up to date.
void changed(HWND hwnd, Edit& e, bool notify) {
  keepCaretInView(hwnd, e);
  InvalidateRect(hwnd, nullptr, 1);
  if (notify) {
    notifyParent(hwnd, EN_UPDATE);
    notifyParent(hwnd, EN_CHANGE);
  }
}

// The character index nearest to a point of the client area.
size_t charAt(HWND hwnd, Edit& e, POINT p) {
  const TextMetrics& tm = metricsOf(hwnd, e);
  const EditModel& m = e.model;
  // During a drag the point can lie outside the client area. Above it, the negative y is taken as
  // the first visible line; below it, the line may be past the visible ones, and the scrolling
  // that follows brings it into view.
  size_t line = e.model.multiLine() ? m.firstVisibleLine() + size_t(std::max(0, p.y / tm.lineHeight)) : 0;
  // The subtraction cannot wrap round, as the model has at least one line even for an empty text.
  line = std::min(line, m.lineCount() - 1);
  size_t start = size_t(m.lineIndex(int32_t(line)));
  // Undoes the origin used in painting, 1 - xOffset: a click at x = 21 with an offset of 30 is
  // pixel 50 of the line's text.
  return start + tm.fit(m.line(line), p.x - 1 + e.xOffset);
}

void paint(HWND hwnd, Edit& e) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    bool disabled = !IsWindowEnabled(hwnd);
    // A read-only or disabled edit asks its parent for colours as a static control would.
    UINT colorMessage = (e.model.readOnly() || disabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    // The defaults go into the context before the parent is asked, so colours it sets while
    // answering replace them.
    gdi::SetTextColor(dc, disabled ? RGB(128, 128, 128) : RGB(0, 0, 0));
    gdi::SetBkColor(dc, RGB(255, 255, 255));
    HBRUSH brush = parentBrush(hwnd, dc, colorMessage, HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
    gdi::FillRect(dc, &client, brush);
    HGDIOBJ oldFont = gdi::SelectObject(dc, controlFont(e.font));
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    const TextMetrics& tm = metricsOf(hwnd, e);
    const EditModel& m = e.model;
    bool password = (m.style() & ES_PASSWORD) && !m.multiLine();
    bool showSelection = e.focused || (m.style() & ES_NOHIDESEL);
    int y = 0;
    for (size_t line = m.firstVisibleLine(); line < m.lineCount() && y < client.bottom; ++line, y += tm.lineHeight) {
      std::u16string shown(m.line(line));
      // One star for each character keeps the length, so text indices still match positions in the
      // shown string.
      if (password) shown.assign(shown.size(), u'*');
      size_t start = size_t(m.lineIndex(int32_t(line)));
      int x = 1 - e.xOffset;
      gdi::ExtTextOutW(dc, x, y, 0, nullptr, shown.data(), UINT(shown.size()), nullptr);
      // Turns a text index into a pixel position on this line, holding it within the line. For a
      // line of 5 characters starting at 10, index 12 measures 2 characters, index 20 all 5, and
      // index 3 none.
      auto xOf = [&](size_t index) {
        size_t n = std::min(index > start ? index - start : 0, shown.size());
        return x + tm.width(std::u16string_view(shown).substr(0, n));
      };
      size_t end = start + shown.size();
      // Inverts the part of the selection on this line. For a selection from 3 to 12 and a line
      // from 5 to 10, both ends are held to the line and it is inverted whole. A selection that
      // merely touches an end gives a == b and draws nothing.
      if (showSelection && m.selStart() != m.selEnd() && m.selStart() <= end && m.selEnd() >= start) {
        int a = xOf(std::max(m.selStart(), start)), b = xOf(std::min(m.selEnd(), end));
        if (b > a) gdi::PatBlt(dc, a, y, b - a, tm.lineHeight, gdi::DSTINVERT);
      }
      // The caret is an inverted column one pixel wide, drawn as part of the repaint, so moving it
      // requires invalidating the window.
      if (e.focused && m.caret() >= start && m.caret() <= end) gdi::PatBlt(dc, xOf(m.caret()), y, 1, tm.lineHeight, gdi::DSTINVERT);
    }
    // The font must be out of the context before EndPaint gives the context back.
    gdi::SelectObject(dc, oldFont);
  }
  EndPaint(hwnd, &ps);
  paintBorder(hwnd);
  const EditModel& m = e.model;
  RECT client;
  GetClientRect(hwnd, &client);
  const TextMetrics& tm = metricsOf(hwnd, e);
  // The horizontal range is an estimate of 6 pixels for each character of the longest line, so 80
  // characters count as 480. Looking at no more than 2000 lines bounds the work a long text adds
  // to each repaint.
  int longest = 1;
  for (size_t line = 0; line < m.lineCount() && line < 2000; ++line)
    longest = std::max<int>(longest, int(m.line(line).size()));
  // The first group counts lines, the second pixels. The floors of 1 keep the page sizes above
  // zero in a tiny window.
  paintScrollBars(hwnd, {int(m.firstVisibleLine()), std::max<int>(1, client.bottom / tm.lineHeight), int(m.lineCount())},
                  {e.xOffset, std::max<int>(1, client.right), std::max<int>(client.right, longest * 6)});
}

LRESULT onKey(HWND hwnd, Edit& e, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  using Move = EditModel::Move;
  switch (vk) {
    case VK_LEFT: e.model.move(Move::left, shift); break;
    case VK_RIGHT: e.model.move(Move::right, shift); break;
    // A single-line edit has no line above or below, so Up and Down step by one character instead.
    case VK_UP: e.model.move(e.model.multiLine() ? Move::up : Move::left, shift); break;
    case VK_DOWN: e.model.move(e.model.multiLine() ? Move::down : Move::right, shift); break;
    case VK_HOME: e.model.move(ctrl ? Move::textStart : Move::home, shift); break;
    case VK_END: e.model.move(ctrl ? Move::textEnd : Move::end, shift); break;
    case VK_DELETE:
      // Delete is the one key here that alters text, so it announces the change itself and returns
      // before the quiet update shared by the caret keys.
      if (e.model.deleteForward()) changed(hwnd, e, true);
      return 0;
    default:
      return 0;
  }
  changed(hwnd, e, false);
  return 0;
}

LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Edit* e = edits().find(hwnd);
  if (msg == WM_CREATE) {
    auto fresh = std::make_unique<Edit>();
    // The record is filled before it enters the table, and setText leaves the modified flag clear,
    // so the initial text does not count as an edit.
    fresh->model = EditModel(DWORD(GetWindowLongW(hwnd, GWL_STYLE)));
    if (const auto* cs = paramPointer<const CREATESTRUCTW>(uint32_t(lParam)); cs && cs->lpszName)
      fresh->model.setText(cs->lpszName);
    Edit* created = edits().create(hwnd, std::move(fresh));
    RECT client;
    GetClientRect(hwnd, &client);
    rewrap(hwnd, *created, client.right);
    return 0;
  }
  // Messages such as WM_NCCREATE arrive before WM_CREATE, when there is no record yet.
  if (!e) return DefWindowProcW(hwnd, msg, wParam, lParam);
  EditModel& m = e->model;
  m.setStyle(DWORD(GetWindowLongW(hwnd, GWL_STYLE)));  // styles may change under it
  switch (msg) {
    case WM_NCDESTROY:
      // This destroys the record, so neither e nor m may be used after it.
      edits().erase(hwnd);
      return 0;
    case WM_SETTEXT:
      // Changes made by a program are not announced: the console is written this way,
      // and its parent turns every notification into an event for the applet.
      m.setText(paramText(uint32_t(lParam)));
      e->xOffset = 0;
      changed(hwnd, *e, false);
      return 1;
    case WM_GETTEXT: {
      size_t capacity = 0;
      char16_t* buffer = paramPointer<char16_t>(uint32_t(lParam), &capacity);
      // Limited by both the caller's count and the memory behind the pointer, and the terminator
      // is included: a count of 5 copies at most 4 characters. The zero check below keeps room - 1
      // from wrapping round.
      size_t room = std::min<size_t>(wParam, capacity);
      if (!buffer || room == 0) return 0;
      size_t n = std::min(m.text().size(), room - 1);
      std::copy_n(m.text().begin(), n, buffer);
      buffer[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(m.text().size());
    case WM_SIZE:
      rewrap(hwnd, *e, LOWORD(uint32_t(lParam)));
      return 0;
    case WM_SETFONT: {
      e->font = HFONT(wParam);
      // Has to come before the rewrap, which would otherwise measure with the old font.
      e->metrics.reset();
      RECT client;
      GetClientRect(hwnd, &client);
      rewrap(hwnd, *e, client.right);
      if (LOWORD(uint32_t(lParam))) InvalidateRect(hwnd, nullptr, 1);
      return 0;
    }
    case WM_GETFONT:
      return LRESULT(e->font);
    case WM_GETDLGCODE:
      // Only a multi-line edit claims all keys, so that Enter and Tab reach it as text; in a
      // single-line edit they are left to the dialog manager.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (m.multiLine() ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      e->focused = true;
      InvalidateRect(hwnd, nullptr, 0);
      notifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->focused = false;
      InvalidateRect(hwnd, nullptr, 0);
      notifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_CHAR:
      switch (m.type(char16_t(wParam))) {
        case EditModel::Typed::changed: changed(hwnd, *e, true); break;
        case EditModel::Typed::full: notifyParent(hwnd, EN_MAXTEXT); break;
        case EditModel::Typed::ignored: break;
      }
      return 0;
    case WM_KEYDOWN:
      return onKey(hwnd, *e, wParam);
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      size_t at = charAt(hwnd, *e, pointOf(lParam));
      bool extend = wParam & MK_SHIFT;
      // With Shift the old anchor stays: anchor 3 and a click at 8 select 3 to 8. Without it both
      // ends go to the click.
      m.setSel(extend ? int32_t(m.anchor()) : int32_t(at), int32_t(at));
      e->dragging = true;
      // Capture keeps the moves and the button release coming here when the pointer leaves the
      // window.
      SetCapture(hwnd);
      changed(hwnd, *e, false);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->dragging) {
        size_t at = charAt(hwnd, *e, pointOf(lParam));
        m.setSel(int32_t(m.anchor()), int32_t(at));
        changed(hwnd, *e, false);
      }
      return 0;
    case WM_LBUTTONUP:
      if (e->dragging) {
        e->dragging = false;
        ReleaseCapture();
      }
      return 0;
    case WM_PAINT:
      paint(hwnd, *e);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting fills the background itself
    case EM_GETSEL: {
      if (DWORD* start = paramPointer<DWORD>(wParam)) *start = DWORD(m.selStart());
      if (DWORD* end = paramPointer<DWORD>(uint32_t(lParam))) *end = DWORD(m.selEnd());
      // The packed result has 16 bits for each end, so a position of 70000 is reported as 65535;
      // the two pointers receive the full values.
      return LRESULT(MAKELONG(WORD(std::min<size_t>(m.selStart(), 0xFFFF)), WORD(std::min<size_t>(m.selEnd(), 0xFFFF))));
    }
    case EM_SETSEL: {
      // Selecting what is selected already (the console's every write) shows nothing new.
      View before = viewOf(*e);
      m.setSel(int32_t(wParam), int32_t(lParam));
      keepCaretInView(hwnd, *e);
      if (!(viewOf(*e) == before)) InvalidateRect(hwnd, nullptr, 1);
      return 1;
    }
    // Works on a read-only edit as well, since the model checks that style only for typing and the
    // Delete key.
    case EM_REPLACESEL:
      m.replaceSel(paramText(uint32_t(lParam)));  // silently cut at the limit, as WM_SETTEXT is not
      changed(hwnd, *e, false);
      return 0;
    case EM_SETLIMITTEXT:
      m.setLimit(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return LRESULT(std::min<size_t>(m.limit(), 0x7FFFFFFF));
    case EM_GETLINECOUNT:
      return LRESULT(m.lineCount());
    case EM_LINEINDEX:
      return m.lineIndex(int32_t(wParam));
    case EM_LINELENGTH:
      // The parameter is a character index, not a line number; a negative one means the caret's
      // line.
      return int32_t(wParam) < 0 ? LRESULT(m.lineLength(m.caret())) : LRESULT(m.lineLength(wParam));
    case EM_LINEFROMCHAR:
      return LRESULT(m.lineFromChar(int32_t(wParam) < 0 ? m.caret() : wParam));
    case EM_GETLINE: {
      // The buffer's first word gives its size in characters; no terminator is added.
      size_t capacity = 0;
      char16_t* buffer = paramPointer<char16_t>(uint32_t(lParam), &capacity);
      if (!buffer || capacity == 0 || wParam >= m.lineCount()) return 0;
      // The size must be read before the copy, which overwrites that first word. A size of 4 and
      // the line "Hello" give "Hell" and the result 4.
      size_t room = std::min<size_t>(buffer[0], capacity);
      std::u16string_view line = m.line(wParam);
      size_t n = std::min(line.size(), room);
      std::copy_n(line.begin(), n, buffer);
      return LRESULT(n);
    }
    case EM_GETFIRSTVISIBLELINE:
      return LRESULT(m.firstVisibleLine());
    case EM_LINESCROLL:
      if (!m.multiLine()) return 0;
      // Moves the view alone; the caret may end up outside it until something scrolls back to it.
      m.scrollLines(int32_t(lParam));
      InvalidateRect(hwnd, nullptr, 1);
      return 1;
    case EM_SCROLLCARET:
      changed(hwnd, *e, false);
      return 1;
    case EM_GETMODIFY:
      return m.modified() ? 1 : 0;
    case EM_SETMODIFY:
      m.setModified(wParam != 0);
      return 0;
    case EM_SETREADONLY: {
      DWORD style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
      // The window's style is the lasting record of read-only mode; the model picks it up at the
      // next message, before the repaint.
      SetWindowLongW(hwnd, GWL_STYLE, LONG(wParam ? style | ES_READONLY : style & ~ES_READONLY));
      InvalidateRect(hwnd, nullptr, 1);
      return 1;
    }
    case EM_CANUNDO:
    case EM_UNDO:
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void registerEditClass() {
  WNDCLASSW wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = editProc;
  wc.lpszClassName = u"EDIT";
  registerSystemClass(wc);
}

}  // namespace platform::ui::controls
