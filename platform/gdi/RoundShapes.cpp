// Ellipses and rounded rectangles. Both are a box whose corners are quarter
// ellipses (an ellipse is all corner), drawn row by row: each row of the shape is
// one span of pixels whose centres lie inside it, the outline is the shape less the
// shape shrunk by the pen width on every side, and the brush fills what is left.
// The whole figure stays inside the box, whose right and bottom edges are excluded.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/DcAccess.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Painter.h"

namespace platform::gdi {

namespace {

struct Span {
  int x0 = 0, x1 = 0;  // [x0, x1); empty when x0 >= x1
};

// Row spans of a box [l, r) x [t, b) with corner ellipses of cw by ch.
std::vector<Span> roundedSpans(int l, int t, int r, int b, int cw, int ch) {
  const double rw = std::min<double>(std::max(cw, 0), r - l) / 2, rh = std::min<double>(std::max(ch, 0), b - t) / 2;
  std::vector<Span> rows(size_t(b - t));
  for (int y = t; y < b; ++y) {
    double yc = y + 0.5, inset = 0;
    double d = yc < t + rh ? (t + rh - yc) / rh : (yc > b - rh ? (yc - (b - rh)) / rh : 0);
    if (d > 0) inset = rw * (1 - std::sqrt(std::max(0.0, 1 - d * d)));
    rows[size_t(y - t)] = {int(std::ceil(l + inset - 0.5)), int(std::floor(r - inset - 0.5)) + 1};
  }
  return rows;
}

void drawRounded(DeviceContext& dc, int left, int top, int right, int bottom, int cw, int ch) {
  auto c = [](int v) { return std::clamp(v, -(1 << 14), 1 << 14); };
  int l = c(std::min(left, right)), r = c(std::max(left, right));
  int t = c(std::min(top, bottom)), b = c(std::max(top, bottom));
  LOGPEN pen = dc.penData ? dc.penData->pen : LOGPEN{};
  LOGBRUSH brush = dc.brushData ? dc.brushData->brush : LOGBRUSH{BS_NULL, 0, 0};
  const bool outlined = pen.lopnStyle != PS_NULL;
  // Without an outline the fill keeps off the right and bottom edges, as a rectangle's does.
  if (!outlined) --r, --b;
  if (r <= l || b <= t) return;
  Painter painter(dc);
  std::vector<Span> outer = roundedSpans(l, t, r, b, cw, ch);
  const int width = outlined ? std::clamp<LONG>(pen.lopnWidth.x, 1, 1024) : 0;
  const uint32_t penRaw = painter.toRaw(pen.lopnColor);
  // Solid outlines are drawn span by span; patterned ones are gathered and drawn
  // along their path.
  const bool dashed = outlined && width == 1 && pen.lopnStyle != PS_SOLID && pen.lopnStyle != PS_INSIDEFRAME;
  std::vector<POINT> patterned;
  auto outline = [&](RECT span) {
    if (!dashed) {
      painter.fillRect(span, penRaw, dc.rop2);
      return;
    }
    for (LONG x = span.left; x < span.right; ++x) patterned.push_back({x, span.top});
  };
  const int rows = b - t;
  // Only rows the context can show are drawn; a patterned outline takes all of its
  // path, so that its dashes fall in the same places however much of it shows.
  int64_t firstRow = dashed ? 0 : INT64_MAX, endRow = dashed ? rows : INT64_MIN;
  for (const RECT& c : painter.clipRects()) {
    firstRow = std::min<int64_t>(firstRow, int64_t(c.top) - painter.origin().y - t);
    endRow = std::max<int64_t>(endRow, int64_t(c.bottom) - painter.origin().y - t);
  }
  for (int i = int(std::max<int64_t>(firstRow, 0)); i < std::min<int64_t>(endRow, rows); ++i) {
    // The inner span: pixels whose whole neighbourhood of the pen's width is inside.
    Span inner{INT32_MIN, INT32_MAX};
    for (int k = -width; k <= width; ++k) {
      if (i + k < 0 || i + k >= rows) {
        inner = {0, 0};
        break;
      }
      inner.x0 = std::max(inner.x0, outer[size_t(i + k)].x0 + width);
      inner.x1 = std::min(inner.x1, outer[size_t(i + k)].x1 - width);
    }
    const Span& o = outer[size_t(i)];
    if (o.x0 >= o.x1) continue;
    const int y = t + i;
    if (inner.x0 >= inner.x1) {
      if (outlined) outline({o.x0, y, o.x1, y + 1});
      continue;
    }
    painter.fillBrush({inner.x0, y, inner.x1, y + 1}, brush, dc.rop2);
    if (outlined) {
      outline({o.x0, y, inner.x0, y + 1});
      outline({inner.x1, y, o.x1, y + 1});
    }
  }
  if (!patterned.empty()) {
    // Patterned outlines: the pixels in order around the centre, counter-clockwise
    // from the right, with the pen's dashes along that path.
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    auto angle = [&](const POINT& p) {
      double a = std::atan2(cy - (p.y + 0.5), p.x + 0.5 - cx);
      return a < 0 ? a + 2 * M_PI : a;
    };
    std::sort(patterned.begin(), patterned.end(), [&](const POINT& a, const POINT& b) { return angle(a) < angle(b); });
    for (size_t i = 0; i < patterned.size(); ++i)
      if (penDrawsAt(pen, int64_t(i))) painter.plot(patterned[i].x, patterned[i].y, penRaw, dc.rop2);
  }
}

}  // namespace

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    drawRounded(dc, left, top, right, bottom, INT32_MAX / 2, INT32_MAX / 2);
    return 1;
  });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    drawRounded(dc, left, top, right, bottom, cornerWidth, cornerHeight);
    return 1;
  });
}

}  // namespace platform::gdi
