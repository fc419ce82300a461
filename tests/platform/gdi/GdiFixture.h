// A memory context on a small white bitmap, for tests that draw and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"

namespace platform::gdi::test {

class MemoryCanvas {
 public:
  explicit MemoryCanvas(int width = 40, int height = 30, int bpp = 16) {
    dc = CreateCompatibleDC(0);
    bitmap = CreateBitmap(width, height, 1, UINT(bpp), nullptr);
    previous = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    white = GetPixel(dc, 0, 0);
  }
  ~MemoryCanvas() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
  // A row as text: '#' where the pixel is not white, '.' where it is.
  std::string row(int y, int from, int to) const {
    std::string s;
    for (int x = from; x < to; ++x) s += at(x, y) == white ? '.' : '#';
    return s;
  }

  HDC dc = 0;
  HBITMAP bitmap = 0;
  HGDIOBJ previous = 0;
  COLORREF white = 0;  // white as this bitmap's format reports it
};

}  // namespace platform::gdi::test
