// Painter: every primitive draws through one, so clipping (window visibility, the
// context's own clip, an optional extra rectangle), the logical origin, raster
// operations and the screen's change record are handled in one place.
#pragma once

#include <optional>
#include <vector>

#include "platform/gdi/GdiObjects.h"

namespace platform::gdi {

class Painter {
 public:
  // extraClip is in logical coordinates. The context must have a target.
  explicit Painter(DeviceContext& dc, const RECT* extraClip = nullptr);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  Bitmap& target() { return *target_; }
  POINT origin() const { return origin_; }
  // Target rectangles that may be drawn on (target coordinates).
  const std::vector<RECT>& clipRects() const { return clip_; }
  uint32_t toRaw(COLORREF c) const { return target_->toRaw(c); }

  // All coordinates below are logical.
  void fillRect(RECT r, uint32_t raw, int rop2 = R2_COPYPEN);
  void plot(int x, int y, uint32_t raw, int rop2 = R2_COPYPEN);
  // Mixes a colour into one pixel; alpha 0..255 (anti-aliased text).
  void blend(int x, int y, COLORREF color, unsigned alpha);
  // Colour of a pixel the context can see, nullopt elsewhere.
  std::optional<COLORREF> colorAt(int x, int y) const;

  // A pen line from a towards b, b excluded; dashPosition carries a dash pattern
  // across the segments of one polyline.
  void strokeLine(POINT a, POINT b, const LOGPEN& pen, int rop2, int& dashPosition);
  // A pen dot of the pen's width centred on a pixel.
  void stamp(int x, int y, int width, uint32_t raw, int rop2);
  // A brush fill (solid brushes; hollow brushes draw nothing).
  void fillBrush(RECT r, const LOGBRUSH& brush, int rop2 = R2_COPYPEN);

  // Records a changed target rectangle (for callers that write target pixels
  // themselves, such as blits).
  void touched(RECT targetRect);
  bool visible(int tx, int ty) const;

 private:
  std::shared_ptr<Bitmap> target_;
  POINT origin_;
  std::vector<RECT> clip_;
  RECT changed_{0, 0, 0, 0};
};

// Whether the pen draws the pixel at this position along its path (dashes and dots
// of one-pixel pens; wider pens draw solid; a null pen never draws).
bool penDrawsAt(const LOGPEN& pen, int64_t position);

bool intersect(RECT& out, const RECT& a, const RECT& b);
inline bool isEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
RECT offsetRect(RECT r, int dx, int dy);

}  // namespace platform::gdi
