// What a SCROLLBAR control holds apart from its window: range, page, position and
// the tracked position while the thumb is dragged, and its geometry along the bar:
// an arrow box at each end, the track between them and the thumb on the track.
#pragma once

#include "platform/ui/ScrollBarConstants.h"

namespace platform::ui::controls {

class ScrollBarModel {
 public:
  int min() const { return min_; }
  int max() const { return max_; }
  int page() const { return page_; }
  int pos() const { return pos_; }
  int trackPos() const { return trackPos_; }
  // The highest position: the range's end less what one page shows.
  int maxPos() const;

  // Each gives the previous position; positions are kept within the range.
  int setPos(int pos);
  int setRange(int min, int max);
  // SBM_SETSCROLLINFO: the fields that fMask names; gives the new position.
  int setInfo(const SCROLLINFO& info);
  void getInfo(SCROLLINFO& info) const;
  void setTrackPos(int pos) { trackPos_ = clamp(pos); }

  // Geometry along a bar `length` pixels long and `thickness` across.
  enum class Part { none, lineUp, pageUp, thumb, pageDown, lineDown };
  struct Layout {
    int arrow = 0;       // length of each arrow box
    int thumbStart = 0;  // from the bar's start
    int thumbLength = 0;
    int trackLength = 0;  // between the arrows
  };
  Layout layout(int length, int thickness) const;
  Part partAt(int offset, int length, int thickness) const;
  // The position that puts the thumb's start at `thumbStart` pixels from the bar's start.
  int posAt(int thumbStart, int length, int thickness) const;

 private:
  int clamp(int pos) const;

  int min_ = 0, max_ = 100;
  int page_ = 0;
  int pos_ = 0;
  int trackPos_ = 0;
};

}  // namespace platform::ui::controls
