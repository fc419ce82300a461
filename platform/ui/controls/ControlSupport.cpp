/*
 * Supplies the measuring, notifying and drawing helpers that control procedures call, keeping no
 * state of its own between calls. Some helpers draw in a device context they are handed, in its
 * coordinates. The frame painters take a window instead, open a window DC and paint outside the
 * client area, so screen and client positions are first converted to offsets from the window's top
 * left corner. Whatever a helper opens, creates or selects is released, deleted or put back before
 * it returns.
 */
#include "platform/ui/controls/ControlSupport.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/Rects.h"

namespace platform::ui::controls {

// The low word of wParam carries the id and the high word the code: id 5 with code 1 gives
// 0x00010005. The message is sent, not posted, so the parent's handler runs to its end before this
// returns and may even destroy the control; callers should look their state up again before using
// it.
void notifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKELONG(WORD(GetDlgCtrlID(control)), code), LPARAM(control));
}

HFONT controlFont(HFONT chosen) { return chosen ? chosen : HFONT(gdi::GetStockObject(gdi::SYSTEM_FONT)); }

// Measures ever longer prefixes until one passes `extent`, then picks the nearer edge of the
// character that crosses it. With 6-pixel characters and an extent of 10, one character ends at 6
// and two at 12; (10 - 6) * 2 = 8 is at least 6, so the result is 2. An extent of 8 gives 4, less
// than 6, and the result is 1. Text that fits whole returns its full length, empty text 0.
size_t TextMetrics::fit(std::u16string_view text, int extent) const {
  size_t n = 0;
  int previous = 0;
  while (n < text.size()) {
    int w = width(text.substr(0, n + 1));
    if (w > extent) return (extent - previous) * 2 >= (w - previous) ? n + 1 : n;
    previous = w;
    ++n;
  }
  return n;
}

// The line height is read once, but `width` opens the window's DC anew at each call, because the
// DC used here is released before the result is returned. The function holds copies of both
// handles, so the window and font must still exist when it is called.
TextMetrics textMetrics(HWND hwnd, HFONT font) {
  TextMetrics m;
  HDC dc = gdi::GetDC(hwnd);
  if (!dc) {
    m.width = [](std::u16string_view t) { return int(t.size()) * 6; };
    return m;
  }
  HGDIOBJ old = gdi::SelectObject(dc, controlFont(font));
  gdi::TEXTMETRICW tm;
  if (gdi::GetTextMetricsW(dc, &tm)) {
    m.lineHeight = tm.tmHeight + tm.tmExternalLeading;
    m.measured = true;
  }
  gdi::SelectObject(dc, old);
  gdi::ReleaseDC(hwnd, dc);
  // Falls back to 6 pixels a character by itself, since the DC may be refused at a later call even
  // when the one above was granted.
  m.width = [hwnd, font](std::u16string_view t) {
    HDC dc = gdi::GetDC(hwnd);
    if (!dc) return int(t.size()) * 6;
    HGDIOBJ old = gdi::SelectObject(dc, controlFont(font));
    SIZE size;
    int w = gdi::GetTextExtentPoint32W(dc, t.data(), UINT(t.size()), &size) ? size.cx : int(t.size()) * 6;
    gdi::SelectObject(dc, old);
    gdi::ReleaseDC(hwnd, dc);
    return w;
  };
  return m;
}

// The parent gets the control's DC with the message, so it can set text colours there as well as
// choose a brush. No parent, or an answer of 0, means `fallback`.
HBRUSH parentBrush(HWND control, HDC hdc, UINT ctlColorMessage, HBRUSH fallback) {
  HWND parent = GetParent(control);
  LRESULT brush = parent ? SendMessageW(parent, ctlColorMessage, hdc, LPARAM(control)) : 0;
  return brush ? HBRUSH(brush) : fallback;
}

void paintBorder(HWND hwnd) {
  if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_BORDER)) return;
  HDC dc = gdi::GetWindowDC(hwnd);
  if (!dc) return;
  RECT r;
  GetWindowRect(hwnd, &r);
  // A window DC has its origin at the window's corner, so only the size of the screen rectangle is
  // used.
  RECT frame{0, 0, r.right - r.left, r.bottom - r.top};
  HBRUSH black = HBRUSH(gdi::GetStockObject(gdi::BLACK_BRUSH));
  RECT sides[] = {{frame.left, frame.top, frame.right, frame.top + 1},
                  {frame.left, frame.bottom - 1, frame.right, frame.bottom},
                  {frame.left, frame.top, frame.left + 1, frame.bottom},
                  {frame.right - 1, frame.top, frame.right, frame.bottom}};
  for (const RECT& s : sides) gdi::FillRect(dc, &s, black);
  gdi::ReleaseDC(hwnd, dc);
}

// Draws only the bars whose style bits are set, in the strips just right of and below the client
// area. The client size must therefore already leave room for them.
void paintScrollBars(HWND hwnd, ScrollState vertical, ScrollState horizontal) {
  DWORD style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
  if (!(style & (WS_VSCROLL | WS_HSCROLL))) return;
  HDC dc = gdi::GetWindowDC(hwnd);
  if (!dc) return;
  RECT wr, client;
  GetWindowRect(hwnd, &wr);
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  int left = origin.x - wr.left, top = origin.y - wr.top;  // the client area in window coordinates
  HBRUSH track = gdi::CreateSolidBrush(RGB(0xE0, 0xE0, 0xE0));
  HBRUSH thumb = gdi::CreateSolidBrush(RGB(0x80, 0x80, 0x80));
  // The thumb's length is the share of the track that `page` is of `total`, at least 6 pixels, and
  // its position scales over what is left. On a 100-pixel track with total 50, page 10 and first
  // 20, the size is 20 and the position 80 * 20 / 40 = 40; first 40 puts it flush with the end.
  // Clamping keeps a zero total or an outlying `first` from dividing by zero or leaving the track.
  auto bar = [&](RECT r, bool vert, ScrollState st) {
    gdi::FillRect(dc, &r, track);
    int length = vert ? r.bottom - r.top : r.right - r.left;
    int total = std::max(st.total, 1), page = std::clamp(st.page, 1, total);
    int size = std::max(6, length * page / total);
    int pos = total > page ? (length - size) * std::clamp(st.first, 0, total - page) / (total - page) : 0;
    RECT t = vert ? RECT{r.left + 1, r.top + pos, r.right - 1, r.top + pos + size}
                  : RECT{r.left + pos, r.top + 1, r.left + pos + size, r.bottom - 1};
    gdi::FillRect(dc, &t, thumb);
  };
  int sbw = GetSystemMetrics(SM_CXVSCROLL), sbh = GetSystemMetrics(SM_CYHSCROLL);
  if (style & WS_VSCROLL) bar({left + client.right, top, left + client.right + sbw, top + client.bottom}, true, vertical);
  if (style & WS_HSCROLL) bar({left, top + client.bottom, left + client.right, top + client.bottom + sbh}, false, horizontal);
  // Each bar stops at the client area's edge, so with both present neither covers the square where
  // they meet.
  if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
    RECT corner{left + client.right, top + client.bottom, left + client.right + sbw, top + client.bottom + sbh};
    gdi::FillRect(dc, &corner, track);
  }
  gdi::DeleteObject(track);
  gdi::DeleteObject(thumb);
  gdi::ReleaseDC(hwnd, dc);
}

void fillRect(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = gdi::CreateSolidBrush(color);
  gdi::FillRect(dc, &r, brush);
  gdi::DeleteObject(brush);
}

// The sides overlap at the corners, which does no harm with a solid colour.
void frameRect(HDC dc, const RECT& r, COLORREF color, int t) {
  RECT sides[] = {{r.left, r.top, r.right, r.top + t},
                  {r.left, r.bottom - t, r.right, r.bottom},
                  {r.left, r.top, r.left + t, r.bottom},
                  {r.right - t, r.top, r.right, r.bottom}};
  for (const RECT& s : sides) fillRect(dc, s, color);
}

// Inverting a pixel twice restores it, so the side loops start two pixels down and stop before the
// last row, leaving the corners to the first loop. Drawing the same frame again over unchanged
// pixels removes it.
void focusFrame(HDC dc, const RECT& r) {
  for (int x = r.left; x < r.right; x += 2) {
    gdi::PatBlt(dc, x, r.top, 1, 1, gdi::DSTINVERT);
    gdi::PatBlt(dc, x, r.bottom - 1, 1, 1, gdi::DSTINVERT);
  }
  for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
    gdi::PatBlt(dc, r.left, y, 1, 1, gdi::DSTINVERT);
    gdi::PatBlt(dc, r.right - 1, y, 1, 1, gdi::DSTINVERT);
  }
}

void drawGlyph(HDC dc, int x, int y, std::initializer_list<const char*> rows, COLORREF color) {
  int row = 0;
  for (const char* bits : rows) {
    for (int col = 0; bits[col]; ++col)
      if (bits[col] == '#') gdi::SetPixel(dc, x + col, y + row, color);
    ++row;
  }
}

// In a 15-by-15 box the size is 5 and the centre 7, 7. Pointing down, the rows run from y = 5,
// nine pixels wide, to y = 9, a single pixel; up reverses the offsets, and left and right swap the
// axes.
void drawArrow(HDC dc, const RECT& box, Arrow direction, COLORREF color) {
  int size = std::max(2, std::min(box.right - box.left, box.bottom - box.top) / 3);
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  bool vertical = direction == Arrow::up || direction == Arrow::down;
  bool forward = direction == Arrow::down || direction == Arrow::right;
  // Rows of the triangle from its base to its point, each one pixel shorter at both ends.
  for (int i = 0; i < size; ++i) {
    int offset = forward ? i - size / 2 : size / 2 - i;
    int half = size - 1 - i;
    RECT line = vertical ? RECT{cx - half, cy + offset, cx + half + 1, cy + offset + 1}
                         : RECT{cx + offset, cy - half, cx + offset + 1, cy + half + 1};
    fillRect(dc, line, color);
  }
}

// The length is passed on, so the view needs no terminating zero. The font is restored, but the
// text colour and transparent mode stay set in the DC.
void drawControlText(HDC dc, HFONT font, std::u16string_view text, RECT r, UINT format, COLORREF color) {
  HGDIOBJ old = gdi::SelectObject(dc, controlFont(font));
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::SetTextColor(dc, color);
  gdi::DrawTextW(dc, text.data(), int(text.size()), &r, format);
  gdi::SelectObject(dc, old);
}

}  // namespace platform::ui::controls

namespace platform::ui::controls {

// The top comes out negative when the caption lies above the client area, which lets a pen
// position in client coordinates be tested against it directly.
RECT captionButtonRect(HWND hwnd) {
  RECT wr, client;
  GetWindowRect(hwnd, &wr);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  GetClientRect(hwnd, &client);
  int captionHeight = GetSystemMetrics(SM_CYCAPTION);
  int right = wr.right - origin.x - 1;
  int top = wr.top - origin.y + 1;
  return {right - 30, top + 2, right - 2, top + captionHeight - 2};
}

void paintCaptionFrame(HWND hwnd, std::u16string_view caption, CaptionButton button) {
  DWORD style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
  HDC dc = gdi::GetWindowDC(hwnd);
  if (!dc) return;
  RECT r;
  GetWindowRect(hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  HBRUSH black = HBRUSH(gdi::GetStockObject(gdi::BLACK_BRUSH));
  RECT sides[] = {{0, 0, w, 1}, {0, h - 1, w, h}, {0, 0, 1, h}, {w - 1, 0, w, h}};
  for (const RECT& s : sides) gdi::FillRect(dc, &s, black);
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so a plain non-zero test would also
  // accept a window with just a border.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    int ch = GetSystemMetrics(SM_CYCAPTION);
    RECT bar{1, 1, w - 1, 1 + ch};
    HBRUSH barBrush = gdi::CreateSolidBrush(RGB(0, 0, 128));
    gdi::FillRect(dc, &bar, barBrush);
    gdi::DeleteObject(barBrush);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ old = gdi::SelectObject(dc, gdi::GetStockObject(gdi::SYSTEM_FONT));
    // The caption button, when there is one, keeps the right end of the bar.
    RECT text{bar.left + 4, bar.top, bar.right - (button != CaptionButton::none ? 34 : 4), bar.bottom};
    gdi::DrawTextW(dc, caption.data(), int(caption.size()), &text, gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
    if (button != CaptionButton::none) {
      POINT origin{0, 0};
      ClientToScreen(hwnd, &origin);
      RECT b = captionButtonRect(hwnd);
      // The button's rectangle is in client coordinates while this DC counts from the window's
      // corner, so it is shifted by the client area's offset in the window.
      RECT inWindow = offsetRect(b, origin.x - r.left, origin.y - r.top);
      const char16_t* label = button == CaptionButton::ok ? u"OK" : u"\u00d7";
      gdi::DrawTextW(dc, label, -1, &inWindow, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE);
      RECT frame[] = {{inWindow.left, inWindow.top, inWindow.right, inWindow.top + 1},
                      {inWindow.left, inWindow.bottom - 1, inWindow.right, inWindow.bottom},
                      {inWindow.left, inWindow.top, inWindow.left + 1, inWindow.bottom},
                      {inWindow.right - 1, inWindow.top, inWindow.right, inWindow.bottom}};
      HBRUSH white = HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH));
      for (const RECT& s : frame) gdi::FillRect(dc, &s, white);
    }
    gdi::SelectObject(dc, old);
  }
  gdi::ReleaseDC(hwnd, dc);
}

// The left and top checks come last, so a window larger than the screen keeps its top left corner
// visible. On a screen 240 wide, x = 200 with w = 100 moves to 140; w = 300 gives -60 and then 0.
RECT keepOnScreen(int x, int y, int w, int h) {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (x + w > sw) x = sw - w;
  if (y + h > sh) y = sh - h;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  return {x, y, x + w, y + h};
}

}  // namespace platform::ui::controls
