// The list view's items, focus and selection rules, and list layout, without windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls/ListViewModel.h"

namespace {

using namespace platform;
using namespace platform::ui;
using platform::ui::controls::ListLayout;
using platform::ui::controls::ListViewModel;

constexpr UINT S = LVIS_SELECTED, F = LVIS_FOCUSED;

// Builds a list by the model's own plans, one item at a time. Because a plan keeps focus unique,
// and selection too under LVS_SINGLESEL, the states asked for must obey those rules: with F given
// twice, only the later item would keep it.
ListViewModel withStates(DWORD style, const std::vector<UINT>& states) {
  ListViewModel m(style);
  for (size_t i = 0; i < states.size(); ++i) {
    m.insert(int(i), u"item");
    for (const auto& c : m.planState(int(i), states[i], S | F)) m.apply(c);
  }
  return m;
}

// Reads with a full mask, so a stray bit other than selected or focused would fail a comparison
// too.
std::vector<UINT> statesOf(const ListViewModel& m) {
  std::vector<UINT> out;
  for (int i = 0; i < m.count(); ++i) out.push_back(m.state(i, ~0u));
  return out;
}

// Each row builds the states before, plans one operation, applies the plan and compares all items.
// Index -1 means no item for a tap but every item for setState, and an anchor of -1 means none.
// Toggling 0 in {S, S | F, 0} gives {F, S, 0}: the item loses its selection yet takes the focus. A
// range replaces the old selection, so with anchor 1 and a tap on 2, items 0 and 3 are cleared.
TEST(ListViewModel, PlansKeepOneFocusAndHonourSingleSelection) {
  enum Op { selectOnly, toggle, range, setState };
  struct Case {
    const char* what;
    DWORD style;
    std::vector<UINT> before;
    Op op;
    int index;
    UINT state, mask;  // for setState
    int anchor;        // for range
    std::vector<UINT> after;
  } cases[] = {
      {"tap moves selection and focus", 0, {S | F, S, 0}, selectOnly, 2, 0, 0, -1, {0, 0, S | F}},
      {"tap on nothing keeps the focus", 0, {S | F, S, 0}, selectOnly, -1, 0, 0, -1, {F, 0, 0}},
      {"focusing one unfocuses the other", 0, {F, 0, 0}, setState, 1, F, F, -1, {0, F, 0}},
      {"multi selection adds", 0, {S, 0, 0}, setState, 2, S, S, -1, {S, 0, S}},
      {"single selection replaces", LVS_SINGLESEL, {S, 0, 0}, setState, 2, S, S, -1, {0, 0, S}},
      {"all items select, focus stays", 0, {F, 0, 0}, setState, -1, S | F, S | F, -1, {S | F, S, S}},
      {"all items deselect", LVS_SINGLESEL, {0, S | F, 0}, setState, -1, 0, S, -1, {0, F, 0}},
      {"select all refused in single selection", LVS_SINGLESEL, {0, 0, 0}, setState, -1, S, S, -1, {0, 0, 0}},
      {"ctrl tap toggles off", 0, {S, S | F, 0}, toggle, 0, 0, 0, -1, {F, S, 0}},
      {"ctrl tap in single selection selects only", LVS_SINGLESEL, {S | F, 0, 0}, toggle, 1, 0, 0, -1, {0, S | F, 0}},
      {"shift tap selects from the anchor", 0, {S | F, 0, 0, S}, range, 2, 0, 0, 1, {0, S, S | F, 0}},
      {"shift tap backwards", 0, {0, 0, 0, S | F}, range, 1, 0, 0, 3, {0, S | F, S, S}},
      {"shift tap without anchor selects only", 0, {S, 0, 0}, range, 2, 0, 0, -1, {0, 0, S | F}},
      {"out of range changes nothing", 0, {S, 0}, setState, 5, S, S, -1, {S, 0}},
  };
  for (const Case& c : cases) {
    ListViewModel m = withStates(c.style, c.before);
    // Set after the items are built, so that the range cases start from exactly the anchor in the
    // table.
    m.setAnchor(c.anchor);
    std::vector<ListViewModel::Change> plan;
    switch (c.op) {
      case selectOnly: plan = m.planSelectOnly(c.index); break;
      case toggle: plan = m.planToggle(c.index); break;
      case range: plan = m.planRange(c.index); break;
      case setState: plan = m.planState(c.index, c.state, c.mask); break;
    }
    // Planning alone changes nothing; apply carries out one change and tells whether it could. A
    // refused step fails the test even if the final states happen to match.
    for (const auto& change : plan) EXPECT_TRUE(m.apply(change)) << c.what;
    EXPECT_EQ(statesOf(m), c.after) << c.what;
  }
}

// A plan holds indexes, which can go stale between planning and applying. Here it names item 1,
// but after the removal only index 0 exists, so apply must refuse and leave the remaining item
// untouched.
TEST(ListViewModel, AppliesNothingThatTheListOutgrew) {
  ListViewModel m = withStates(0, {0, 0});
  auto plan = m.planSelectOnly(1);
  m.remove(0);  // as a parent might while it is notified
  for (const auto& change : plan) EXPECT_FALSE(m.apply(change));
  EXPECT_EQ(statesOf(m), (std::vector<UINT>{0}));
}

// The anchor follows its item: c at 1 moves to 2 when a is inserted before it, and back to 1 when
// a is removed. Two items are then left, so remove(2) is out of range.
TEST(ListViewModel, InsertPlacesItemsAndMovesTheAnchorAlong) {
  ListViewModel m;
  EXPECT_EQ(m.insert(0, u"b"), 0);
  EXPECT_EQ(m.insert(7, u"c"), 1);  // past the end appends
  EXPECT_EQ(m.insert(-1, u"x"), -1);
  m.setAnchor(1);
  EXPECT_EQ(m.insert(0, u"a"), 0);
  EXPECT_EQ(m.anchor(), 2);
  EXPECT_TRUE(m.remove(0));
  EXPECT_EQ(m.anchor(), 1);
  EXPECT_FALSE(m.remove(2));
  EXPECT_EQ(m.item(1)->text, u"c");

  struct Case {
    DWORD style;
    std::u16string expected;
  } cases[] = {{LVS_SORTASCENDING, u"aBbCd"}, {LVS_SORTDESCENDING, u"dCBba"}};
  for (const Case& c : cases) {
    ListViewModel sorted(c.style);
    // The index 0 is overruled by the sort style. B is inserted before b and stays ahead of it in
    // both directions, so descending order is not simply ascending order reversed.
    for (const char16_t* t : {u"C", u"a", u"B", u"d", u"b"}) sorted.insert(0, t);
    std::u16string order;
    for (int i = 0; i < sorted.count(); ++i) order += sorted.item(i)->text;
    EXPECT_EQ(order, c.expected) << c.style;  // equal texts keep their insertion order
  }
}

// Without a direction the search goes on by index after start, and any negative start begins at
// item 0. With a direction it steps within the grid: right of 0 is 3, but with LVNI_SELECTED it
// passes over 3, which is only focused, and reaches 6. From 4 a step right would be 7, which does
// not exist. INT32_MAX must give -1 without start + 1 overflowing.
TEST(ListViewModel, NextItemFollowsStatesAndDirections) {
  // Seven items in columns of three: 0 1 2 | 3 4 5 | 6
  ListViewModel m = withStates(0, {0, S, 0, F, S, 0, S});
  struct Case {
    int start;
    UINT flags;
    int expected;
  } cases[] = {
      {-1, LVNI_ALL, 0},        {0, LVNI_ALL, 1},          {6, LVNI_ALL, -1},
      {-1, LVNI_SELECTED, 1},   {1, LVNI_SELECTED, 4},     {4, LVNI_SELECTED, 6},
      {6, LVNI_SELECTED, -1},   {-1, LVNI_FOCUSED, 3},     {-7, LVNI_ALL, 0},
      {4, LVNI_ABOVE, 3},       {3, LVNI_ABOVE, -1},       {2, LVNI_BELOW, -1},  // columns end
      {0, LVNI_TORIGHT, 3},     {4, LVNI_TORIGHT, -1},     {6, LVNI_TOLEFT, 3},
      {0, LVNI_TORIGHT | LVNI_SELECTED, 6}, {1, LVNI_TORIGHT | LVNI_SELECTED, 4},
      {-1, LVNI_BELOW, -1},     {INT32_MAX, LVNI_ALL, -1}, {INT32_MIN, LVNI_ALL, 0},  // from applets
  };
  // The 3 is the number of rows in a column, which the directions need to tell neighbours apart.
  for (const Case& c : cases) EXPECT_EQ(m.nextItem(c.start, c.flags, 3), c.expected) << c.start << " " << c.flags;
}

TEST(ListLayout, FillsColumnsAndMakesRoomForTheScrollBar) {
  // Fits: 10 items of 20 px in a 100 px high area make two columns of five.
  ListLayout fits = ListLayout::fit(10, 200, 100, 20, 60, 13, 0);
  EXPECT_EQ(fits.scrollBarHeight, 0);
  EXPECT_EQ(fits.rows(), 5);
  EXPECT_EQ(fits.columns(), 2);
  // Items run down the columns: 7 is column 1, row 2 with five rows, so left is 1 * 60 and top is
  // 2 * 20. itemAt reverses this.
  RECT r = fits.itemRect(7);
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right, 120);
  EXPECT_EQ(fits.itemAt(61, 41), 7);
  EXPECT_EQ(fits.itemAt(130, 10), -1);  // right of the last column
  EXPECT_EQ(fits.itemAt(-1, 10), -1);

  // Too wide: the bar takes 13 px, so columns hold four and there are five of them.
  ListLayout wide = ListLayout::fit(20, 150, 100, 20, 60, 13, 9);
  // Without the bar, five rows would need four columns, 240 px in a width of 150. The bar leaves
  // 100 - 13 = 87 px, room for four whole rows, and so the 20 items take five columns.
  EXPECT_EQ(wide.scrollBarHeight, 13);
  EXPECT_EQ(wide.height, 87);
  EXPECT_EQ(wide.rows(), 4);
  EXPECT_EQ(wide.columns(), 5);
  // Only whole columns count: 150 / 60 gives 2. The last useful first column is therefore 5 - 2 =
  // 3, which is what the 9 asked for becomes.
  EXPECT_EQ(wide.pageColumns(), 2);
  EXPECT_EQ(wide.firstColumn, 3);  // clamped to the last useful scroll position
  // Hit testing takes the scroll position into account: the first visible column is 3, so its top
  // item is 3 * 4 = 12.
  EXPECT_EQ(wide.itemAt(1, 1), 12);
  EXPECT_EQ(wide.itemAt(1, 90), -1);  // on the bar
  // Item 19 is in column 4, already visible beside column 3, so nothing moves. Item 5 is in column
  // 1, left of the view, which becomes the first column.
  EXPECT_EQ(wide.scrolledToShow(19), 3);
  EXPECT_EQ(wide.scrolledToShow(5), 1);

  // A window lower than one row still has a row.
  ListLayout flat = ListLayout::fit(3, 200, 5, 20, 60, 13, 0);
  // 5 / 20 would give no rows at all, and rows is what items are divided by to find their column.
  // With one row each item has its own column, so x 65 falls on item 1.
  EXPECT_EQ(flat.rows(), 1);
  EXPECT_EQ(flat.itemAt(65, 2), 1);
}

}  // namespace
