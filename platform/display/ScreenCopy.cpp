#include "platform/display/ScreenCopy.h"

namespace platform::display {

void copyToXrgb(const gdi::Bitmap& screen, const RECT& r, uint32_t* out, int pitch) {
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* row = out + size_t(y - r.top) * pitch;
    for (int x = r.left; x < r.right; ++x) {
      COLORREF c = screen.pixel(x, y);
      row[x - r.left] = uint32_t(gdi::GetRValue(c)) << 16 | uint32_t(gdi::GetGValue(c)) << 8 | gdi::GetBValue(c);
    }
  }
}

}  // namespace platform::display
