/*
 * Keeps range, page and position consistent and converts between positions and pixels along the
 * bar. The setters first mend the range, then cut the page to it and clamp the position last,
 * because the highest position depends on both. Drawing, hit testing and dragging all start from
 * layout, so they share one geometry.
 */
#include "platform/ui/controls/ScrollBarModel.h"

#include <algorithm>
#include <cstdint>

namespace platform::ui::controls {

namespace {
// Ranges may span every int (an applet's SBM_SETRANGE): their sizes are 64-bit.
int64_t sizeOf(int min, int max) { return int64_t(max) - min + 1; }
}  // namespace

// With a range of 0..100 and a page of 10 this is 91, so the last page shows 91 to 100. Pages of 0
// and 1 both leave the range's end reachable.
int ScrollBarModel::maxPos() const { return int(std::max<int64_t>(min_, int64_t(max_) - std::max(page_ - 1, 0))); }

int ScrollBarModel::clamp(int pos) const { return std::clamp(pos, min_, maxPos()); }

int ScrollBarModel::setPos(int pos) {
  int before = pos_;
  pos_ = clamp(pos);
  return before;
}

int ScrollBarModel::setRange(int min, int max) {
  int before = pos_;
  min_ = min;
  // A reversed range shrinks to its start: 10 and 5 give 10..10.
  max_ = std::max(min, max);
  page_ = int(std::min<int64_t>(page_, sizeOf(min_, max_)));
  pos_ = clamp(pos_);
  return before;
}

int ScrollBarModel::setInfo(const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    min_ = info.nMin;
    max_ = std::max(info.nMin, info.nMax);
  }
  if (info.fMask & SIF_PAGE) page_ = int(std::min<int64_t>({int64_t(info.nPage), sizeOf(min_, max_), INT32_MAX}));
  // Cut again even without SIF_PAGE, since a new range may be smaller than the page already held.
  page_ = int(std::min<int64_t>(page_, sizeOf(min_, max_)));
  if (info.fMask & SIF_POS) pos_ = info.nPos;
  pos_ = clamp(pos_);
  return pos_;
}

void ScrollBarModel::getInfo(SCROLLINFO& info) const {
  if (info.fMask & SIF_RANGE) info.nMin = min_, info.nMax = max_;
  if (info.fMask & SIF_PAGE) info.nPage = UINT(page_);
  if (info.fMask & SIF_POS) info.nPos = pos_;
  if (info.fMask & SIF_TRACKPOS) info.nTrackPos = trackPos_;
}

// Example: length 100, thickness 16, range 0..99, page 10, position 45. The arrows take 16 each
// and leave a track of 68; the thumb's share of 6 is raised to the minimum of 8, so it can travel
// 60. With 90 as the highest position it starts at 16 + 60 * 45 / 90 = 46.
ScrollBarModel::Layout ScrollBarModel::layout(int length, int thickness) const {
  Layout l;
  // On a bar too short for two square boxes, the arrows share the length and the track shrinks to
  // nothing.
  l.arrow = std::min(thickness, length / 2);
  l.trackLength = std::max(0, length - 2 * l.arrow);
  int64_t range = sizeOf(min_, max_);
  int minThumb = std::min(l.trackLength, std::max(6, thickness / 2));
  l.thumbLength = page_ > 0 ? std::max(minThumb, int(int64_t(l.trackLength) * page_ / range)) : minThumb;
  l.thumbLength = std::min(l.thumbLength, l.trackLength);
  int travel = l.trackLength - l.thumbLength;
  int64_t span = int64_t(maxPos()) - min_;
  l.thumbStart = l.arrow + (span > 0 ? int(travel * (int64_t(pos_) - min_) / span) : 0);
  return l;
}

ScrollBarModel::Part ScrollBarModel::partAt(int offset, int length, int thickness) const {
  Layout l = layout(length, thickness);
  if (offset < 0 || offset >= length) return Part::none;
  if (offset < l.arrow) return Part::lineUp;
  if (offset >= length - l.arrow) return Part::lineDown;
  if (offset < l.thumbStart) return Part::pageUp;
  if (offset >= l.thumbStart + l.thumbLength) return Part::pageDown;
  return Part::thumb;
}

int ScrollBarModel::posAt(int thumbStart, int length, int thickness) const {
  Layout l = layout(length, thickness);
  int travel = l.trackLength - l.thumbLength;
  int64_t span = int64_t(maxPos()) - min_;
  if (travel <= 0 || span <= 0) return min_;
  int64_t along = std::clamp<int64_t>(int64_t(thumbStart) - l.arrow, 0, travel);
  // The inverse of layout, rounded to the nearest position by adding half the travel. In the
  // example there, a thumb start of 46 is 30 along the track, and (30 * 90 + 30) / 60 gives 45
  // again.
  return clamp(int(min_ + (along * span + travel / 2) / travel));
}

}  // namespace platform::ui::controls
