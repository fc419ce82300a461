// The BUTTON control: what taps, keys and messages do to each kind, and the
// messages that a tap sends, against tables of the expected sequence.
#include "tests/platform/ui/controls/ControlTestSupport.h"

#include "platform/ui/controls/ButtonModel.h"

namespace uitest {
namespace {

using controls::ButtonModel;

// Drives real BUTTON controls with taps, pen moves, keys and direct messages, then compares what
// the button and its parent received with an expected list. A test names the messages to log for
// one button with watch; notifications to the parent show up in the same list without being named.
// Bare calls to take drop what creation or preparation left behind. The last test works on
// ButtonModel alone, without a window.
const std::set<UINT> kButtonMessages = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_SETFOCUS, WM_KILLFOCUS, BM_SETSTATE, BM_SETCHECK};

TEST_F(ControlTest, TapOnAPushButtonPushesReleasesAndClicks) {
  HWND b = make(u"BUTTON", BS_PUSHBUTTON, 10, 10, 60, 20, 7, u"Go");
  watch(b, kButtonMessages);
  tap(b, 5, 5);
  // The order matters: focus arrives from main before the button is pushed, and the button is
  // released before the parent hears of the click, so a handler finds it already up.
  EXPECT_EQ(take(), (std::vector<Seen>{got(WM_LBUTTONDOWN, MK_LBUTTON), got(WM_SETFOCUS, WPARAM(main)), got(BM_SETSTATE, 1),
                                       got(WM_LBUTTONUP), got(BM_SETSTATE, 0), command(7, BN_CLICKED)}));
  EXPECT_EQ(GetFocus(), b);
  // The whole state is compared: the pushed bit is gone, no check is set, and just the focus
  // remains.
  EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0), BST_FOCUS);
}

TEST_F(ControlTest, SlidingOffAButtonBeforeLiftingThePenDoesNotClick) {
  HWND b = make(u"BUTTON", BS_PUSHBUTTON, 10, 10, 60, 20, 7, u"Go");
  watch(b, {BM_SETSTATE});
  down(b, 5, 5);
  // Masked, because the tap has given the button the focus as well and that bit is not in question
  // here.
  EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  move(b, 100, 5);
  move(b, 6, 6);  // back on: pushed again
  move(b, 100, 5);
  up(b, 100, 5);
  // The button is 60 wide, so x 100 is outside and 6, 6 inside. Each crossing sends one change.
  // Lifting the pen outside adds none, since the button is already up, and a click would show as a
  // fifth entry.
  EXPECT_EQ(take(), (std::vector<Seen>{got(BM_SETSTATE, 1), got(BM_SETSTATE, 0), got(BM_SETSTATE, 1),
                                       got(BM_SETSTATE, 0)}));
  EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(ControlTest, EachKindOfButtonChecksAsItShouldWhenTapped) {
  // The kinds that are not automatic report the click but leave their check alone. BS_AUTO3STATE
  // goes round 0, 1, 2, 0, and an automatic radio button stays checked however often it is tapped.
  // A group box reacts to nothing.
  struct Case {
    DWORD style;
    std::vector<LRESULT> checks;  // after each of three taps
    bool clicks;
  } cases[] = {
      {BS_PUSHBUTTON, {0, 0, 0}, true},      {BS_DEFPUSHBUTTON, {0, 0, 0}, true},
      {BS_CHECKBOX, {0, 0, 0}, true},        {BS_AUTOCHECKBOX, {1, 0, 1}, true},
      {BS_RADIOBUTTON, {0, 0, 0}, true},     {BS_AUTORADIOBUTTON, {1, 1, 1}, true},
      {BS_3STATE, {0, 0, 0}, true},          {BS_AUTO3STATE, {1, 2, 0}, true},
      {BS_GROUPBOX, {0, 0, 0}, false},
  };
  int id = 100;
  for (const Case& c : cases) {
    // Each case gets an id of its own, from 101 up, so the clicks counted below can come only from
    // this button.
    HWND b = make(u"BUTTON", c.style, 10, 10, 100, 20, ++id, u"Box");
    take();
    for (size_t i = 0; i < c.checks.size(); ++i) {
      tap(b, 3, 5);
      EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), c.checks[i]) << "style " << c.style << " tap " << i;
    }
    std::vector<Seen> seen = take();
    size_t clicks = std::count(seen.begin(), seen.end(), command(id, BN_CLICKED));
    EXPECT_EQ(clicks, c.clicks ? 3u : 0u) << "style " << c.style;
    DestroyWindow(b);
  }
}

TEST_F(ControlTest, AnAutomaticRadioButtonUnchecksTheOthersOfItsGroupOnly) {
  // WS_GROUP opens a group that runs until the next button with that style: r1, r2, plain and r3
  // belong together, and other begins the next.
  HWND r1 = make(u"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 100, 20, 11, u"One");
  HWND r2 = make(u"BUTTON", BS_AUTORADIOBUTTON, 10, 40, 100, 20, 12, u"Two");
  HWND plain = make(u"BUTTON", BS_RADIOBUTTON, 10, 70, 100, 20, 13, u"Plain");
  HWND r3 = make(u"BUTTON", BS_AUTORADIOBUTTON, 10, 100, 100, 20, 14, u"Three");
  HWND other = make(u"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 10, 130, 100, 20, 15, u"Other group");
  SendMessageW(plain, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
  tap(r1, 3, 5);
  tap(r3, 3, 5);
  take();
  watch(r3, {BM_SETCHECK});
  tap(r2, 3, 5);
  // r3 was the checked one, since tapping it had cleared r1. It is unchecked before the parent is
  // notified, so the handler never sees two automatic buttons of the group checked.
  EXPECT_EQ(take(), (std::vector<Seen>{got(BM_SETCHECK, BST_UNCHECKED), command(12, BN_CLICKED)}));
  auto check = [](HWND w) { return SendMessageW(w, BM_GETCHECK, 0, 0); };
  EXPECT_EQ(check(r1), 0);
  EXPECT_EQ(check(r2), 1);
  EXPECT_EQ(check(r3), 0);
  EXPECT_EQ(check(plain), 1);  // not automatic: left alone
  EXPECT_EQ(check(other), 1);  // another group
}

TEST_F(ControlTest, CheckMessagesKeepToWhatEachKindHas) {
  struct Case {
    DWORD style;
    WPARAM set;
    LRESULT expected;
  } cases[] = {{BS_CHECKBOX, 1, 1},      {BS_CHECKBOX, 2, 1},  {BS_AUTOCHECKBOX, 7, 1}, {BS_3STATE, 2, 2},
               {BS_AUTO3STATE, 1, 1},    {BS_RADIOBUTTON, 2, 1}, {BS_PUSHBUTTON, 1, 0}, {BS_GROUPBOX, 1, 0}};
  // A button with two states stores any nonzero value as 1, so 2 and even 7 become 1. Only the
  // three-state kinds keep 2, and push buttons and group boxes stay at 0.
  for (const Case& c : cases) {
    HWND b = make(u"BUTTON", c.style, 0, 0, 50, 20, 5);
    SendMessageW(b, BM_SETCHECK, c.set, 0);
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), c.expected) << c.style << " " << c.set;
    DestroyWindow(b);
  }
  // A change of type keeps what the new type can hold.
  HWND b = make(u"BUTTON", BS_AUTO3STATE, 0, 0, 50, 20, 5);
  SendMessageW(b, BM_SETCHECK, BST_INDETERMINATE, 0);
  SendMessageW(b, BM_SETSTYLE, BS_AUTOCHECKBOX, 1);
  // The indeterminate 2 can't be held by the new type and becomes 1, not 0.
  EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(DWORD(GetWindowLongW(b, GWL_STYLE)) & BS_TYPEMASK, BS_AUTOCHECKBOX);
}

TEST_F(ControlTest, SpaceAndClickMessagesClickLikeATap) {
  HWND b = make(u"BUTTON", BS_AUTOCHECKBOX, 10, 10, 100, 20, 9, u"Check");
  SetFocus(b);
  take();
  SendMessageW(b, WM_KEYDOWN, VK_SPACE, 0);
  // Pressing the key only pushes the button; the click and the change of check come when the key
  // is released.
  EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
  SendMessageW(b, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), 1);
  SendMessageW(b, BM_CLICK, 0, 0);
  // BM_CLICK does all that a tap does, so the automatic check moves back from 1 to 0.
  EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(take(), (std::vector<Seen>{command(9, BN_CLICKED), command(9, BN_CLICKED)}));
  // A disabled button takes no taps and no BM_CLICK.
  EnableWindow(b, 0);
  tap(b, 3, 5);
  SendMessageW(b, BM_CLICK, 0, 0);
  EXPECT_TRUE(take().empty());
}

TEST_F(ControlTest, NotifyStyleAddsFocusAndDoubleTapNotifications) {
  HWND b = make(u"BUTTON", BS_PUSHBUTTON | BS_NOTIFY, 10, 10, 60, 20, 4, u"N");
  HWND quiet = make(u"BUTTON", BS_PUSHBUTTON, 10, 40, 60, 20, 5, u"Q");
  take();
  SetFocus(b);
  SetFocus(quiet);
  SetFocus(b);
  // The focus went to b, to quiet and back to b. The button without BS_NOTIFY adds nothing, so
  // three entries remain, all from id 4.
  EXPECT_EQ(take(), (std::vector<Seen>{command(4, BN_SETFOCUS), command(4, BN_KILLFOCUS), command(4, BN_SETFOCUS)}));
  SendMessageW(b, WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_EQ(take(), (std::vector<Seen>{command(4, BN_DOUBLECLICKED)}));
}

TEST(ButtonModel, KindsComeFromTheTypeBitsAndClicksMoveAutomaticChecks) {
  ButtonModel m(BS_AUTO3STATE | BS_NOTIFY);
  // BS_NOTIFY is a flag beside the type bits and must not change the kind.
  EXPECT_EQ(m.kind(), ButtonModel::Kind::autoThreeState);
  EXPECT_TRUE(m.isCheck() && m.isThreeState() && !m.isRadio());
  EXPECT_EQ(m.checkAfterClick(), BST_CHECKED);
  m.setCheck(BST_INDETERMINATE);
  // From unchecked the next state is checked; from indeterminate the cycle starts again at
  // unchecked.
  EXPECT_EQ(m.checkAfterClick(), BST_UNCHECKED);
  EXPECT_EQ(ButtonModel(BS_GROUPBOX).dialogCode(), DLGC_STATIC);
  EXPECT_EQ(ButtonModel(BS_DEFPUSHBUTTON).dialogCode(), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_FALSE(ButtonModel(BS_GROUPBOX).takesInput());
}

}  // namespace
}  // namespace uitest
