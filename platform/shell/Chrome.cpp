/*
 * Draws the shell's flat areas, labels and frames through gdi; a frame is four one-pixel fills.
 */
#include "platform/shell/Chrome.h"

#include "platform/gdi/Gdi.h"

namespace platform::shell::chrome {

void fill(HDC hdc, const RECT& r, COLORREF color) {
  // Each fill owns its brush and must delete it, or brushes would pile up with every repaint.
  HBRUSH brush = gdi::CreateSolidBrush(color);
  gdi::FillRect(hdc, &r, brush);
  gdi::DeleteObject(brush);
}

void text(HDC hdc, std::u16string_view s, RECT r, COLORREF color, UINT format) {
  // The colour and background mode stay set on hdc after the call.
  gdi::SetTextColor(hdc, color);
  gdi::SetBkMode(hdc, gdi::TRANSPARENT);
  gdi::DrawTextW(hdc, s.data(), int(s.size()), &r,
                 format | gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS);
}

void frame(HDC hdc, const RECT& r, COLORREF color) {
  fill(hdc, {r.left, r.top, r.right, r.top + 1}, color);
  fill(hdc, {r.left, r.bottom - 1, r.right, r.bottom}, color);
  fill(hdc, {r.left, r.top, r.left + 1, r.bottom}, color);
  fill(hdc, {r.right - 1, r.top, r.right, r.bottom}, color);
}

}  // namespace platform::shell::chrome
