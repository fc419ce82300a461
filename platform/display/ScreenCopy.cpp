/*
 * Converts a rectangle of the screen to 32-bit pixels, directly for 16-bit screens and through
 * pixel() for other depths.
 */
#include "platform/display/ScreenCopy.h"

namespace platform::display {

void copyToXrgb(const gdi::Bitmap& screen, const RECT& r, uint32_t* out, int pitch) {
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* row = out + size_t(y - r.top) * pitch;
    if (screen.bitsPerPixel() == 16) {  // the usual screen, converted without a call per pixel
      const uint8_t* in = screen.row(y);
      for (int x = r.left; x < r.right; ++x) {
        uint32_t v = uint32_t(in[2 * x]) | uint32_t(in[2 * x + 1]) << 8;
        // Splits 5-6-5 bits and moves each channel to the top of its byte, low bits zero: 0xFFFF
        // becomes 0x00F8FCF8.
        row[x - r.left] = ((v >> 11) & 0x1F) << 19 | ((v >> 5) & 0x3F) << 10 | (v & 0x1F) << 3;
      }
      continue;
    }
    for (int x = r.left; x < r.right; ++x) {
      COLORREF c = screen.pixel(x, y);
      row[x - r.left] = uint32_t(gdi::GetRValue(c)) << 16 | uint32_t(gdi::GetGValue(c)) << 8 | gdi::GetBValue(c);
    }
  }
}

}  // namespace platform::display
