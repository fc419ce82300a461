/*
 * Draws a push button and turns pen and key input into BN_CLICKED for its parent. buttonProc keeps
 * a Button record per window, made on WM_CREATE and dropped on WM_NCDESTROY; input and focus
 * messages change that record and invalidate the window, and paint draws from it.
 * registerFileDialogButtonClass has to run before a window of this class can be created.
 */
#include "platform/ui/controls/FileDialogButton.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/controls/ControlSupport.h"

namespace platform::ui::controls {

namespace {

struct Button {
  bool pressed = false;  // the pen went down on it and is still there
  bool focused = false;
};

// Allocated once and never freed, so no destructor runs at exit while windows may still use the
// table.
PerWindow<Button>& buttons() {
  static PerWindow<Button>* table = new PerWindow<Button>;
  return *table;
}

bool inside(HWND hwnd, LPARAM lParam) {
  POINT p = pointOf(lParam);
  RECT client;
  GetClientRect(hwnd, &client);
  return PtInRect(client, p);
}

void paint(HWND hwnd, const Button& b) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    gdi::FillRect(dc, &client, HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
    HGDIOBJ oldPen = gdi::SelectObject(dc, gdi::GetStockObject(gdi::BLACK_PEN));
    HGDIOBJ oldBrush = gdi::SelectObject(dc, gdi::GetStockObject(gdi::NULL_BRUSH));
    gdi::Rectangle(dc, 0, 0, client.right, client.bottom);
    if (b.focused) gdi::Rectangle(dc, 1, 1, client.right - 1, client.bottom - 1);
    HGDIOBJ oldFont = gdi::SelectObject(dc, gdi::GetStockObject(gdi::SYSTEM_FONT));
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::SetTextColor(dc, RGB(0, 0, 0));
    std::u16string text = windowText(hwnd);
    RECT label{3, 0, client.right - 3, client.bottom};
    gdi::DrawTextW(dc, text.c_str(), int(text.size()), &label,
                   gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
    // Inverts the inside and leaves the outer frame: a 50 by 20 client gives columns 1 to 48 and
    // rows 1 to 18.
    if (b.pressed) gdi::PatBlt(dc, 1, 1, client.right - 2, client.bottom - 2, gdi::DSTINVERT);
    gdi::SelectObject(dc, oldFont);
    gdi::SelectObject(dc, oldBrush);
    gdi::SelectObject(dc, oldPen);
  }
  EndPaint(hwnd, &ps);
}

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    buttons().create(hwnd, std::make_unique<Button>());
    return 0;
  }
  Button* b = buttons().find(hwnd);
  // Messages that arrive before WM_CREATE or after WM_NCDESTROY find no record.
  if (!b) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      buttons().erase(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *b);
      return 0;
    case WM_ERASEBKGND:
      // paint fills the whole client area, so erasing first would only flicker.
      return 1;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, 0);
      return r;
    }
    case WM_GETDLGCODE:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      b->focused = msg == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, 0);
      return 0;
    case WM_LBUTTONDOWN:
      b->pressed = true;
      // Capture brings the release here even when the pen has slid off the button.
      SetCapture(hwnd);
      InvalidateRect(hwnd, nullptr, 0);
      return 0;
    case WM_LBUTTONUP: {
      // pressed stays set while the pen slides off, so the release point decides; it must be read
      // before the next line clears it.
      bool click = b->pressed && inside(hwnd, lParam);
      b->pressed = false;
      ReleaseCapture();
      InvalidateRect(hwnd, nullptr, 0);
      // The parent may destroy the button while it handles the click.
      if (click) notifyParent(hwnd, BN_CLICKED);
      return 0;
    }
    case WM_KEYUP:
      if (wParam == VK_SPACE) notifyParent(hwnd, BN_CLICKED);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void registerFileDialogButtonClass() {
  WNDCLASSW wc;
  wc.lpfnWndProc = buttonProc;
  wc.lpszClassName = kFileDialogButtonClass;
  registerSystemClass(wc);
}

}  // namespace platform::ui::controls
