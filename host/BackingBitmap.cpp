/*
 * Keeps a screen-sized memory picture of a window: create copies the window into it, repaint
 * copies it back into a paint context, and clear whitens it. state_.dc is set only once the bitmap
 * exists and is selected, so a zero there makes repaint, clear and the destructor do nothing.
 */
#include "host/BackingBitmap.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/WindowStyles.h"

namespace host {
namespace {
namespace gdi = platform::gdi;
}  // namespace

BackingBitmap::~BackingBitmap() {
  if (!state_.dc) return;
  // The bitmap has to be selected out before it is deleted, since GDI does not delete one still
  // selected into a context.
  gdi::SelectObject(state_.dc, previous_);
  gdi::DeleteObject(bitmap_);
  gdi::DeleteDC(state_.dc);
}

platform::RECT BackingBitmap::screen() const {
  return {0, 0, platform::ui::GetSystemMetrics(platform::ui::SM_CXSCREEN), platform::ui::GetSystemMetrics(platform::ui::SM_CYSCREEN)};
}

bool BackingBitmap::create(platform::HWND window) {
  // A repeated call keeps the first picture and does not copy the window again.
  if (state_.dc) return true;
  const platform::RECT r = screen();
  platform::HDC windowDc = gdi::GetDC(window);
  platform::HDC memory = gdi::CreateCompatibleDC(windowDc);
  platform::HBITMAP bitmap = memory ? gdi::CreateCompatibleBitmap(windowDc, r.right, r.bottom) : 0;
  if (bitmap) {
    previous_ = gdi::SelectObject(memory, bitmap);
    gdi::BitBlt(memory, 0, 0, r.right, r.bottom, windowDc, 0, 0, gdi::SRCCOPY);
    bitmap_ = bitmap;
    state_.dc = memory;
  } else if (memory) {
    gdi::DeleteDC(memory);
  }
  gdi::ReleaseDC(window, windowDc);
  return state_.dc != 0;
}

void BackingBitmap::repaint(platform::HDC paintDc) {
  if (!state_.dc || state_.mirroring.load() != 1) return;
  const platform::RECT r = screen();
  platform::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
  gdi::FillRect(paintDc, &r, white);
  gdi::DeleteObject(white);
  gdi::BitBlt(paintDc, 0, 0, r.right, r.bottom, state_.dc, 0, 0, gdi::SRCCOPY);
}

void BackingBitmap::clear() {
  if (!state_.dc) return;
  const platform::RECT r = screen();
  gdi::FillRect(state_.dc, &r, platform::HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
}

}  // namespace host
