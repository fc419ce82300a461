#include "platform/display/ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace platform::display {

namespace {

double scaleOf(const ViewGeometry& g) {
  double s = std::min(double(g.drawableWidth) / g.screenWidth, double(g.drawableHeight) / g.screenHeight);
  // Whole factors keep nearest-neighbour pixels even; fractions only below 1 or when
  // a whole factor would waste much of a resized window.
  double whole = std::floor(s);
  return whole >= 1 && s - whole < 0.25 ? whole : std::max(s, 1e-6);
}

// Pixel centres, so a window position maps to the drawable pixel it covers.
double windowToDrawable(int v, int windowSize, int drawableSize) {
  return windowSize > 0 ? (v + 0.5) * drawableSize / windowSize : v + 0.5;
}

}  // namespace

RECT ViewGeometry::destination() const {
  double s = scaleOf(*this);
  int w = int(std::lround(screenWidth * s)), h = int(std::lround(screenHeight * s));
  int x = (drawableWidth - w) / 2, y = (drawableHeight - h) / 2;
  return {x, y, x + w, y + h};
}

namespace {

void mapPoint(const ViewGeometry& g, int wx, int wy, double& sx, double& sy) {
  double px = windowToDrawable(wx, g.windowWidth, g.drawableWidth);
  double py = windowToDrawable(wy, g.windowHeight, g.drawableHeight);
  RECT d = g.destination();
  sx = (px - d.left) * g.screenWidth / double(d.right - d.left);
  sy = (py - d.top) * g.screenHeight / double(d.bottom - d.top);
}

}  // namespace

std::optional<POINT> ViewGeometry::toScreen(int wx, int wy) const {
  double sx, sy;
  mapPoint(*this, wx, wy, sx, sy);
  if (sx < 0 || sy < 0 || sx >= screenWidth || sy >= screenHeight) return std::nullopt;
  return POINT{LONG(sx), LONG(sy)};
}

POINT ViewGeometry::toScreenClamped(int wx, int wy) const {
  double sx, sy;
  mapPoint(*this, wx, wy, sx, sy);
  return {LONG(std::clamp(std::floor(sx), 0.0, double(screenWidth - 1))),
          LONG(std::clamp(std::floor(sy), 0.0, double(screenHeight - 1)))};
}

ZoomChoice fitZoom(int wanted, int screenWidth, int screenHeight, int usableWidth, int usableHeight) {
  // Room for the window manager's title bar, which the usable area does not leave.
  constexpr int kTitleBar = 32;
  ZoomChoice c;
  c.zoom = std::max(wanted, 1);
  while (c.zoom > 1 && (screenWidth * c.zoom > usableWidth || screenHeight * c.zoom + kTitleBar > usableHeight))
    --c.zoom;
  if (c.zoom < wanted)
    c.note = "zoom " + std::to_string(wanted) + " does not fit the display's usable area of " +
             std::to_string(usableWidth) + "x" + std::to_string(usableHeight) + ": zoom " + std::to_string(c.zoom);
  return c;
}

}  // namespace platform::display
