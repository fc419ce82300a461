#include "platform/ui/controls/ControlSupport.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowDC.h"

namespace platform::ui::controls {

void notifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKELONG(WORD(GetDlgCtrlID(control)), code), LPARAM(control));
}

HFONT controlFont(HFONT chosen) { return chosen ? chosen : HFONT(gdi::GetStockObject(gdi::SYSTEM_FONT)); }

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

TextMetrics textMetrics(HWND hwnd, HFONT font) {
  TextMetrics m;
  HDC dc = gdi::GetDC(hwnd);
  if (!dc) {
    m.width = [](std::u16string_view t) { return int(t.size()) * 6; };
    return m;
  }
  HGDIOBJ old = gdi::SelectObject(dc, controlFont(font));
  gdi::TEXTMETRICW tm;
  if (gdi::GetTextMetricsW(dc, &tm)) m.lineHeight = tm.tmHeight + tm.tmExternalLeading;
  gdi::SelectObject(dc, old);
  gdi::ReleaseDC(hwnd, dc);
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
  RECT frame{0, 0, r.right - r.left, r.bottom - r.top};
  HBRUSH black = HBRUSH(gdi::GetStockObject(gdi::BLACK_BRUSH));
  RECT sides[] = {{frame.left, frame.top, frame.right, frame.top + 1},
                  {frame.left, frame.bottom - 1, frame.right, frame.bottom},
                  {frame.left, frame.top, frame.left + 1, frame.bottom},
                  {frame.right - 1, frame.top, frame.right, frame.bottom}};
  for (const RECT& s : sides) gdi::FillRect(dc, &s, black);
  gdi::ReleaseDC(hwnd, dc);
}

}  // namespace platform::ui::controls
