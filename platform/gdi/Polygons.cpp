// Filled polygons: the brush fills the pixels whose centres lie inside the polygon
// by the alternate (even-odd) rule, then the pen draws the closed outline.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/DcAccess.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Painter.h"

namespace platform::gdi {

namespace {

void fillEvenOdd(Painter& painter, const std::vector<POINT>& points, const LOGBRUSH& brush, int rop2) {
  if (brush.lbStyle == BS_NULL) return;
  int64_t top = INT64_MAX, bottom = INT64_MIN;
  for (const POINT& p : points) top = std::min<int64_t>(top, p.y), bottom = std::max<int64_t>(bottom, p.y);
  // Only rows the context can show are scanned.
  int64_t visibleTop = INT64_MAX, visibleBottom = INT64_MIN;
  for (const RECT& c : painter.clipRects()) {
    visibleTop = std::min<int64_t>(visibleTop, int64_t(c.top) - painter.origin().y);
    visibleBottom = std::max<int64_t>(visibleBottom, int64_t(c.bottom) - painter.origin().y);
  }
  top = std::max(top, visibleTop);
  bottom = std::min(bottom, visibleBottom);
  std::vector<double> crossings;
  for (int64_t y = top; y < bottom; ++y) {
    const double yc = double(y) + 0.5;
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % points.size()];
      if ((a.y <= yc) == (b.y <= yc)) continue;
      crossings.push_back(a.x + (yc - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Pixels whose centre x + 0.5 lies in [from, to).
      double from = std::ceil(crossings[i] - 0.5), to = std::ceil(crossings[i + 1] - 0.5);
      auto at = [](double v) { return LONG(std::clamp(v, -1073741824.0, 1073741824.0)); };
      painter.fillBrush({at(from), LONG(y), at(to), LONG(y + 1)}, brush, rop2);
    }
  }
}

}  // namespace

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  if (!points || count < 2) return 0;
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    // Far-away points are pulled in so that edge arithmetic stays exact.
    std::vector<POINT> pts(points, points + count);
    for (POINT& p : pts) {
      p.x = std::clamp<LONG>(p.x, -(1 << 28), 1 << 28);
      p.y = std::clamp<LONG>(p.y, -(1 << 28), 1 << 28);
    }
    Painter painter(dc);
    fillEvenOdd(painter, pts, dc.brushData ? dc.brushData->brush : LOGBRUSH{BS_NULL, 0, 0}, dc.rop2);
    LOGPEN pen = dc.penData ? dc.penData->pen : LOGPEN{};
    int dash = 0;
    for (size_t i = 0; i < pts.size(); ++i) painter.strokeLine(pts[i], pts[(i + 1) % pts.size()], pen, dc.rop2, dash);
    return 1;
  });
}

}  // namespace platform::gdi
