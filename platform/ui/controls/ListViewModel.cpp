/*
 * Plans and applies item state changes for a list view and works out where its items sit. The
 * planners copy the current states, edit the copy into a target and return the differences through
 * diff; nothing changes until the caller passes each change to apply. The anchor is an index that
 * insert and remove shift along with its item, and planRange reads it. The layout shares no state
 * with the model: fit builds it from a count and pixel sizes, and the other layout functions
 * answer from those fields.
 */
#include "platform/ui/controls/ListViewModel.h"

#include <algorithm>

#include "platform/text/AsciiCase.h"

namespace platform::ui::controls {

namespace {

constexpr UINT kSelFocus = LVIS_SELECTED | LVIS_FOCUSED;

// Order of the sort styles: letters compare without regard to case.
int compareTexts(std::u16string_view a, std::u16string_view b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    char16_t x = text::asciiUpper(a[i]), y = text::asciiUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

int ListViewModel::insert(int index, std::u16string text, LPARAM lParam) {
  if (index < 0) return -1;
  index = std::min(index, count());
  if (style_ & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    bool descending = style_ & LVS_SORTDESCENDING;
    // After the items that sort equal, so equal texts keep the order of insertion.
    index = 0;
    // Stops at the first item that sorts after the new text: ascending with a, B, c, a new b
    // passes the equal B and goes in at 2.
    while (index < count()) {
      int c = compareTexts(items_[size_t(index)].text, text);
      if (descending ? c < 0 : c > 0) break;
      ++index;
    }
  }
  items_.insert(items_.begin() + index, Item{std::move(text), 0, lParam, -1});
  // An item at or after the new index moved down by one; an unset anchor, -1, is below every index
  // and stays.
  if (anchor_ >= index) ++anchor_;
  return index;
}

bool ListViewModel::remove(int index) {
  if (!valid(index)) return false;
  items_.erase(items_.begin() + index);
  if (anchor_ == index) anchor_ = -1;
  else if (anchor_ > index) --anchor_;
  return true;
}

void ListViewModel::clear() {
  items_.clear();
  anchor_ = -1;
}

bool ListViewModel::setText(int index, std::u16string text) {
  Item* it = item(index);
  if (!it) return false;
  it->text = std::move(text);
  // The old width belonged to the old text, so the view has to measure again.
  it->textWidth = -1;
  return true;
}

int ListViewModel::focused() const {
  for (int i = 0; i < count(); ++i)
    if (items_[size_t(i)].state & LVIS_FOCUSED) return i;
  return -1;
}

int ListViewModel::selectedCount() const {
  return int(std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.state & LVIS_SELECTED; }));
}

std::vector<UINT> ListViewModel::states() const {
  std::vector<UINT> s;
  s.reserve(items_.size());
  for (const Item& i : items_) s.push_back(i.state);
  return s;
}

std::vector<ListViewModel::Change> ListViewModel::diff(const std::vector<UINT>& target) const {
  std::vector<Change> out;
  for (int i = 0; i < count(); ++i)
    if (target[size_t(i)] != items_[size_t(i)].state) out.push_back({i, items_[size_t(i)].state, target[size_t(i)]});
  return out;
}

std::vector<ListViewModel::Change> ListViewModel::planState(int index, UINT state, UINT mask) const {
  if (index < -1 || index >= count()) return {};
  std::vector<UINT> target = states();
  if (index == -1) {
    mask &= ~LVIS_FOCUSED;  // one item at most holds the focus
    // Selecting every item would break single selection, so that bit drops out while the rest of
    // the mask still applies; clearing the selection of all items remains possible.
    if (singleSelection() && (state & mask & LVIS_SELECTED)) mask &= ~LVIS_SELECTED;
    for (UINT& s : target) s = (s & ~mask) | (state & mask);
    return diff(target);
  }
  UINT& mine = target[size_t(index)];
  mine = (mine & ~mask) | (state & mask);
  for (int i = 0; i < count(); ++i) {
    if (i == index) continue;
    // Other items lose the focus just when this call sets it; clearing it here, or leaving it out
    // of the mask, does not touch them.
    if (mine & mask & LVIS_FOCUSED) target[size_t(i)] &= ~LVIS_FOCUSED;
    if (singleSelection() && (mine & mask & LVIS_SELECTED)) target[size_t(i)] &= ~LVIS_SELECTED;
  }
  return diff(target);
}

std::vector<ListViewModel::Change> ListViewModel::planSelectOnly(int index) const {
  std::vector<UINT> target = states();
  for (size_t i = 0; i < target.size(); ++i) {
    if (int(i) == index) target[i] |= kSelFocus;
    else target[i] &= index >= 0 ? ~kSelFocus : ~LVIS_SELECTED;
  }
  return diff(target);
}

std::vector<ListViewModel::Change> ListViewModel::planToggle(int index) const {
  if (!valid(index)) return {};
  if (singleSelection()) return planSelectOnly(index);
  std::vector<UINT> target = states();
  for (UINT& s : target) s &= ~LVIS_FOCUSED;
  target[size_t(index)] = (target[size_t(index)] ^ LVIS_SELECTED) | LVIS_FOCUSED;
  return diff(target);
}

std::vector<ListViewModel::Change> ListViewModel::planRange(int index) const {
  if (!valid(index)) return {};
  if (singleSelection() || !valid(anchor_)) return planSelectOnly(index);
  int lo = std::min(anchor_, index), hi = std::max(anchor_, index);
  std::vector<UINT> target = states();
  for (int i = 0; i < count(); ++i) {
    UINT& s = target[size_t(i)];
    // Each extension replaces the former selection: with anchor 2, index 5 selects 2 to 5, and a
    // following index 1 selects 1 and 2, as the anchor stays.
    s &= ~kSelFocus;
    if (i >= lo && i <= hi) s |= LVIS_SELECTED;
    if (i == index) s |= LVIS_FOCUSED;
  }
  return diff(target);
}

bool ListViewModel::apply(const Change& change) {
  Item* it = item(change.item);
  if (!it || it->state != change.oldState) return false;  // the list changed meanwhile
  it->state = change.newState;
  return true;
}

int ListViewModel::nextItem(int start, UINT flags, int rows) const {
  UINT want = flags & (LVIS_FOCUSED | LVIS_SELECTED | LVIS_CUT | LVIS_DROPHILITED);
  rows = std::max(1, rows);
  auto matches = [&](int i) { return (items_[size_t(i)].state & want) == want; };
  int step = 0;
  if (flags & LVNI_ABOVE) step = -1;
  else if (flags & LVNI_BELOW) step = 1;
  else if (flags & LVNI_TOLEFT) step = -rows;
  else if (flags & LVNI_TORIGHT) step = rows;
  if (step == 0) {
    for (int i = start < 0 ? 0 : (start < count() ? start + 1 : count()); i < count(); ++i)
      if (matches(i)) return i;
    return -1;
  }
  if (!valid(start)) return -1;
  bool vertical = step == 1 || step == -1;
  for (int i = start + step; valid(i); i += step) {
    // With 4 rows, going down from 3 would reach 4, the top of the next column, and stops; going
    // right from 1 visits 5 and 9 in the same row.
    if (vertical && i / rows != start / rows) break;  // up and down stay within a column
    if (matches(i)) return i;
  }
  return -1;
}

ListLayout ListLayout::fit(int count, int clientWidth, int clientHeight, int rowHeight, int columnWidth, int barHeight,
                           int firstColumn) {
  ListLayout l;
  l.rowHeight = std::max(1, rowHeight);
  l.columnWidth = std::max(1, columnWidth);
  l.width = std::max(0, clientWidth);
  l.height = std::max(0, clientHeight);
  l.count = count;
  // For 10 items, 15-pixel rows, 40-pixel columns and an area of 100 by 60, 4 rows give 3 columns,
  // 120 wide, so a bar is needed; a 15-pixel bar leaves 3 rows and 4 columns, and firstColumn can
  // be at most 2. The height and count must be set before columns() is asked.
  if (int64_t(l.columns()) * l.columnWidth > l.width) {
    // The bar makes the columns shorter, so there are more of them; it stays either way.
    l.scrollBarHeight = std::min(barHeight, l.height);
    l.height -= l.scrollBarHeight;
  }
  l.firstColumn = std::clamp(firstColumn, 0, l.lastFirstColumn());
  return l;
}

RECT ListLayout::itemRect(int index) const {
  int column = index / rows() - firstColumn, row = index % rows();
  int x = column * columnWidth, y = row * rowHeight;
  return {x, y, x + columnWidth, y + rowHeight};
}

int ListLayout::itemAt(int x, int y) const {
  // The strip below the last whole row belongs to no item: at height 50 with 15-pixel rows, y from
  // 45 gives -1.
  if (x < 0 || y < 0 || x >= width || y >= rows() * rowHeight) return -1;
  int index = (firstColumn + x / columnWidth) * rows() + y / rowHeight;
  return index < count ? index : -1;
}

int ListLayout::scrolledToShow(int index) const {
  int column = columnOf(index);
  int first = firstColumn;
  // With 2 columns to a page and column 0 leftmost, showing column 3 makes 2 the first: 3 - 2 + 1.
  if (column < first) first = column;
  else if (column >= first + pageColumns()) first = column - pageColumns() + 1;
  return std::clamp(first, 0, lastFirstColumn());
}

}  // namespace platform::ui::controls
