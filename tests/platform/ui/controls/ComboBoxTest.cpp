// The COMBOBOX control: its three kinds, the dropped list's taps and the CBN_
// sequences they send, keys, and the CB_ messages.
#include "tests/platform/ui/controls/ControlTestSupport.h"

#include <string>

namespace uitest {
namespace {

// The wrapper `p` lives until SendMessageW has returned, so the value passed as lParam stays good
// for the whole call.
LRESULT sendText(HWND w, UINT msg, WPARAM wParam, const char16_t* text) {
  PointerParam p(text);
  return SendMessageW(w, msg, wParam, p.value());
}

std::u16string comboText(HWND w) { return windowText(w); }

class ComboBoxTest : public ControlTest {
 protected:
  // Items are added in the order written, so without CBS_SORT the indexes are Red 0, Green 1, Blue
  // 2, Black 3, which the tests count on. The closing take() drops whatever creation and filling
  // logged, so each test starts from an empty log.
  HWND makeCombo(DWORD style, int id = 30) {
    HWND c = make(u"COMBOBOX", style, 10, 10, 120, 100, id);
    for (const char16_t* t : {u"Red", u"Green", u"Blue", u"Black"}) sendText(c, CB_ADDSTRING, 0, t);
    take();
    return c;
  }
  // The dropped list: the top-most pop-up of the combo box's class.
  HWND dropped() { return FindWindowW(u"ComboLBox", nullptr); }
  // A y three pixels into row `index`, in the list's client coordinates and for a list not
  // scrolled: with rows 14 high, index 2 gives 31.
  int rowY(HWND c, int index) { return int(SendMessageW(c, CB_GETITEMHEIGHT, 0, 0)) * index + 3; }
  // Four pixels in from the right edge and halfway down, in client coordinates as tap() expects.
  POINT buttonPoint(HWND c) {
    RECT r;
    GetClientRect(c, &r);
    return {r.right - 4, r.bottom / 2};
  }
};

TEST_F(ComboBoxTest, ADropDownListKeepsTheFieldHeightAndAnswersTheListMessages) {
  HWND c = makeCombo(CBS_DROPDOWNLIST | CBS_SORT);
  RECT r;
  GetWindowRect(c, &r);
  // Item -1 means the selection field. The 100 given at creation is room for the dropped list and
  // must not become the height of the closed control.
  EXPECT_EQ(r.bottom - r.top, SendMessageW(c, CB_GETITEMHEIGHT, WPARAM(-1), 0));
  EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(sendText(c, CB_FINDSTRING, WPARAM(-1), u"bl"), 0);  // sorted: Black, Blue, Green, Red
  // The search begins after the index given: after 0 (Black) the next match is Blue at 1, while -1
  // above searches from the first item.
  EXPECT_EQ(sendText(c, CB_FINDSTRING, 0, u"bl"), 1);
  EXPECT_EQ(sendText(c, CB_FINDSTRINGEXACT, WPARAM(-1), u"green"), 2);
  EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
  // Unlike CB_FINDSTRING this also selects what it finds, so the text becomes "Red".
  EXPECT_EQ(sendText(c, CB_SELECTSTRING, WPARAM(-1), u"r"), 3);
  EXPECT_EQ(comboText(c), u"Red");
  EXPECT_EQ(SendMessageW(c, CB_GETLBTEXTLEN, 2, 0), 5);
  EXPECT_EQ(SendMessageW(c, CB_GETLBTEXTLEN, 9, 0), CB_ERR);
  // Clearing the selection with -1 answers CB_ERR even though it succeeds; the empty text below is
  // the proof.
  EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, WPARAM(-1), 0), CB_ERR);
  EXPECT_EQ(comboText(c), u"");
  EXPECT_EQ(sendText(c, WM_SETTEXT, 0, u"blue"), 1);  // a drop-down list selects the item named
  EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(sendText(c, WM_SETTEXT, 0, u"Purple"), CB_ERR);
  // This kind has no edit box, so there is no edit selection to report.
  EXPECT_EQ(SendMessageW(c, CB_GETEDITSEL, 0, 0), CB_ERR);
  // Item 1 is Blue, the one selected, so three items remain and the selection is lost rather than
  // passing to a neighbour.
  EXPECT_EQ(SendMessageW(c, CB_DELETESTRING, 1, 0), 3);
  EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_TRUE(take().empty());  // a program's changes announce nothing
}

TEST_F(ComboBoxTest, ChoosingFromTheDroppedListSendsTheSelectionSequence) {
  HWND c = makeCombo(CBS_DROPDOWNLIST);
  POINT b = buttonPoint(c);
  tap(c, b.x, b.y);
  HWND list = dropped();
  ASSERT_TRUE(list);
  EXPECT_EQ(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0), 1);
  // The first tap also brings the focus, announced before the drop. The later taps find the focus
  // already there, so their sequences lack CBN_SETFOCUS.
  EXPECT_EQ(take(), (std::vector<Seen>{command(30, CBN_SETFOCUS), command(30, CBN_DROPDOWN)}));
  tap(list, 10, rowY(c, 2));
  EXPECT_EQ(take(), (std::vector<Seen>{command(30, CBN_SELCHANGE), command(30, CBN_SELENDOK), command(30, CBN_CLOSEUP)}));
  EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(comboText(c), u"Blue");
  EXPECT_FALSE(dropped());

  // Choosing the item that is selected already changes nothing.
  tap(c, b.x, b.y);
  tap(dropped(), 10, rowY(c, 2));
  // CBN_SELENDOK still reports the choice; only CBN_SELCHANGE is left out.
  EXPECT_EQ(take(), (std::vector<Seen>{command(30, CBN_DROPDOWN), command(30, CBN_SELENDOK), command(30, CBN_CLOSEUP)}));

  // A tap outside the list closes it and chooses nothing.
  tap(c, b.x, b.y);
  tap(main, 200, 200);
  EXPECT_EQ(take(), (std::vector<Seen>{command(30, CBN_DROPDOWN), command(30, CBN_SELENDCANCEL), command(30, CBN_CLOSEUP)}));
  EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
  EXPECT_FALSE(dropped());
}

TEST_F(ComboBoxTest, KeysMoveTheSelectionAndOpenAndCloseTheList) {
  HWND c = makeCombo(CBS_DROPDOWNLIST);
  SetFocus(c);
  // Drops the CBN_SETFOCUS that the line above caused, so the final table holds only what the keys
  // send.
  take();
  // With nothing selected the first Down goes to Red (0) and the second to Green (1); 'b' then
  // stops at Blue (2) before it reaches Black (3). Each step sends CBN_SELCHANGE although the list
  // is closed.
  SendMessageW(c, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(c, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(c, WM_CHAR, u'b', 0);  // the next item from the selection beginning with 'b'
  EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
  SendMessageW(c, WM_KEYDOWN, VK_F4, 0);
  EXPECT_TRUE(dropped());
  SendMessageW(c, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(dropped());
  EXPECT_EQ(take(), (std::vector<Seen>{command(30, CBN_SELCHANGE), command(30, CBN_SELCHANGE), command(30, CBN_SELCHANGE),
                                       command(30, CBN_DROPDOWN), command(30, CBN_SELENDCANCEL),
                                       command(30, CBN_CLOSEUP)}));
}

TEST_F(ComboBoxTest, ADropDownTypesInItsEditBoxAndTakesTheChosenText) {
  HWND c = makeCombo(CBS_DROPDOWN);
  // 1001 is the id of the edit box inside the combo box.
  HWND edit = GetDlgItem(c, 1001);
  ASSERT_TRUE(edit);
  // Text that names no item is accepted here, where a drop-down list answers CB_ERR.
  EXPECT_EQ(sendText(c, WM_SETTEXT, 0, u"Mauve"), 1);
  EXPECT_EQ(comboText(c), u"Mauve");
  SetFocus(c);
  EXPECT_EQ(GetFocus(), edit);
  take();
  SendMessageW(edit, WM_CHAR, u'x', 0);
  EXPECT_EQ(take(), (std::vector<Seen>{command(30, CBN_EDITUPDATE), command(30, CBN_EDITCHANGE)}));
  EXPECT_EQ(comboText(c), u"x");  // the focus selected all that was there
  // The low word is the start and the high word the end. The text is just "x", so the end 5 is cut
  // to 1.
  SendMessageW(c, CB_SETEDITSEL, 0, MAKELONG(0, 5));
  EXPECT_EQ(SendMessageW(c, CB_GETEDITSEL, 0, 0), MAKELONG(0, 1));
  POINT b = buttonPoint(c);
  tap(c, b.x, b.y);
  ASSERT_TRUE(dropped());
  tap(dropped(), 10, rowY(c, 1));
  EXPECT_EQ(comboText(c), u"Green");
  // A tap on the edit part does not drop the list.
  tap(c, 5, 5);
  EXPECT_FALSE(dropped());
}

TEST_F(ComboBoxTest, ASimpleComboShowsItsListAlways) {
  HWND c = makeCombo(CBS_SIMPLE);
  RECT r;
  GetWindowRect(c, &r);
  // The list is part of this window, so it keeps the full height it was created with.
  EXPECT_EQ(r.bottom - r.top, 100);
  int field = int(SendMessageW(c, CB_GETITEMHEIGHT, WPARAM(-1), 0));
  int row = int(SendMessageW(c, CB_GETITEMHEIGHT, 0, 0));
  // The middle of row 3: past the field, a gap of 3, three whole rows and half of another. With a
  // field of 20 and rows of 14 that is 20 + 3 + 42 + 7 = 72.
  tap(c, 10, field + 3 + row * 3 + row / 2);
  EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(comboText(c), u"Black");
  std::vector<Seen> seen = take();
  // Looks only for the selection change, so other notifications from the tap, and their order, are
  // left open.
  EXPECT_NE(std::find(seen.begin(), seen.end(), command(30, CBN_SELCHANGE)), seen.end());
  // The message succeeds but opens no pop-up, as the list is already in view.
  EXPECT_EQ(SendMessageW(c, CB_SHOWDROPDOWN, 1, 0), 1);
  EXPECT_FALSE(dropped());
}

TEST_F(ComboBoxTest, DestroyingTheComboWhileDroppedTakesTheListWithIt) {
  HWND c = makeCombo(CBS_DROPDOWNLIST);
  SendMessageW(c, CB_SHOWDROPDOWN, 1, 0);
  ASSERT_TRUE(dropped());
  DestroyWindow(c);
  // The dropped list is a top-level window, found by FindWindowW, so it must go along with the
  // combo box instead of staying on the screen.
  EXPECT_FALSE(dropped());
  // Handles what is still queued after the windows are gone.
  pump();
}

}  // namespace
}  // namespace uitest
