/*
 * Paints a static child window as text, an icon glyph, a bitmap, or a plain rectangle or frame, as
 * the type bits of its style say. The setter messages only store a value and invalidate the
 * window; the drawing is done at WM_PAINT, from the style, text and stored handles of that moment.
 * The handles live in a per-window entry made at WM_CREATE and erased at WM_NCDESTROY. With
 * SS_NOTIFY, taps and changes of the enabled state are also reported to the parent.
 */
#include "platform/ui/controls/StaticControl.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/controls/ControlSupport.h"

namespace platform::ui::controls {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128);

// The handles are borrowed: nothing here deletes them, and 0 means none has been set.
struct Static {
  HFONT font = 0;
  LRESULT bitmap = 0;
  LRESULT icon = 0;
};

PerWindow<Static>& statics() {
  static PerWindow<Static>* table = new PerWindow<Static>;
  return *table;
}

// Null for an icon that has no glyph, in which case paintIcon draws not even the box.
const char16_t* iconGlyph(LRESULT icon) {
  switch (icon) {
    case IDI_HAND: return u"X";
    case IDI_QUESTION: return u"?";
    case IDI_EXCLAMATION: return u"!";
    case IDI_ASTERISK: return u"i";
    default: return nullptr;
  }
}

// "#32515" names a standard icon by number, as a resource name does.
LRESULT iconFromText(std::u16string_view text) {
  if (text.size() < 2 || text[0] != u'#') return 0;
  uint32_t n = 0;
  for (char16_t c : text.substr(1)) {
    // The limit is tested before each multiplication, so n stays below about a million and cannot
    // overflow however many digits follow. One character that is not a digit rejects the whole
    // text.
    if (c < u'0' || c > u'9' || n > 100000) return 0;
    n = n * 10 + uint32_t(c - u'0');
  }
  return LRESULT(n);
}

void paintIcon(HDC dc, const RECT& client, LRESULT icon) {
  const char16_t* glyph = iconGlyph(icon);
  if (!glyph) return;
  // The icon takes a fixed 32 by 32 pixels at the top left, whatever the size of the control.
  RECT box{client.left, client.top, client.left + 32, client.top + 32};
  frameRect(dc, box, kBlack);
  drawControlText(dc, 0, glyph, box, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE, kBlack);
}

void paintBitmap(HDC dc, const RECT& client, LRESULT bitmap, bool centred) {
  gdi::BITMAP bm{};
  // A handle that GetObjectW cannot describe leaves just the background, before any device context
  // has been made.
  if (!bitmap || !gdi::GetObjectW(HGDIOBJ(bitmap), sizeof(bm), &bm)) return;
  HDC source = gdi::CreateCompatibleDC(dc);
  HGDIOBJ old = gdi::SelectObject(source, HGDIOBJ(bitmap));
  // A 40-pixel bitmap in a 100-pixel client starts at 30; one of 140 pixels starts at -20 and
  // loses the same amount on both sides.
  int x = centred ? (client.right - bm.bmWidth) / 2 : 0, y = centred ? (client.bottom - bm.bmHeight) / 2 : 0;
  gdi::BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, source, 0, 0, gdi::SRCCOPY);
  // The bitmap has to leave the memory context before that is deleted, so that it is free to be
  // selected elsewhere.
  gdi::SelectObject(source, old);
  gdi::DeleteDC(source);
}

UINT textFormat(DWORD style) {
  UINT format = (style & SS_NOPREFIX) ? gdi::DT_NOPREFIX : 0;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= gdi::DT_CENTER | gdi::DT_WORDBREAK; break;
    case SS_RIGHT: format |= gdi::DT_RIGHT | gdi::DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP:
    case SS_SIMPLE: format |= gdi::DT_LEFT | gdi::DT_SINGLELINE; break;
    default: format |= gdi::DT_LEFT | gdi::DT_WORDBREAK; break;
  }
  // DT_VCENTER works for a single line only, so the word wrap that the type asked for is taken out
  // again.
  if (style & SS_CENTERIMAGE) format = (format & ~gdi::DT_WORDBREAK) | gdi::DT_SINGLELINE | gdi::DT_VCENTER;
  return format;
}

void paint(HWND hwnd, Static& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    DWORD style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
    DWORD type = style & SS_TYPEMASK;
    // The parent may choose the background through WM_CTLCOLORSTATIC; white is the fallback.
    HBRUSH back = parentBrush(hwnd, dc, WM_CTLCOLORSTATIC, HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
    switch (type) {
      case SS_BLACKRECT: fillRect(dc, client, kBlack); break;
      case SS_GRAYRECT: fillRect(dc, client, kGrey); break;
      case SS_WHITERECT: fillRect(dc, client, kWhite); break;
      case SS_BLACKFRAME: frameRect(dc, client, kBlack); break;
      case SS_GRAYFRAME: frameRect(dc, client, kGrey); break;
      case SS_WHITEFRAME: frameRect(dc, client, kWhite); break;
      case SS_ICON:
        gdi::FillRect(dc, &client, back);
        // An icon set by message goes before the one that the window text names.
        paintIcon(dc, client, s.icon ? s.icon : iconFromText(windowText(hwnd)));
        break;
      case SS_BITMAP:
        gdi::FillRect(dc, &client, back);
        paintBitmap(dc, client, s.bitmap, style & SS_CENTERIMAGE);
        break;
      default: {
        gdi::FillRect(dc, &client, back);
        std::u16string text = windowText(hwnd);
        drawControlText(dc, s.font, text, client, textFormat(style), IsWindowEnabled(hwnd) ? kBlack : kGrey);
      }
    }
  }
  EndPaint(hwnd, &ps);
  paintBorder(hwnd);
}

bool notifies(HWND hwnd) { return GetWindowLongW(hwnd, GWL_STYLE) & SS_NOTIFY; }

// Gives back the former handle, so a caller that owns it can dispose of it.
LRESULT swap(LRESULT& slot, LRESULT value, HWND hwnd) {
  LRESULT old = slot;
  slot = value;
  InvalidateRect(hwnd, nullptr, 1);
  return old;
}

LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    statics().create(hwnd, std::make_unique<Static>());
    return 0;
  }
  Static* s = statics().find(hwnd);
  if (!s) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      statics().erase(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      // Reported as erased without drawing; paint fills the background itself, with the parent's
      // brush where the type needs one.
      return 1;
    case WM_SETTEXT: {
      // The default procedure stores the text first, and the repaint then reads it back through
      // windowText.
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, 1);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, 1);
      if (notifies(hwnd)) notifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      return 0;
    case WM_SETFONT:
      s->font = HFONT(wParam);
      // The low word of lParam says whether to redraw at once; otherwise the new font shows at the
      // next paint.
      if (LOWORD(uint32_t(lParam))) InvalidateRect(hwnd, nullptr, 1);
      return 0;
    case WM_GETFONT:
      return LRESULT(s->font);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (notifies(hwnd)) notifyParent(hwnd, msg == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
      return 0;
    case STM_SETIMAGE:
      if (wParam == IMAGE_ICON) return swap(s->icon, lParam, hwnd);
      // Any other image type changes nothing and gives 0.
      return wParam == IMAGE_BITMAP ? swap(s->bitmap, lParam, hwnd) : 0;
    case STM_GETIMAGE:
      return wParam == IMAGE_ICON ? s->icon : wParam == IMAGE_BITMAP ? s->bitmap : 0;
    case STM_SETICON:
      // Uses the same slot as STM_SETIMAGE with IMAGE_ICON, so each replaces what the other has
      // set.
      return swap(s->icon, LRESULT(wParam), hwnd);
    case STM_GETICON:
      return s->icon;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void registerStaticClass() {
  WNDCLASSW wc;
  // Without CS_DBLCLKS the second tap would arrive as another WM_LBUTTONDOWN, and the parent would
  // get STN_CLICKED twice instead of STN_DBLCLK.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = staticProc;
  wc.lpszClassName = u"STATIC";
  registerSystemClass(wc);
}

}  // namespace platform::ui::controls
