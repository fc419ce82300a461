// The LISTBOX control and its model: items, sorting, searches, the three selection
// kinds, and the notifications of taps and keys against tables of expected sequences.
#include "tests/platform/ui/controls/ControlTestSupport.h"

#include <string>

#include "platform/ui/controls/ListBoxModel.h"

namespace uitest {
namespace {

using controls::ListBoxModel;
using Selection = ListBoxModel::Selection;

// PointerParam turns the pointer into a number that fits in the message's LPARAM. It is a named
// local so that it lasts until SendMessageW has returned. The result is the list's own answer: for
// LB_ADDSTRING, the index at which the item landed.
LRESULT addString(HWND w, UINT msg, const char16_t* text) {
  PointerParam p(text);
  return SendMessageW(w, msg, 0, p.value());
}

// The meaning of wParam depends on the message: the position for LB_INSERTSTRING, but the item
// after which to begin for the searches, where WPARAM(-1) begins at the top.
LRESULT sendText(HWND w, UINT msg, WPARAM wParam, const char16_t* text) {
  PointerParam p(text);
  return SendMessageW(w, msg, wParam, p.value());
}

// Asks for the length first, then fetches the text into a buffer with one more place for the
// terminator, which the last resize cuts off again. The fetch must report the same length as the
// query.
std::u16string itemText(HWND w, int index) {
  LRESULT n = SendMessageW(w, LB_GETTEXTLEN, WPARAM(index), 0);
  // A bad index gives LB_ERR, which is -1. It has to be caught before the conversion to size_t,
  // where -1 plus 1 would wrap to an empty buffer.
  if (n < 0) return u"<err>";
  std::u16string buffer(size_t(n) + 1, u'\0');
  PointerParam p(buffer.data(), buffer.size());
  EXPECT_EQ(SendMessageW(w, LB_GETTEXT, WPARAM(index), p.value()), n);
  buffer.resize(size_t(n));
  return buffer;
}

// Sorting ignores case, and equal texts stay in the order they were added, so Apple precedes
// apple. An insertion goes exactly where it is told, even in a sorted list: zz lands at 0, and -1
// appends aa as the sixth item, at 5. Removing returns how many items remain, so the second
// remove(5) fails because the last index is now 4.
TEST(ListBoxModel, SortedListsFindTheirPlaceAndInsertionsDoNotSort) {
  ListBoxModel m(true);
  for (const char16_t* t : {u"pear", u"Apple", u"fig", u"apple"}) m.add(t);
  std::u16string order;
  for (int i = 0; i < m.count(); ++i) order += *m.text(i) + u",";
  EXPECT_EQ(order, u"Apple,apple,fig,pear,");
  EXPECT_EQ(m.insert(0, u"zz"), 0);
  EXPECT_EQ(m.insert(-1, u"aa"), 5);
  EXPECT_EQ(m.insert(9, u"x"), LB_ERR);
  EXPECT_EQ(m.remove(5), 5);
  EXPECT_EQ(m.remove(5), LB_ERR);
}

// The search begins one past start and ignores case. From 0, "alp" skips Alpha itself and finds
// Alps at 2; from 4, the last item, it wraps to 0. An exact search for ALP passes over Alpha and
// Alps and stops at 4. A start beyond the end still searches the list, and an empty prefix matches
// whichever item comes next.
TEST(ListBoxModel, FindsByPrefixOrExactlyFromTheItemAfterStartAndWrapsRound) {
  ListBoxModel m;
  for (const char16_t* t : {u"Alpha", u"beta", u"Alps", u"gamma", u"alp"}) m.add(t);
  struct Case {
    int start;
    const char16_t* text;
    bool exact;
    int expected;
  } cases[] = {{-1, u"alp", false, 0}, {0, u"alp", false, 2}, {2, u"alp", false, 4}, {4, u"alp", false, 0},
               {-1, u"ALP", true, 4},  {-1, u"Beta", true, 1},  {-1, u"bet", true, LB_ERR}, {-1, u"delta", false, LB_ERR},
               {99, u"gam", false, 3}, {-1, u"", false, 0},     {1, u"", false, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(m.find(c.start, c.text, c.exact), c.expected) << c.start << " " << c.exact;
  EXPECT_EQ(ListBoxModel().find(-1, u"a", false), LB_ERR);
}

// Single selection ignores shift and ctrl, so the last tap wins. Multiple selection toggles, so a
// second tap on 1 leaves only 3. In the fourth row the ctrl tap on 3 also moves the anchor there:
// ctrl and shift on 4 then add 3 to 4 and keep 1. With the anchor still at 1, item 2 would be
// selected as well.
TEST(ListBoxModel, SelectionKindsFollowTheirRules) {
  struct Case {
    Selection kind;
    std::vector<std::tuple<int, bool, bool>> taps;  // index, shift, ctrl
    std::vector<int> selected;
  } cases[] = {
      {Selection::single, {{1, false, false}, {3, true, true}}, {3}},
      {Selection::multiple, {{1, false, false}, {3, false, false}, {1, false, false}}, {3}},
      {Selection::extended, {{1, false, false}, {3, true, false}}, {1, 2, 3}},
      {Selection::extended, {{1, false, false}, {3, false, true}, {4, true, true}}, {1, 3, 4}},
      {Selection::extended, {{2, false, false}, {0, false, false}}, {0}},
      {Selection::none, {{2, false, false}}, {}},
  };
  for (const Case& c : cases) {
    ListBoxModel m(false, c.kind);
    // Five items give the taps valid indexes 0 to 4; the texts play no part in choosing.
    for (int i = 0; i < 5; ++i) m.add(u"x");
    for (auto [index, shift, ctrl] : c.taps) m.choose(index, shift, ctrl);
    EXPECT_EQ(m.selItems(), c.selected) << int(c.kind);
  }
}

// The selection is held to the item, not the index: with c selected at 2, removing a moves it to
// 1, and removing c itself leaves none. setCurSel(-1) returns LB_ERR although -1 is the way to say
// "no selection", so callers can't tell it from a bad index by the result.
TEST(ListBoxModel, DeletingKeepsTheSelectionOnItsItem) {
  ListBoxModel m;
  for (const char16_t* t : {u"a", u"b", u"c"}) m.add(t);
  m.setCurSel(2);
  m.remove(0);
  EXPECT_EQ(m.curSel(), 1);
  m.remove(1);
  EXPECT_EQ(m.curSel(), -1);
  EXPECT_EQ(m.setCurSel(-1), LB_ERR);
  EXPECT_EQ(m.setCurSel(7), LB_ERR);
  EXPECT_EQ(m.curSel(), -1);
}

class ListBoxTest : public ControlTest {
 protected:
  // Lists side by side: the second at the right of the first.
  HWND makeList(DWORD style, int id = 20) {
    // Only id 20 gets the left place, x 10 to 110; any other id goes to x 120. Two lists with
    // other ids would cover each other and confuse the taps.
    HWND l = make(u"LISTBOX", style, id == 20 ? 10 : 120, 10, 100, 80, id);
    for (const char16_t* t : {u"Zero", u"One", u"Two", u"Three", u"Four", u"Five", u"Six", u"Seven", u"Eight", u"Nine"})
      addString(l, LB_ADDSTRING, t);
    // Drops whatever was recorded while the list was made and filled, so that a test sees only
    // what its own actions cause.
    take();
    return l;
  }
  // The middle of the row in client coordinates, as tap and the mouse messages take them. It
  // depends on the current scroll position, so ask again after scrolling.
  int rowY(HWND l, int index) {
    RECT r;
    PointerParam p(&r);
    SendMessageW(l, LB_GETITEMRECT, WPARAM(index), p.value());
    return (r.top + r.bottom) / 2;
  }
};

TEST_F(ListBoxTest, AnswersTheItemMessages) {
  HWND l = make(u"LISTBOX", LBS_SORT, 10, 10, 100, 80, 20);
  EXPECT_EQ(addString(l, LB_ADDSTRING, u"pear"), 0);
  EXPECT_EQ(addString(l, LB_ADDSTRING, u"apple"), 0);
  EXPECT_EQ(sendText(l, LB_INSERTSTRING, 2, u"zebra"), 2);
  EXPECT_EQ(sendText(l, LB_INSERTSTRING, 5, u"x"), LB_ERR);
  EXPECT_EQ(SendMessageW(l, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(itemText(l, 1), u"pear");
  EXPECT_EQ(itemText(l, 3), u"<err>");
  // A buffer too small is filled as far as it goes and terminated.
  char16_t small[3] = {u'#', u'#', u'#'};
  // The 3 is the room in the buffer, terminator included: of zebra only "ze" fits, and the answer
  // is 2, the number of characters copied.
  PointerParam p(small, 3);
  EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 2, p.value()), 2);
  EXPECT_EQ(std::u16string(small), u"ze");
  EXPECT_EQ(SendMessageW(l, LB_GETTEXT, 2, 999), LB_ERR);  // no buffer behind the token
  EXPECT_EQ(sendText(l, LB_FINDSTRING, WPARAM(-1), u"PE"), 1);
  // The exact search has to match the whole text, so "pe" fails here although it was a good prefix
  // of pear for the search above.
  EXPECT_EQ(sendText(l, LB_FINDSTRINGEXACT, WPARAM(-1), u"pe"), LB_ERR);
  EXPECT_EQ(SendMessageW(l, LB_SETITEMDATA, 1, 77), LB_OKAY);
  EXPECT_EQ(SendMessageW(l, LB_GETITEMDATA, 1, 0), 77);
  EXPECT_EQ(SendMessageW(l, LB_GETITEMDATA, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageW(l, LB_GETSEL, 2, 0), 1);
  EXPECT_EQ(sendText(l, LB_SELECTSTRING, WPARAM(-1), u"app"), 0);
  EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageW(l, LB_GETSELCOUNT, 0, 0), LB_ERR);  // not for single selection
  // Deleting answers with the number of items left. Item 0 was the selected one, so no selection
  // remains.
  EXPECT_EQ(SendMessageW(l, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(SendMessageW(l, LB_RESETCONTENT, 0, 0), LB_OKAY);
  EXPECT_EQ(SendMessageW(l, LB_GETCOUNT, 0, 0), 0);
  // A program's changes announce nothing.
  EXPECT_TRUE(take().empty());
}

TEST_F(ListBoxTest, ATapSelectsTheRowAndAnnouncesItWhenThePenComesUp) {
  HWND l = makeList(LBS_NOTIFY);
  // Has the button messages recorded along with the notifications, which makes their relative
  // order testable: focus is announced after the pen goes down, the selection only after it comes
  // up.
  watch(l, {WM_LBUTTONDOWN, WM_LBUTTONUP});
  tap(l, 10, rowY(l, 2));
  EXPECT_EQ(take(), (std::vector<Seen>{got(WM_LBUTTONDOWN, MK_LBUTTON), command(20, LBN_SETFOCUS), got(WM_LBUTTONUP),
                                       command(20, LBN_SELCHANGE)}));
  EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
  // Without LBS_NOTIFY only the focus is told.
  HWND quiet = makeList(0, 21);
  tap(quiet, 10, rowY(quiet, 1));
  EXPECT_EQ(take(), (std::vector<Seen>{command(20, LBN_KILLFOCUS), command(21, LBN_SETFOCUS)}));
  EXPECT_EQ(SendMessageW(quiet, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBoxTest, DoubleTapAndKeysNotify) {
  HWND l = makeList(LBS_NOTIFY);
  // Takes the focus beforehand and discards its notification, so that LBN_SETFOCUS does not show
  // up among the expected ones.
  SetFocus(l);
  take();
  SendMessageW(l, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELONG(10, rowY(l, 0)));
  SendMessageW(l, WM_LBUTTONUP, 0, MAKELONG(10, rowY(l, 0)));
  // The double tap is announced at once, the changed selection when the pen comes up.
  EXPECT_EQ(take(), (std::vector<Seen>{command(20, LBN_DBLCLK), command(20, LBN_SELCHANGE)}));
  EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 0);
  SendMessageW(l, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(l, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 9);
  SendMessageW(l, WM_KEYDOWN, VK_END, 0);  // no change: no notification
  SendMessageW(l, WM_CHAR, u't', 0);       // the next item after the caret beginning with 't'
  // The caret stood on 9, so the search for 't' wraps to the top and meets Two at 2 before Three
  // at 3.
  EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(take(), (std::vector<Seen>{command(20, LBN_SELCHANGE), command(20, LBN_SELCHANGE),
                                       command(20, LBN_SELCHANGE)}));
  // The list scrolled to show the last item, and back for the third.
  EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 2);
}

TEST_F(ListBoxTest, MultipleAndExtendedSelectionByTaps) {
  HWND multi = makeList(LBS_MULTIPLESEL);
  tap(multi, 10, rowY(multi, 1));
  tap(multi, 10, rowY(multi, 3));
  tap(multi, 10, rowY(multi, 1));
  EXPECT_EQ(SendMessageW(multi, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(multi, LB_GETSEL, 3, 0), 1);
  // With multiple selection LB_GETCURSEL gives the last item tapped, even though that tap
  // deselected it.
  EXPECT_EQ(SendMessageW(multi, LB_GETCURSEL, 0, 0), 1);  // the caret

  HWND ext = makeList(LBS_EXTENDEDSEL, 22);
  tap(ext, 10, rowY(ext, 1));
  // Sent by hand because the shift key has to be in wParam. The plain tap before it set the anchor
  // at 1, so the range runs from 1 to 4.
  SendMessageW(ext, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELONG(10, rowY(ext, 4)));
  SendMessageW(ext, WM_LBUTTONUP, MK_SHIFT, MAKELONG(10, rowY(ext, 4)));
  int items[10] = {};
  PointerParam param(items, 10);
  ASSERT_EQ(SendMessageW(ext, LB_GETSELITEMS, 10, param.value()), 4);
  EXPECT_EQ(std::vector<int>(items, items + 4), (std::vector<int>{1, 2, 3, 4}));
  // An index of -1 in lParam addresses all items; with wParam 0 it deselects them.
  EXPECT_EQ(SendMessageW(ext, LB_SETSEL, 0, -1), LB_OKAY);
  EXPECT_EQ(SendMessageW(ext, LB_GETSELCOUNT, 0, 0), 0);
  // The low word is the first item and the high word the last, both included: 6, 7 and 8 make
  // three.
  EXPECT_EQ(SendMessageW(ext, LB_SELITEMRANGE, 1, MAKELONG(6, 8)), LB_OKAY);
  EXPECT_EQ(SendMessageW(ext, LB_GETSELCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(ext, LB_SETCURSEL, 1, 0), LB_ERR);  // single selection only
}

TEST_F(ListBoxTest, ScrollsByTheBarAndByMessages) {
  HWND l = makeList(WS_VSCROLL);
  RECT client;
  GetClientRect(l, &client);
  int rows = client.bottom / int(SendMessageW(l, LB_GETITEMHEIGHT, 0, 0));
  // The list must be longer than its window, or there would be nothing to scroll. The last page
  // starts at 10 - rows: with six rows that is 4, showing items 4 to 9.
  ASSERT_LT(rows, 10);
  // The scroll bar lies outside the client area, so a point 3 px beyond its right edge hits the
  // bar.
  tap(l, client.right + 3, client.bottom - 3);  // the lower half of the bar pages down
  EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 10 - rows);
  tap(l, client.right + 3, 3);
  EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(SendMessageW(l, LB_SETTOPINDEX, 9, 0), LB_OKAY);
  EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 10 - rows);  // the last page at most
  EXPECT_EQ(SendMessageW(l, LB_SETTOPINDEX, 10, 0), LB_ERR);
  SendMessageW(l, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(SendMessageW(l, LB_SETCURSEL, 8, 0), 8);  // a selection made by program comes into view
  // Item 8 is in view when top + rows is greater than 8, hence a top index of at least 9 - rows.
  EXPECT_GE(SendMessageW(l, LB_GETTOPINDEX, 0, 0), 9 - rows);
  // The low word is the item under the point, here the top row; a high word of 0 says that the
  // point lies inside the client area.
  EXPECT_EQ(SendMessageW(l, LB_ITEMFROMPOINT, 0, MAKELONG(5, 5)), MAKELONG(WORD(SendMessageW(l, LB_GETTOPINDEX, 0, 0)), 0));
}

}  // namespace
}  // namespace uitest
