/*
 * Computes with rectangles whose right and bottom edges are exclusive. The region functions handle
 * each rectangle of the list separately through intersectRect and drop empty pieces, so a region
 * without overlaps stays without overlaps.
 */
#include "platform/ui/Rects.h"

#include <algorithm>

namespace platform::ui {

RECT intersectRect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return IsRectEmpty(r) ? RECT{} : r;
}

RECT unionRect(const RECT& a, const RECT& b) {
  if (IsRectEmpty(a)) return IsRectEmpty(b) ? RECT{} : b;
  if (IsRectEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

Region subtractRect(const Region& region, const RECT& cut) {
  Region out;
  for (const RECT& r : region) {
    // Cutting {2,2,4,4} from {0,0,10,10} gives {0,0,10,2}, {0,4,10,10}, {0,2,2,4} and {4,2,10,4}.
    // The side bands keep to the cut's rows, so they don't overlap the full-width ones.
    RECT i = intersectRect(r, cut);
    if (IsRectEmpty(i)) {
      out.push_back(r);
      continue;
    }
    // Up to four bands around the cut: above, below, and left and right of it.
    if (r.top < i.top) out.push_back({r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back({r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back({r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back({i.right, i.top, r.right, i.bottom});
  }
  return out;
}

Region intersectRegion(const Region& region, const RECT& clip) {
  Region out;
  for (const RECT& r : region) {
    RECT i = intersectRect(r, clip);
    if (!IsRectEmpty(i)) out.push_back(i);
  }
  return out;
}

}  // namespace platform::ui
