/*
 * Draws a scroll bar and turns presses, drags and keys into scroll messages for its parent. Each
 * window's state is made at WM_CREATE, looked up for every later message and dropped at
 * WM_NCDESTROY. A press records the part under the pen and takes the capture, moves then drag the
 * thumb, and the release or a lost capture ends the press. Painting and hit testing both take
 * their geometry from the ScrollBarModel, so they agree. Input changes only the tracked position,
 * while the position itself changes through the SBM_ messages.
 */
#include "platform/ui/controls/ScrollBar.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/ScrollBarModel.h"

namespace platform::ui::controls {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128),
                   kTrack = RGB(224, 224, 224);

using Part = ScrollBarModel::Part;

// pressed is other than none from the press until the release or the loss of the capture. keyDown
// notes that a key has scrolled and that an SB_ENDSCROLL is still due.
struct ScrollBar {
  ScrollBarModel model;
  Part pressed = Part::none;
  int grab = 0;  // while dragging: the pen's distance from the thumb's start
  bool keyDown = false;
};

PerWindow<ScrollBar>& bars() {
  static PerWindow<ScrollBar>* table = new PerWindow<ScrollBar>;
  return *table;
}

bool vertical(HWND hwnd) { return GetWindowLongW(hwnd, GWL_STYLE) & SBS_VERT; }

// Length along the bar and thickness across it.
std::pair<int, int> extent(HWND hwnd) {
  RECT c;
  GetClientRect(hwnd, &c);
  return vertical(hwnd) ? std::pair<int, int>{c.bottom, c.right} : std::pair<int, int>{c.right, c.bottom};
}

int along(HWND hwnd, LPARAM lParam) {
  POINT p = pointOf(lParam);
  return vertical(hwnd) ? p.y : p.x;
}

void tell(HWND hwnd, WORD code, int pos = 0) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  // The message has room for only the low 16 bits of the position: 70000 arrives as 4464. The full
  // value is in the model before the message is sent, so the parent can ask for it with
  // SBM_GETSCROLLINFO and SIF_TRACKPOS.
  SendMessageW(parent, vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKELONG(code, WORD(pos)), LPARAM(hwnd));
}

// Called for arrow boxes and page areas only; a press on the thumb or on nothing is sorted out
// before.
WORD codeOf(Part part) {
  switch (part) {
    case Part::lineUp: return SB_LINEUP;
    case Part::pageUp: return SB_PAGEUP;
    case Part::pageDown: return SB_PAGEDOWN;
    default: return SB_LINEDOWN;
  }
}

// A rectangle along the bar, from `start` for `length` pixels.
RECT span(HWND hwnd, int start, int length) {
  auto [len, thick] = extent(hwnd);
  (void)len;
  return vertical(hwnd) ? RECT{0, start, thick, start + length} : RECT{start, 0, start + length, thick};
}

void paint(HWND hwnd, ScrollBar& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    auto [length, thickness] = extent(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    ScrollBarModel::Layout l = s.model.layout(length, thickness);
    RECT client;
    GetClientRect(hwnd, &client);
    fillRect(dc, client, kTrack);
    bool vert = vertical(hwnd);
    COLORREF ink = enabled ? kBlack : kGrey;
    auto arrowBox = [&](RECT r, Arrow a, bool pressed) {
      fillRect(dc, r, pressed ? kBlack : kWhite);
      frameRect(dc, r, ink);
      drawArrow(dc, r, a, pressed ? kWhite : ink);
    };
    arrowBox(span(hwnd, 0, l.arrow), vert ? Arrow::up : Arrow::left, s.pressed == Part::lineUp);
    arrowBox(span(hwnd, length - l.arrow, l.arrow), vert ? Arrow::down : Arrow::right, s.pressed == Part::lineDown);
    // No thumb when there is nowhere to scroll: a range of 0..100 with a page of 101 has 0 as its
    // highest position, the same as its lowest.
    if (enabled && l.trackLength > 0 && s.model.maxPos() > s.model.min()) {
      RECT thumb = span(hwnd, l.thumbStart, l.thumbLength);
      fillRect(dc, thumb, kWhite);
      frameRect(dc, thumb, kBlack);
    }
  }
  EndPaint(hwnd, &ps);
}

// Arrow keys that run across the bar are ignored, and as they return before keyDown is set, their
// release sends no SB_ENDSCROLL.
void onKey(HWND hwnd, ScrollBar& s, WPARAM vk) {
  bool vert = vertical(hwnd);
  WORD code;
  switch (vk) {
    case VK_UP: if (!vert) return; code = SB_LINEUP; break;
    case VK_LEFT: if (vert) return; code = SB_LINEUP; break;
    case VK_DOWN: if (!vert) return; code = SB_LINEDOWN; break;
    case VK_RIGHT: if (vert) return; code = SB_LINEDOWN; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: return;
  }
  // A held key repeats its code with every WM_KEYDOWN, but the flag yields a single SB_ENDSCROLL
  // at the key-up.
  s.keyDown = true;
  tell(hwnd, code);
}

template <class T>
T* pointerParam(LPARAM lParam) {
  return paramPointer<T>(uint32_t(lParam));
}

LRESULT scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    bars().create(hwnd, std::make_unique<ScrollBar>());
    return 0;
  }
  ScrollBar* s = bars().find(hwnd);
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  ScrollBarModel& m = s->model;
  auto redraw = [&](bool yes) {
    if (yes) InvalidateRect(hwnd, nullptr, 1);
  };
  switch (msg) {
    case WM_NCDESTROY:
      bars().erase(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_ENABLE:
      redraw(true);
      return 0;
    case WM_GETDLGCODE:
      // In a dialog this keeps the arrow keys for the bar instead of letting them move the focus.
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      auto [length, thickness] = extent(hwnd);
      int at = along(hwnd, lParam);
      s->pressed = m.partAt(at, length, thickness);
      if (s->pressed == Part::none) return 0;
      // With the capture the drag goes on, and the release is seen, when the pen leaves the bar.
      SetCapture(hwnd);
      if (GetWindowLongW(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
      if (s->pressed == Part::thumb) {
        // Keeps the thumb from jumping to the pen. With the thumb at 30 and a press at 35, grab is
        // 5, and a move to 55 asks for the position that puts the thumb at 50.
        s->grab = at - m.layout(length, thickness).thumbStart;
        // Tracking starts from the current position, so a tap on the thumb without a move reports
        // that same position when it is let go.
        m.setTrackPos(m.pos());
      } else {
        redraw(true);
        tell(hwnd, codeOf(s->pressed));
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->pressed == Part::thumb) {
        auto [length, thickness] = extent(hwnd);
        int pos = m.posAt(along(hwnd, lParam) - s->grab, length, thickness);
        // Moves too small to change the position send nothing. The thumb is drawn at the model's
        // position, so it follows the pen only as far as the parent sets that position.
        if (pos != m.trackPos()) {
          m.setTrackPos(pos);
          tell(hwnd, SB_THUMBTRACK, pos);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      Part was = s->pressed;
      if (was == Part::none) return 0;
      // Cleared before ReleaseCapture, so that the WM_CAPTURECHANGED it brings does not count as
      // an interrupted press.
      s->pressed = Part::none;
      ReleaseCapture();
      redraw(true);
      if (was == Part::thumb) tell(hwnd, SB_THUMBPOSITION, m.trackPos());
      tell(hwnd, SB_ENDSCROLL);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // An interrupted press is dropped silently, with neither SB_THUMBPOSITION nor SB_ENDSCROLL.
      if (s->pressed != Part::none) s->pressed = Part::none, redraw(true);
      return 0;
    case WM_KEYDOWN:
      onKey(hwnd, *s, wParam);
      return 0;
    case WM_KEYUP:
      if (s->keyDown) {
        s->keyDown = false;
        tell(hwnd, SB_ENDSCROLL);
      }
      return 0;
    case SBM_SETPOS: {
      int before = m.setPos(int(wParam));
      // Repaints only if the caller asked for it and the clamped position really changed.
      redraw(lParam != 0 && before != m.pos());
      return before;
    }
    case SBM_GETPOS:
      return m.pos();
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int before = m.setRange(int(wParam), int(lParam));
      redraw(msg == SBM_SETRANGEREDRAW);
      return before;
    }
    case SBM_GETRANGE:
      // Either pointer may be null; that end of the range is then left out.
      if (int* lo = pointerParam<int>(LPARAM(wParam))) *lo = m.min();
      if (int* hi = pointerParam<int>(lParam)) *hi = m.max();
      return 0;
    case SBM_SETSCROLLINFO: {
      const SCROLLINFO* info = pointerParam<const SCROLLINFO>(lParam);
      // A structure of another size is refused with 0 before the model is touched.
      if (!info || info->cbSize != sizeof(SCROLLINFO)) return 0;
      int pos = m.setInfo(*info);
      redraw(wParam != 0);
      return pos;
    }
    case SBM_GETSCROLLINFO: {
      SCROLLINFO* info = pointerParam<SCROLLINFO>(lParam);
      if (!info || info->cbSize != sizeof(SCROLLINFO)) return 0;
      m.getInfo(*info);
      return 1;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void registerScrollBarClass() {
  WNDCLASSW wc;
  wc.lpfnWndProc = scrollBarProc;
  wc.lpszClassName = u"SCROLLBAR";
  registerSystemClass(wc);
}

}  // namespace platform::ui::controls
