// The list view through its messages and the pen and keys, as the launcher uses it:
// the parent's record of WM_NOTIFY codes is compared with what should have come.
#include "ListViewSupport.h"

namespace uitest {
namespace {

constexpr UINT S = LVIS_SELECTED, F = LVIS_FOCUSED;
using Codes = std::vector<int>;

TEST_F(ListViewTest, FillsAndAnswersItemQueriesLikeTheLauncherExpects) {
  EXPECT_EQ(insert(0, u"Alpha"), 0);
  EXPECT_EQ(insert(1, u"Beta"), 1);
  EXPECT_EQ(insert(9, u"Gamma"), 2);  // past the end appends
  EXPECT_EQ(SendMessageW(list, LVM_UPDATE, 2, 0), 1);
  EXPECT_EQ(SendMessageW(list, LVM_UPDATE, 3, 0), 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(takeCodes(), (Codes{LVN_INSERTITEM, LVN_INSERTITEM, LVN_INSERTITEM}));

  // Insertions that fail: a negative index, a sub-item, no record at all.
  EXPECT_EQ(insert(-1, u"x"), -1);
  LVITEMW sub;
  sub.iSubItem = 1;
  PointerParam subParam(&sub);
  EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, subParam.value()), -1);
  EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, 12345), -1);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);

  // Reading a text back stops at cchTextMax and at the buffer's real size.
  struct Case {
    int index;
    int cchTextMax;
    size_t bufferSize;
    std::u16string expected;
  } cases[] = {{2, 32, 32, u"Gamma"}, {2, 3, 32, u"Ga"}, {2, 32, 4, u"Gam"}, {2, 0, 32, u""}, {7, 32, 32, u""}};
  for (const Case& c : cases) {
    std::vector<char16_t> buffer(c.bufferSize + 1, u'#');  // the extra one must stay untouched
    PointerParam bufferParam(buffer.data(), c.bufferSize);
    LVITEMW item;
    item.pszText = uint32_t(bufferParam.value());
    item.cchTextMax = c.cchTextMax;
    PointerParam itemParam(&item);
    LRESULT n = SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(c.index), itemParam.value());
    EXPECT_EQ(n, LRESULT(c.expected.size())) << c.cchTextMax << " " << c.bufferSize;
    if (c.cchTextMax > 0) {
      EXPECT_EQ(std::u16string(buffer.data()), c.expected);
    }
    EXPECT_EQ(buffer[c.bufferSize], u'#');
  }

  // Renaming, then emptying the list.
  std::u16string renamed = u"Delta";
  PointerParam textParam(std::u16string_view(renamed.c_str(), renamed.size() + 1));
  LVITEMW item;
  item.pszText = uint32_t(textParam.value());
  PointerParam itemParam(&item);
  EXPECT_EQ(SendMessageW(list, LVM_SETITEMTEXTW, 1, itemParam.value()), 1);
  std::vector<char16_t> buffer(16);
  PointerParam bufferParam(buffer.data(), buffer.size());
  LVITEMW get;
  get.mask = LVIF_TEXT;
  get.iItem = 1;
  get.pszText = uint32_t(bufferParam.value());
  get.cchTextMax = 16;
  PointerParam getParam(&get);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMW, 0, getParam.value()), 1);
  EXPECT_EQ(std::u16string(buffer.data()), u"Delta");

  notes.clear();
  EXPECT_EQ(SendMessageW(list, LVM_DELETEITEM, 0, 0), 1);
  EXPECT_EQ(SendMessageW(list, LVM_DELETEITEM, 5, 0), 0);
  EXPECT_EQ(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0), 1);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
  // The parent did not answer LVN_DELETEALLITEMS, so it hears of each item.
  EXPECT_EQ(takeCodes(), (Codes{LVN_DELETEITEM, LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM}));
  EXPECT_EQ(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0), 1);
  EXPECT_TRUE(notes.empty());
}

TEST_F(ListViewTest, OneTapSelectsAndActivates) {
  fill(3);
  tap(1, 10000);
  ASSERT_EQ(takeCodes(), (Codes{NM_SETFOCUS, LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK, LVN_ITEMACTIVATE}));
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(state(1), S | F);

  tap(1, 20000);
  EXPECT_EQ(takeCodes(), (Codes{NM_CLICK, LVN_ITEMACTIVATE}));

  tap(2, 30000);
  ASSERT_EQ(notes.size(), 6u);
  EXPECT_EQ(notes[1].item, 1);  // the old item loses selection and focus first
  EXPECT_EQ(notes[1].oldState, S | F);
  EXPECT_EQ(notes[1].newState, 0u);
  EXPECT_EQ(notes[3].item, 2);
  EXPECT_EQ(notes[3].newState, S | F);
  EXPECT_EQ(notes[4].code, NM_CLICK);
  EXPECT_EQ(notes[4].item, 2);
  EXPECT_EQ(notes[5].code, LVN_ITEMACTIVATE);
  EXPECT_EQ(notes[5].item, 2);
  for (const Note& n : notes) EXPECT_TRUE(n.wellFormed) << n.code;
  EXPECT_EQ(state(1), 0u);
  EXPECT_EQ(state(2, S), S);  // what the launcher asks with mask 2
  notes.clear();

  // A tap that ends on another item than it started on does not activate.
  POINT on = screenPointOf(2), off = screenPointOf(0);
  input::penDown(on.x, on.y, 40000);
  input::penUp(off.x, off.y, 40020);
  pump();
  EXPECT_EQ(takeCodes(), (Codes{NM_CLICK}));
}

TEST_F(ListViewTest, DoubleTapActivatesOnceWhetherOrNotTheItemWasSelected) {
  fill(3);
  SetFocus(list);
  struct Case {
    const char* what;
    Codes expected;
  } cases[] = {
      {"unselected", {LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK, LVN_ITEMACTIVATE, NM_DBLCLK}},
      {"selected", {NM_CLICK, LVN_ITEMACTIVATE, NM_DBLCLK}},
  };
  DWORD t = 100000;
  notes.clear();
  for (const Case& c : cases) {
    tap(0, t);
    tap(0, t + 150);
    EXPECT_EQ(takeCodes(), c.expected) << c.what;
    t += 10000;
  }
}

TEST_F(ListViewTest, TapOnNoItemClearsTheSelectionAndTheParentMayVetoChanges) {
  fill(3);
  tap(0, 10000);
  RECT below = itemRect(2);
  POINT empty{5, below.bottom + 40};
  ClientToScreen(list, &empty);
  notes.clear();
  tapAt(empty, 20000);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[1].newState, F);  // the focus stays where it was
  EXPECT_EQ(notes[2].code, NM_CLICK);
  EXPECT_EQ(notes[2].item, -1);
  EXPECT_EQ(state(0), F);

  onNotify = [](const Note& n) { return n.code == LVN_ITEMCHANGING ? 1 : 0; };
  notes.clear();
  tap(1, 30000);
  tap(1, 40000);  // still unselected, so no activation either
  EXPECT_EQ(takeCodes(), (Codes{LVN_ITEMCHANGING, LVN_ITEMCHANGING, NM_CLICK, LVN_ITEMCHANGING, LVN_ITEMCHANGING, NM_CLICK}));
  EXPECT_EQ(state(1), 0u);
}

TEST_F(ListViewTest, KeysMoveTheSelectionThroughTheColumnsAndEnterActivates) {
  fill(7);
  // Three rows, so the items stand 0 1 2 | 3 4 5 | 6.
  RECT r = itemRect(0);
  MoveWindow(list, 0, 0, 240, 3 * (r.bottom - r.top), 1);
  SetFocus(list);
  pump();
  struct Case {
    BYTE key;
    int selected;
  } cases[] = {{VK_DOWN, 0}, {VK_DOWN, 1},  {VK_RIGHT, 4}, {VK_RIGHT, 6}, {VK_RIGHT, 6}, {VK_LEFT, 3},
               {VK_UP, 2},   {VK_LEFT, 2},  {VK_END, 6},   {VK_HOME, 0},  {VK_UP, 0},    {VK_END, 6}};
  for (const Case& c : cases) {
    input::keyDown(c.key);
    input::keyUp(c.key);
    pump();
    int next = SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED);
    EXPECT_EQ(next, c.selected) << int(c.key);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(next), LVNI_SELECTED), -1);
    EXPECT_EQ(state(c.selected), S | F);
  }
  notes.clear();
  input::keyDown(VK_RETURN);
  input::keyUp(VK_RETURN);
  pump();
  ASSERT_EQ(takeCodes(), (Codes{NM_RETURN, LVN_ITEMACTIVATE}));
}

TEST_F(ListViewTest, SeveralSelectedItemsCanBeActivatedTogether) {
  fill(4);
  tap(0, 10000);
  notes.clear();  // that plain tap activated item 0
  input::keyDown(VK_CONTROL);
  tap(2, 20000);
  tap(2, 30000);  // a tap with Ctrl toggles and never activates
  tap(2, 40000);
  input::keyUp(VK_CONTROL);
  pump();
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(state(i, S), (i == 0 || i == 2) ? S : 0u) << i;
  EXPECT_EQ(state(2, F), F);
  for (const Note& n : notes) EXPECT_NE(n.code, LVN_ITEMACTIVATE);

  // The same through LVM_SETITEMSTATE, and one Enter for all of them.
  LVITEMW item;
  item.state = S;
  item.stateMask = S;
  PointerParam p(&item);
  EXPECT_EQ(SendMessageW(list, LVM_SETITEMSTATE, 3, p.value()), 1);
  EXPECT_EQ(SendMessageW(list, LVM_SETITEMSTATE, 9, p.value()), 0);
  EXPECT_EQ(SendMessageW(list, LVM_SETITEMSTATE, 3, 4242), 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 3);
  notes.clear();
  input::keyDown(VK_RETURN);
  input::keyUp(VK_RETURN);
  pump();
  EXPECT_EQ(takeCodes(), (Codes{NM_RETURN, LVN_ITEMACTIVATE}));

  item.state = 0;
  EXPECT_EQ(SendMessageW(list, LVM_SETITEMSTATE, WPARAM(-1), p.value()), 1);
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), -1);
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 2);

  // With LVS_SINGLESEL a Ctrl tap selects only.
  SetWindowLongW(list, GWL_STYLE, LONG(kLauncherStyle | LVS_SINGLESEL));
  tap(0, 50000);
  input::keyDown(VK_CONTROL);
  tap(1, 60000);
  input::keyUp(VK_CONTROL);
  pump();
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(state(1), S | F);
}

TEST_F(ListViewTest, ColumnsScrollSideways) {
  fill(100);
  RECT client;
  GetClientRect(list, &client);
  RECT last = itemRect(99);
  EXPECT_GT(last.left, client.right);  // out of view at first
  int rows = 1;
  while (itemRect(rows).left == itemRect(0).left) ++rows;
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);

  EXPECT_EQ(SendMessageW(list, LVM_ENSUREVISIBLE, 99, 0), 1);
  last = itemRect(99);
  EXPECT_GE(last.left, 0);
  EXPECT_LE(last.right, client.right);
  int top = SendMessageW(list, LVM_GETTOPINDEX, 0, 0);
  EXPECT_GT(top, 0);
  EXPECT_EQ(top % rows, 0);

  // The bar's left arrow, at the bottom left, scrolls back one column.
  POINT arrow{2, client.bottom - 3};
  ClientToScreen(list, &arrow);
  tapAt(arrow, 10000);
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), top - rows);

  // A tap in the scrolled view selects the item shown there.
  tap(top, 20000);
  EXPECT_EQ(state(top), S | F);
  EXPECT_EQ(SendMessageW(list, WM_HSCROLL, SB_TOP, 0), 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
  input::keyDown(VK_END);
  pump();
  EXPECT_EQ(state(99), S | F);
  EXPECT_LE(itemRect(99).right, client.right);

  // A fixed column width of half the list shows two columns a page.
  EXPECT_EQ(SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, 120), 1);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 120);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0), 2 * rows);
  SendMessageW(list, WM_SETFONT, 0, 1);  // labels measured anew under a fixed width
  pump();
  RECT label = itemRect(0, LVIR_LABEL);
  EXPECT_GT(label.right - label.left, 20);  // the label, as wide as its text
  EXPECT_LT(label.right - label.left, 120);
  EXPECT_EQ(SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, 120), 0);
  EXPECT_EQ(SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, LPARAM(uint16_t(LVSCW_AUTOSIZE))), 1);
  EXPECT_LT(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 120);
}

TEST_F(ListViewTest, ParentMayDestroyOrEmptyTheListFromANotification) {
  fill(3);
  onNotify = [this](const Note& n) {
    if (n.code == LVN_ITEMACTIVATE) SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);  // a refresh
    return LRESULT(0);
  };
  tap(0, 10000);
  tap(0, 10100);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);

  fill(3);
  onNotify = [this](const Note& n) {
    if (n.code == LVN_ITEMCHANGING) DestroyWindow(list);
    return LRESULT(0);
  };
  tap(2, 20000);
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(takeCodes(), (Codes{LVN_ITEMCHANGING, NM_KILLFOCUS}));  // no change once it is gone
}

}  // namespace
}  // namespace uitest
