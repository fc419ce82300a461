// What a list view holds, apart from its window: the items with their texts and
// states, the rules of focus and selection, and where items sit in list layout
// (columns filled top to bottom, then left to right).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/ListViewConstants.h"

namespace platform::ui::controls {

class ListViewModel {
 public:
  struct Item {
    std::u16string text;
    UINT state = 0;
    LPARAM lParam = 0;
    int textWidth = -1;  // pixels, measured by the view; -1 until then
  };
  // One item's state before and after a change. Changes are planned first and applied
  // one by one, so the view can ask the parent about each (LVN_ITEMCHANGING).
  struct Change {
    int item;
    UINT oldState;
    UINT newState;
  };

  explicit ListViewModel(DWORD style = 0) : style_(style) {}
  void setStyle(DWORD style) { style_ = style; }
  bool singleSelection() const { return style_ & LVS_SINGLESEL; }

  int count() const { return int(items_.size()); }
  bool valid(int index) const { return index >= 0 && index < count(); }
  const Item* item(int index) const { return valid(index) ? &items_[size_t(index)] : nullptr; }
  Item* item(int index) { return valid(index) ? &items_[size_t(index)] : nullptr; }

  // Inserts at `index` (past the end appends; the sort styles choose the place
  // themselves) and gives the new index, or -1 for a negative index.
  int insert(int index, std::u16string text, LPARAM lParam = 0);
  bool remove(int index);
  void clear();
  bool setText(int index, std::u16string text);

  UINT state(int index, UINT mask) const { return valid(index) ? items_[size_t(index)].state & mask : 0; }
  int focused() const;
  int selectedCount() const;
  // The item from which Shift extends a selection.
  int anchor() const { return anchor_; }
  void setAnchor(int index) { anchor_ = valid(index) ? index : -1; }

  // Plans for the common changes. At most one item has the focus, and with
  // LVS_SINGLESEL at most one is selected; the plans keep both rules.
  // `state` within `mask` for item `index`, or for every item when index is -1.
  std::vector<Change> planState(int index, UINT state, UINT mask) const;
  // Only `index` selected and focused; -1 selects nothing and keeps the focus.
  std::vector<Change> planSelectOnly(int index) const;
  // Flips the selection of `index` and focuses it (Ctrl with a tap).
  std::vector<Change> planToggle(int index) const;
  // Only the items from the anchor to `index` selected; `index` focused (Shift).
  std::vector<Change> planRange(int index) const;
  // Applies one planned change if its item still has the state the plan saw.
  bool apply(const Change& change);

  // LVM_GETNEXTITEM: the next item after `start` (-1: from the first) with all the
  // state bits that `flags` ask for, searching down the list or, with a direction
  // flag, from neighbour to neighbour in list layout of `rows` items per column.
  int nextItem(int start, UINT flags, int rows) const;

 private:
  std::vector<Change> diff(const std::vector<UINT>& target) const;
  std::vector<UINT> states() const;

  DWORD style_;
  std::vector<Item> items_;
  int anchor_ = -1;
};

// Geometry of list layout inside the client area. When the columns do not fit, a
// horizontal scroll bar takes the bottom of the client area and the list scrolls by
// whole columns.
struct ListLayout {
  int rowHeight = 15;
  int columnWidth = 40;
  int width = 0;   // of the item area
  int height = 0;  // of the item area (the client area less the scroll bar)
  int scrollBarHeight = 0;  // 0 when no bar is shown
  int count = 0;
  int firstColumn = 0;  // the leftmost column shown

  static ListLayout fit(int count, int clientWidth, int clientHeight, int rowHeight, int columnWidth, int barHeight,
                        int firstColumn);

  int rows() const { return std::max(1, height / rowHeight); }
  int columns() const { return (count + rows() - 1) / rows(); }
  // Columns that fit whole (at least one), and the largest useful firstColumn.
  int pageColumns() const { return std::max(1, width / columnWidth); }
  int lastFirstColumn() const { return std::max(0, columns() - pageColumns()); }
  int columnOf(int index) const { return index / rows(); }
  RECT itemRect(int index) const;
  int itemAt(int x, int y) const;  // -1 outside every item
  // The first column that shows `index` whole, moving as little as possible.
  int scrolledToShow(int index) const;
};

}  // namespace platform::ui::controls
