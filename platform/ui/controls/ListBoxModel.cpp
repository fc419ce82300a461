/*
 * Holds the rows, selection, caret, anchor and scroll position of a list without touching a
 * window, so the caller repaints and notifies. Selection is a flag on each item, while caret,
 * anchor and top are indexes that insertions and removals must keep in step with the rows. Taps
 * and keys enter through choose(), which applies the rules of the selection kind and tells whether
 * any flag changed. Operations that don't fit the kind, or get a bad index, answer LB_ERR or
 * false, or do nothing.
 */
#include "platform/ui/controls/ListBoxModel.h"

#include <algorithm>
#include <cstddef>

#include "platform/text/AsciiCase.h"

namespace platform::ui::controls {

int compareFolded(std::u16string_view a, std::u16string_view b) {
  // The first differing character decides; with a common prefix the shorter string sorts first, so
  // "ab" against "ABC" gives -1.
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = text::asciiUpper(a[i]), y = text::asciiUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

ListBoxModel ListBoxModel::fromStyle(DWORD style) {
  // The order of the tests matters when several styles are set: LBS_NOSEL wins over
  // LBS_EXTENDEDSEL, which wins over LBS_MULTIPLESEL.
  Selection s = (style & LBS_NOSEL)         ? Selection::none
                : (style & LBS_EXTENDEDSEL) ? Selection::extended
                : (style & LBS_MULTIPLESEL) ? Selection::multiple
                                            : Selection::single;
  return ListBoxModel((style & LBS_SORT) != 0, s);
}

int ListBoxModel::insertAt(size_t at, std::u16string_view text) {
  items_.insert(items_.begin() + std::ptrdiff_t(at), Item{std::u16string(text), 0, false});
  int index = int(at);
  // Caret and anchor stay on the item they were on: with the caret at 2, an insertion at 2 moves
  // it to 3. An unset index of -1 is below any position and stays -1.
  if (caret_ >= index) ++caret_;
  if (anchor_ >= index) ++anchor_;
  return index;
}

int ListBoxModel::add(std::u16string_view text) {
  if (!sorted_) return insertAt(items_.size(), text);
  // upper_bound puts a new string after those that compare equal, so equal strings keep the order
  // in which they were added.
  auto at = std::upper_bound(items_.begin(), items_.end(), text,
                             [](std::u16string_view t, const Item& item) { return compareFolded(t, item.text) < 0; });
  return insertAt(size_t(at - items_.begin()), text);
}

int ListBoxModel::insert(int index, std::u16string_view text) {
  if (index == -1) return insertAt(items_.size(), text);
  if (index < -1 || index > count()) return int(LB_ERR);
  return insertAt(size_t(index), text);
}

int ListBoxModel::remove(int index) {
  if (!valid(index)) return int(LB_ERR);
  items_.erase(items_.begin() + index);
  auto follow = [&](int& i) {
    if (i == index) i = -1;
    else if (i > index) --i;
  };
  if (selection_ == Selection::single) {
    // The single selection is the caret: the item after a deleted one is not selected.
    if (caret_ == index) caret_ = -1;
    else if (caret_ > index) --caret_;
  } else {
    follow(caret_);
    // The other kinds keep a caret while items remain: deleting index 3 of four items puts it at
    // min(3, 2) = 2.
    if (caret_ < 0 && !items_.empty()) caret_ = std::min(index, count() - 1);
  }
  follow(anchor_);
  // The model doesn't know how many rows are visible here, so top is only kept on an existing
  // item.
  top_ = std::clamp(top_, 0, std::max(0, count() - 1));
  return count();
}

void ListBoxModel::clear() {
  items_.clear();
  caret_ = anchor_ = -1;
  top_ = 0;
}

bool ListBoxModel::setData(int index, LRESULT data) {
  if (index == -1) {
    for (Item& item : items_) item.data = data;
    return true;
  }
  if (!valid(index)) return false;
  items_[size_t(index)].data = data;
  return true;
}

int ListBoxModel::find(int start, std::u16string_view text, bool exact) const {
  int n = count();
  if (n == 0) return int(LB_ERR);
  // The search wraps and looks at `start` last: with five items and start 3 the order is 4, 0, 1,
  // 2, 3. An empty prefix matches the first item looked at.
  int first = valid(start) ? start + 1 : 0;
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    std::u16string_view item = items_[size_t(i)].text;
    if (exact ? compareFolded(item, text) == 0
              : item.size() >= text.size() && compareFolded(item.substr(0, text.size()), text) == 0)
      return i;
  }
  return int(LB_ERR);
}

void ListBoxModel::clearSelection() {
  for (Item& item : items_) item.selected = false;
}

int ListBoxModel::curSel() const {
  // setCaret() can move the caret to an item that isn't selected, so the flag is checked as well
  // as the index.
  if (selection_ == Selection::single) return valid(caret_) && items_[size_t(caret_)].selected ? caret_ : -1;
  return caret_;
}

int ListBoxModel::setCurSel(int index) {
  if (multi()) return int(LB_ERR);
  clearSelection();
  if (!valid(index)) {
    caret_ = -1;
    return int(LB_ERR);  // -1 clears the selection and still answers LB_ERR
  }
  items_[size_t(index)].selected = true;
  caret_ = anchor_ = index;
  return index;
}

int ListBoxModel::setSel(bool on, int index) {
  if (!multi()) return int(LB_ERR);
  if (index == -1) {
    for (Item& item : items_) item.selected = on;
    return int(LB_OKAY);
  }
  if (!valid(index)) return int(LB_ERR);
  items_[size_t(index)].selected = on;
  if (on) caret_ = anchor_ = index;
  return int(LB_OKAY);
}

int ListBoxModel::selRange(bool on, int first, int last) {
  if (!multi()) return int(LB_ERR);
  if (first > last) std::swap(first, last);
  // Ends outside the list are cut off without an error: 7 to 3 on five items becomes 3 to 7 and
  // sets items 3 and 4.
  for (int i = std::max(first, 0); i <= std::min(last, count() - 1); ++i) items_[size_t(i)].selected = on;
  return int(LB_OKAY);
}

int ListBoxModel::selCount() const {
  if (!multi()) return int(LB_ERR);
  return int(std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.selected; }));
}

std::vector<int> ListBoxModel::selItems() const {
  std::vector<int> out;
  for (int i = 0; i < count(); ++i)
    if (items_[size_t(i)].selected) out.push_back(i);
  return out;
}

void ListBoxModel::setCaret(int index) {
  if (valid(index)) caret_ = index;
}

bool ListBoxModel::choose(int index, bool shift, bool ctrl) {
  if (!valid(index) || selection_ == Selection::none) return false;
  // The flags are compared with this copy at the end, so a call that only moves the caret, such as
  // a tap on the item already selected, returns false.
  std::vector<bool> before;
  for (const Item& item : items_) before.push_back(item.selected);
  switch (selection_) {
    case Selection::single:
      clearSelection();
      items_[size_t(index)].selected = true;
      anchor_ = index;
      break;
    case Selection::multiple:
      items_[size_t(index)].selected = !items_[size_t(index)].selected;
      anchor_ = index;
      break;
    case Selection::extended:
      // Shift leaves the anchor where it is, so a range can be stretched and shrunk: from anchor
      // 2, choosing 5 selects 2 to 5, and then choosing 3 leaves 2 to 3. With Ctrl held too, items
      // selected outside the range stay selected.
      if (shift && valid(anchor_)) {
        if (!ctrl) clearSelection();
        for (int i = std::min(anchor_, index); i <= std::max(anchor_, index); ++i) items_[size_t(i)].selected = true;
      } else if (ctrl) {
        items_[size_t(index)].selected = !items_[size_t(index)].selected;
        anchor_ = index;
      } else {
        clearSelection();
        items_[size_t(index)].selected = true;
        anchor_ = index;
      }
      break;
    case Selection::none:
      break;
  }
  caret_ = index;
  for (int i = 0; i < count(); ++i)
    if (before[size_t(i)] != items_[size_t(i)].selected) return true;
  return false;
}

int ListBoxModel::setTop(int index, int visible) {
  // With 10 items and 4 visible rows the largest top is 6, so the last page is full. A list
  // shorter than the page stays at 0.
  top_ = std::clamp(index, 0, std::max(0, count() - std::max(1, visible)));
  return top_;
}

void ListBoxModel::show(int index, int visible) {
  if (!valid(index)) return;
  visible = std::max(1, visible);
  // An item below the page becomes its last row: with top 2 and 4 rows, showing item 7 sets top to
  // 7 - 4 + 1 = 4, which shows 4 to 7.
  if (index < top_) top_ = index;
  else if (index >= top_ + visible) top_ = index - visible + 1;
}

}  // namespace platform::ui::controls
