// Colours, modes, current position and clip of a device context.
#include "platform/gdi/DcAccess.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Painter.h"

namespace platform::gdi {

namespace {

// Returns the old value by copy, which is how the setters below report the previous state.
template <class T>
T exchange(T& field, T value) {
  T old = field;
  field = value;
  return old;
}

}  // namespace

// Clearing the top byte keeps a stored colour from ever equalling CLR_INVALID, so callers can tell
// failure from a previous colour.
COLORREF SetTextColor(HDC hdc, COLORREF c) {
  return withDC(hdc, CLR_INVALID, [&](DeviceContext& dc) { return exchange(dc.textColor, c & 0xFFFFFF); });
}
COLORREF GetTextColor(HDC hdc) {
  return withDC(hdc, CLR_INVALID, [](DeviceContext& dc) { return dc.textColor; });
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  return withDC(hdc, CLR_INVALID, [&](DeviceContext& dc) { return exchange(dc.bkColor, c & 0xFFFFFF); });
}
COLORREF GetBkColor(HDC hdc) {
  return withDC(hdc, CLR_INVALID, [](DeviceContext& dc) { return dc.bkColor; });
}

// An unknown mode is refused before the context is looked up and leaves it unchanged.
int SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return withDC(hdc, 0, [&](DeviceContext& dc) { return exchange(dc.bkMode, mode); });
}
int GetBkMode(HDC hdc) {
  return withDC(hdc, 0, [](DeviceContext& dc) { return dc.bkMode; });
}

int SetROP2(HDC hdc, int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return withDC(hdc, 0, [&](DeviceContext& dc) { return exchange(dc.rop2, rop2); });
}
int GetROP2(HDC hdc) {
  return withDC(hdc, 0, [](DeviceContext& dc) { return dc.rop2; });
}

// Failure is UINT(-1) because 0 is a valid alignment; only the low five bits are stored.
UINT SetTextAlign(HDC hdc, UINT align) {
  return withDC(hdc, UINT(-1), [&](DeviceContext& dc) { return exchange(dc.textAlign, align & 0x1F); });
}
UINT GetTextAlign(HDC hdc) {
  return withDC(hdc, UINT(-1), [](DeviceContext& dc) { return dc.textAlign; });
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    // Saved before the overwrite; a null pointer just means the caller does not want it.
    if (previous) *previous = dc.currentPosition;
    dc.currentPosition = {x, y};
    return 1;
  });
}

namespace {

// Judges the rectangles the painter would really draw to, not dc.clip alone: 1 when there are
// none, 2 for one or more.
int regionKind(const DeviceContext& dc) {
  Painter painter(const_cast<DeviceContext&>(dc));
  return painter.clipRects().empty() ? 1 : 2;
}

}  // namespace

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    // The clip is held in target coordinates: with origin (10, 20), the rectangle (0, 0, 50, 50)
    // is kept as (10, 20, 60, 70). An existing clip can only shrink here.
    RECT r = offsetRect({left, top, right, bottom}, dc.origin.x, dc.origin.y);
    if (dc.clip) intersect(r, r, *dc.clip);
    // An empty result is still stored as a clip. Resetting it instead would mean no clip at all.
    if (isEmpty(r)) r = {0, 0, 0, 0};
    dc.clip = r;
    return regionKind(dc);
  });
}

// Replaces the clip rather than narrowing it; null removes it.
int SelectClipRect(HDC hdc, const RECT* rect) {
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    if (rect) {
      dc.clip = offsetRect(*rect, dc.origin.x, dc.origin.y);
    } else {
      dc.clip.reset();
    }
    return regionKind(dc);
  });
}

BOOL GetClipBox(HDC hdc, RECT* out) {
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    if (!out) return 0;
    Painter painter(dc);
    RECT box{0, 0, 0, 0};
    for (const RECT& r : painter.clipRects()) {
      // The zero box means nothing collected yet. Merging into it directly would stretch the
      // result to the target's corner (0, 0).
      if (isEmpty(box)) {
        box = r;
      } else {
        box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
      }
    }
    *out = isEmpty(box) ? box : offsetRect(box, -dc.origin.x, -dc.origin.y);
    // The box is the bounding rectangle of the visible parts, so it may also cover hidden areas
    // between them.
    return isEmpty(box) ? 1 : 2;
  });
}

}  // namespace platform::gdi
