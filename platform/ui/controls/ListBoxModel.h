// What a LISTBOX (and the list of a COMBOBOX) holds apart from its window: the
// strings with their item data, sorted or in insertion order, the selection of the
// single, multiple (each tap toggles) and extended (taps select, Shift extends,
// Ctrl toggles) kinds, the caret item, the anchor, the top item, and the searches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ListBoxConstants.h"

namespace platform::ui::controls {

class ListBoxModel {
 public:
  enum class Selection { single, multiple, extended, none };

  ListBoxModel(bool sorted = false, Selection selection = Selection::single) : sorted_(sorted), selection_(selection) {}
  // From LBS_ styles.
  static ListBoxModel fromStyle(DWORD style);
  Selection selection() const { return selection_; }
  bool multi() const { return selection_ == Selection::multiple || selection_ == Selection::extended; }

  int count() const { return int(items_.size()); }
  bool valid(int index) const { return index >= 0 && index < count(); }

  // LB_ADDSTRING: sorted lists find the place (without regard to case), others append.
  int add(std::u16string_view text);
  // LB_INSERTSTRING: at index, -1 the end; never sorted. LB_ERR past the end.
  int insert(int index, std::u16string_view text);
  // The remaining count, or LB_ERR.
  int remove(int index);
  void clear();

  const std::u16string* text(int index) const { return valid(index) ? &items_[size_t(index)].text : nullptr; }
  LRESULT data(int index) const { return valid(index) ? items_[size_t(index)].data : LB_ERR; }
  // Index -1 sets every item's data.
  bool setData(int index, LRESULT data);

  // LB_FINDSTRING (prefix) and LB_FINDSTRINGEXACT: from the item after `start`
  // round to `start` itself (start -1 or out of range: from the first), without
  // regard to case; LB_ERR when none matches.
  int find(int start, std::u16string_view text, bool exact) const;

  // LB_GETCURSEL: the selected item or -1; for the multi-selection kinds the caret.
  int curSel() const;
  // LB_SETCURSEL of a single-selection list: -1 clears; LB_ERR for a bad index
  // (the selection is then cleared too) or a multi-selection list.
  int setCurSel(int index);
  bool selected(int index) const { return valid(index) && items_[size_t(index)].selected; }
  // LB_SETSEL of a multi-selection list; index -1 means every item.
  int setSel(bool on, int index);
  int selCount() const;
  std::vector<int> selItems() const;
  // LB_SELITEMRANGE: first..last both included, in either order.
  int selRange(bool on, int first, int last);

  int caret() const { return caret_; }
  void setCaret(int index);
  int anchor() const { return anchor_; }
  void setAnchor(int index) { anchor_ = valid(index) ? index : -1; }

  // What a tap (or a key moving to `index`) does, by the selection kind and the
  // Shift and Ctrl keys; true when the selection changed.
  bool choose(int index, bool shift, bool ctrl);

  int top() const { return top_; }
  // Keeps the top item within the list less `visible` items; returns the top set.
  int setTop(int index, int visible);
  // Scrolls as little as needed to show `index` with `visible` rows.
  void show(int index, int visible);

 private:
  struct Item {
    std::u16string text;
    LRESULT data = 0;
    bool selected = false;
  };
  void clearSelection();
  int insertAt(size_t at, std::u16string_view text);

  bool sorted_;
  Selection selection_;
  std::vector<Item> items_;
  int caret_ = -1;
  int anchor_ = -1;
  int top_ = 0;
};

// Case-blind comparison of the list's sort order and searches.
int compareFolded(std::u16string_view a, std::u16string_view b);

}  // namespace platform::ui::controls
