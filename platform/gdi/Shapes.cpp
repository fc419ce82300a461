// Lines, rectangles and pixels with the device's rules: right and bottom edges and a
// line's last point are not drawn.
#include <algorithm>

#include "platform/gdi/DcAccess.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Painter.h"

namespace platform::gdi {

namespace {

LOGPEN penOf(const DeviceContext& dc) { return dc.penData ? dc.penData->pen : LOGPEN{}; }
LOGBRUSH brushOf(const DeviceContext& dc) { return dc.brushData ? dc.brushData->brush : LOGBRUSH{BS_NULL, 0, 0}; }

}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    auto b = findAs<BrushObject>(brush, GdiKind::Brush);
    if (!b) return 0;
    Painter painter(dc);
    painter.fillBrush(*rect, b->brush);
    return 1;
  });
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    // Far beyond any bitmap, coordinates are clamped so edge arithmetic cannot overflow.
    auto c = [](int v) { return std::clamp(v, -(1 << 30), 1 << 30); };
    int l = c(std::min(left, right)), r = c(std::max(left, right));
    int t = c(std::min(top, bottom)), b = c(std::max(top, bottom));
    if (r == l || b == t) return 1;
    Painter painter(dc);
    LOGPEN pen = penOf(dc);
    if (pen.lopnStyle == PS_NULL) {
      // Without an outline the fill stops one pixel short of the right and bottom edges.
      painter.fillBrush({l, t, r - 1, b - 1}, brushOf(dc), dc.rop2);
      return 1;
    }
    int width = std::clamp<LONG>(pen.lopnWidth.x, 1, 1024);
    int before = (width - 1) / 2, after = width / 2;
    int x0 = l, x1 = r - 1, y0 = t, y1 = b - 1;  // the outline's pixel path
    painter.fillBrush({x0 + after + 1, y0 + after + 1, x1 - before, y1 - before}, brushOf(dc), dc.rop2);
    if (width == 1 && pen.lopnStyle != PS_SOLID && pen.lopnStyle != PS_INSIDEFRAME) {
      // Patterned outlines run around the box as one closed path.
      POINT corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
      int dash = 0;
      for (int i = 0; i < 4; ++i) painter.strokeLine(corners[i], corners[i + 1], pen, dc.rop2, dash);
      return 1;
    }
    uint32_t raw = painter.toRaw(pen.lopnColor);
    // Four bands that do not overlap, so XOR-like operations stay exact at corners.
    int topEnd = y0 + after + 1;
    int bottomStart = std::max(y1 - before, topEnd);
    int leftEnd = x0 + after + 1;
    int rightStart = std::max(x1 - before, leftEnd);
    painter.fillRect({x0 - before, y0 - before, x1 + after + 1, topEnd}, raw, dc.rop2);
    painter.fillRect({x0 - before, bottomStart, x1 + after + 1, y1 + after + 1}, raw, dc.rop2);
    painter.fillRect({x0 - before, topEnd, leftEnd, bottomStart}, raw, dc.rop2);
    painter.fillRect({rightStart, topEnd, x1 + after + 1, bottomStart}, raw, dc.rop2);
    return 1;
  });
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  if (!points || count < 2) return 0;
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    Painter painter(dc);
    LOGPEN pen = penOf(dc);
    int dash = 0;
    for (int i = 0; i + 1 < count; ++i) painter.strokeLine(points[i], points[i + 1], pen, dc.rop2, dash);
    return 1;
  });
}

BOOL LineTo(HDC hdc, int x, int y) {
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    Painter painter(dc);
    int dash = 0;
    painter.strokeLine(dc.currentPosition, {x, y}, penOf(dc), dc.rop2, dash);
    dc.currentPosition = {x, y};
    return 1;
  });
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  return withDC(hdc, CLR_INVALID, [&](DeviceContext& dc) {
    Painter painter(dc);
    if (!painter.colorAt(x, y)) return CLR_INVALID;
    uint32_t raw = painter.toRaw(color & 0xFFFFFF);
    painter.plot(x, y, raw);
    return painter.target().toColor(raw);
  });
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  return withDC(hdc, CLR_INVALID, [&](DeviceContext& dc) {
    Painter painter(dc);
    return painter.colorAt(x, y).value_or(CLR_INVALID);
  });
}

}  // namespace platform::gdi
