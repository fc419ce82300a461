/*
 * Turns logical coordinates into clipped writes on a context's target bitmap. The constructor
 * reduces all clipping to one list of target rectangles, and each primitive adds the origin, tests
 * against that list and then writes raw pixel values. What was written grows a single changed box,
 * which the destructor reports to the screen once. Wide lines are built from stamps and stamps
 * from rectangle fills, while one-pixel lines write their pixels directly.
 */
#include "platform/gdi/Painter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/Rop.h"
#include "platform/gdi/Screen.h"

namespace platform::gdi {

namespace {

// Logical to target coordinates without overflow: anything far outside any bitmap
// ends up as a value that is still far outside.
LONG toTarget(int64_t v) { return LONG(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30)); }

// Run lengths alternate on and off, starting with on; only the first count entries are used.
struct DashPattern {
  int runs[6];
  int count;
};

// On and off runs in pixels of one-pixel pens; wider pens draw solid, as on the device.
const DashPattern* dashPattern(UINT style) {
  static const DashPattern dash{{18, 6}, 2}, dot{{3, 3}, 2}, dashDot{{9, 6, 3, 6}, 4},
      dashDotDot{{9, 3, 3, 3, 3, 3}, 6};
  switch (style) {
    case PS_DASH: return &dash;
    case PS_DOT: return &dot;
    case PS_DASHDOT: return &dashDot;
    case PS_DASHDOTDOT: return &dashDotDot;
    default: return nullptr;
  }
}

// Reduces the position to one period and walks the runs; even indexes are on. For {9, 6, 3, 6}
// position 40 becomes 16, passes 9 and 6 with 1 left, and lands in the third run, so it draws.
// Positions must not be negative.
bool dashOn(const DashPattern& p, int64_t position) {
  int total = 0;
  for (int i = 0; i < p.count; ++i) total += p.runs[i];
  int at = int(position % total);
  for (int i = 0; i < p.count; ++i) {
    if (at < p.runs[i]) return i % 2 == 0;
    at -= p.runs[i];
  }
  return true;
}

}  // namespace

bool penDrawsAt(const LOGPEN& pen, int64_t position) {
  if (pen.lopnStyle == PS_NULL) return false;
  const DashPattern* dashes = pen.lopnWidth.x <= 1 ? dashPattern(pen.lopnStyle) : nullptr;
  return !dashes || dashOn(*dashes, position);
}

bool intersect(RECT& out, const RECT& a, const RECT& b) {
  // The new values are all computed before the assignment, so out may be the same object as a or
  // b; the Painter constructor relies on this. Rectangles that only share an edge count as
  // disjoint.
  out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (isEmpty(out)) {
    out = {0, 0, 0, 0};
    return false;
  }
  return true;
}

RECT offsetRect(RECT r, int dx, int dy) {
  return {toTarget(int64_t(r.left) + dx), toTarget(int64_t(r.top) + dy), toTarget(int64_t(r.right) + dx),
          toTarget(int64_t(r.bottom) + dy)};
}

// The clip is a snapshot, so later changes to the context do not affect a living painter. A window
// context without visible rectangles gets an empty list and draws nothing. The context's clip is
// already in target coordinates, but extraClip is logical and must be shifted by the origin.
Painter::Painter(DeviceContext& dc, const RECT* extraClip) : target_(dc.target), origin_(dc.origin) {
  RECT bounds{0, 0, target_->width(), target_->height()};
  std::vector<RECT> base = dc.isWindow ? dc.visible : std::vector<RECT>{bounds};
  for (RECT r : base) {
    if (!intersect(r, r, bounds)) continue;
    if (dc.clip && !intersect(r, r, *dc.clip)) continue;
    if (extraClip && !intersect(r, r, offsetRect(*extraClip, origin_.x, origin_.y))) continue;
    clip_.push_back(r);
  }
}

Painter::~Painter() {
  if (!isEmpty(changed_)) markScreenDirty(*target_, changed_);
}

void Painter::touched(RECT r) {
  if (isEmpty(r)) return;
  // The first rectangle replaces the empty box; merging it would stretch the box to (0, 0). Later
  // ones extend it: {5, 5, 6, 6} and {20, 8, 21, 9} give {5, 5, 21, 9}.
  if (isEmpty(changed_)) {
    changed_ = r;
  } else {
    changed_ = {std::min(changed_.left, r.left), std::min(changed_.top, r.top), std::max(changed_.right, r.right),
                std::max(changed_.bottom, r.bottom)};
  }
}

bool Painter::visible(int tx, int ty) const {
  for (const RECT& r : clip_)
    if (tx >= r.left && tx < r.right && ty >= r.top && ty < r.bottom) return true;
  return false;
}

void Painter::fillRect(RECT r, uint32_t raw, int rop2) {
  RECT t = offsetRect(r, origin_.x, origin_.y);
  uint32_t mask = target_->rawMask();
  for (const RECT& c : clip_) {
    RECT part;
    if (!intersect(part, t, c)) continue;
    for (int y = part.top; y < part.bottom; ++y) {
      if (rop2 == R2_COPYPEN) {
        target_->fillSpan(y, part.left, part.right, raw);
        continue;
      }
      // The mask trims bits that an inverting operation sets beyond the pixel format. A pixel in
      // two clip rectangles would be combined twice, so operations that read the target need
      // disjoint ones.
      for (int x = part.left; x < part.right; ++x) target_->setRaw(x, y, applyRop2(rop2, raw, target_->raw(x, y)) & mask);
    }
    touched(part);
  }
}

void Painter::plot(int x, int y, uint32_t raw, int rop2) {
  LONG tx = toTarget(int64_t(x) + origin_.x), ty = toTarget(int64_t(y) + origin_.y);
  if (!visible(tx, ty)) return;
  uint32_t v = rop2 == R2_COPYPEN ? raw : applyRop2(rop2, raw, target_->raw(tx, ty)) & target_->rawMask();
  target_->setRaw(tx, ty, v);
  touched({tx, ty, tx + 1, ty + 1});
}

void Painter::blend(int x, int y, COLORREF color, unsigned alpha) {
  if (alpha == 0) return;
  LONG tx = toTarget(int64_t(x) + origin_.x), ty = toTarget(int64_t(y) + origin_.y);
  if (!visible(tx, ty)) return;
  COLORREF out = color;
  if (alpha < 255) {
    COLORREF d = target_->pixel(tx, ty);
    auto mix = [&](int shift) {
      int s = int((color >> shift) & 0xFF), b = int((d >> shift) & 0xFF);
      // Adding 127 rounds to nearest, and the sum cannot go negative. Source 200 over 100 at alpha
      // 128 gives (25500 + 12800 + 127) / 255 = 150.
      return COLORREF((b * 255 + (s - b) * int(alpha) + 127) / 255) << shift;
    };
    out = mix(0) | mix(8) | mix(16);
  }
  target_->setRaw(tx, ty, target_->toRaw(out));
  touched({tx, ty, tx + 1, ty + 1});
}

std::optional<COLORREF> Painter::colorAt(int x, int y) const {
  LONG tx = toTarget(int64_t(x) + origin_.x), ty = toTarget(int64_t(y) + origin_.y);
  if (!visible(tx, ty)) return std::nullopt;
  return target_->pixel(tx, ty);
}

void Painter::stamp(int x, int y, int width, uint32_t raw, int rop2) {
  if (width <= 1) {
    plot(x, y, raw, rop2);
    return;
  }
  // Even widths reach one pixel further right and down: width 4 at x = 10 covers 9 to 12, width 3
  // covers 9 to 11.
  int64_t left = int64_t(x) - (width - 1) / 2, top = int64_t(y) - (width - 1) / 2;
  fillRect({toTarget(left), toTarget(top), toTarget(left + width), toTarget(top + width)}, raw, rop2);
}

void Painter::strokeLine(POINT a, POINT b, const LOGPEN& pen, int rop2, int& dashPosition) {
  if (pen.lopnStyle == PS_NULL) return;
  int width = std::clamp<LONG>(pen.lopnWidth.x, 1, 1024);
  const DashPattern* dashes = width == 1 ? dashPattern(pen.lopnStyle) : nullptr;
  uint32_t raw = toRaw(pen.lopnColor);

  int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
  if (steps == 0) return;
  bool xMajor = std::llabs(dx) >= std::llabs(dy);
  int64_t majorStart = xMajor ? a.x : a.y;
  int64_t majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
  int64_t minorStart = xMajor ? a.y : a.x;
  int64_t minorDelta = xMajor ? dy : dx;

  // Only steps whose major coordinate can reach a visible pixel are walked, so a line
  // to a far-away point costs no more than one across the bitmap.
  int64_t lo = 0, hi = steps - 1;
  if (!clip_.empty()) {
    int64_t boxLo = INT64_MAX, boxHi = INT64_MIN;
    for (const RECT& c : clip_) {
      boxLo = std::min<int64_t>(boxLo, xMajor ? c.left : c.top);
      boxHi = std::max<int64_t>(boxHi, xMajor ? c.right : c.bottom);
    }
    int64_t originMajor = xMajor ? origin_.x : origin_.y;
    // Converts the box to logical coordinates and widens it by the pen width, so wide stamps
    // centred just outside still show. With origin 0, clip 0 to 100 and a one-pixel line from x =
    // 0 to 1000000, only steps 0 to 101 are walked.
    boxLo -= originMajor + width;
    boxHi -= originMajor - width;
    int64_t i0 = (boxLo - majorStart) * majorSign, i1 = (boxHi - majorStart) * majorSign;
    // A line running left or up meets the far side of the box first, which reverses the two
    // bounds.
    if (i0 > i1) std::swap(i0, i1);
    lo = std::max<int64_t>(lo, i0);
    hi = std::min<int64_t>(hi, i1);
  } else {
    hi = -1;
  }
  // Minor coordinate of step i rounded to the nearest pixel, halves away from the
  // start: floor((2 i |minorDelta| + steps) / (2 steps)), kept as a quotient and a
  // remainder that each step moves on by 2 |minorDelta| (at most one whole step).
  const int64_t minorSign = minorDelta < 0 ? -1 : 1, twice = 2 * std::llabs(minorDelta), whole = 2 * steps;
  int64_t quotient = 0, remainder = 0;
  if (lo <= hi) {
    // The product can pass 64 bits for extreme end points. From (0, 0) to (4, 2) the remainder
    // starts at 4 of 8, and the rows come out as 0, 1, 1, 2.
    const __int128 num = __int128(lo) * twice + steps;
    quotient = int64_t(num / whole);
    remainder = int64_t(num % whole);
  }
  // One-pixel pens write their pixels here and record the changed box once.
  const bool thin = width == 1;
  const uint32_t rawMask = target_->rawMask();
  RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int64_t i = lo; i <= hi; ++i) {
    const int64_t major = majorStart + i * majorSign, minor = minorStart + minorSign * quotient;
    // Advances before the dash and visibility tests, so skipped pixels still move the line along
    // its slope.
    remainder += twice;
    if (remainder >= whole) remainder -= whole, ++quotient;
    if (dashes && !dashOn(*dashes, dashPosition + i)) continue;
    int x = int(std::clamp<int64_t>(xMajor ? major : minor, INT32_MIN, INT32_MAX));
    int y = int(std::clamp<int64_t>(xMajor ? minor : major, INT32_MIN, INT32_MAX));
    if (!thin) {
      stamp(x, y, width, raw, rop2);
      continue;
    }
    const LONG tx = toTarget(int64_t(x) + origin_.x), ty = toTarget(int64_t(y) + origin_.y);
    if (!visible(tx, ty)) continue;
    target_->setRaw(tx, ty, rop2 == R2_COPYPEN ? raw : applyRop2(rop2, raw, target_->raw(tx, ty)) & rawMask);
    box = {std::min(box.left, tx), std::min(box.top, ty), std::max(box.right, tx + 1), std::max(box.bottom, ty + 1)};
  }
  // If no pixel was drawn the box is still inverted, which touched ignores as empty. Wide pens
  // have already recorded their changes through fillRect.
  if (thin) touched(box);
  // Counts the whole segment rather than the steps walked, so clipping does not shift the dashes
  // of the next one: after a 10-step segment it starts at position 10.
  dashPosition += int(steps % 1000000);
}

void Painter::fillBrush(RECT r, const LOGBRUSH& brush, int rop2) {
  if (brush.lbStyle == BS_NULL) return;
  fillRect(r, toRaw(brush.lbColor), rop2);
}

}  // namespace platform::gdi
