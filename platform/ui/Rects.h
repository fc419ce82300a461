// Rectangle arithmetic of the window system (right and bottom edges exclusive), and
// regions as lists of non-overlapping rectangles.
#pragma once

#include <vector>

#include "platform/DeviceTypes.h"

namespace platform {

// In the device types' own namespace, so that lookup finds it wherever RECT is compared.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace platform

namespace platform::ui {

using Region = std::vector<RECT>;

inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline bool PtInRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
inline RECT offsetRect(RECT r, LONG dx, LONG dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Empty results are {0,0,0,0}.
RECT intersectRect(const RECT& a, const RECT& b);
RECT unionRect(const RECT& a, const RECT& b);  // bounding rectangle; empty inputs ignored

// The parts of `region` outside `cut`.
Region subtractRect(const Region& region, const RECT& cut);
Region intersectRegion(const Region& region, const RECT& clip);

}  // namespace platform::ui
