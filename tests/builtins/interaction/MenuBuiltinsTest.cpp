// The menu and input-device builtins: the pop-up item strings and the menus they
// make, the position of pop-ups, the menu bar builtins without a menu bar, the input
// panel without a shell, the hardware keyboard and synthesized keys.
#include <gtest/gtest.h>

#include "FakeHost.h"
#include "builtins/interaction/menus/PopupItems.h"
#include "platform/ui/Input.h"
#include "platform/ui/controls/Controls.h"

using namespace testing_host;
namespace ui = platform::ui;
using interaction::parseItemId;
using interaction::parsePopupItems;

namespace {

// Items as "text=id" joined by spaces, a separator as "---".
std::u16string shown(const std::vector<interaction::PopupItem>& items) {
  std::u16string out;
  for (const auto& i : items) {
    if (!out.empty()) out += u" ";
    std::string id = std::to_string(i.id);
    // A separator is shown without its id, so the 0 in `---|0` does not appear.
    out += i.separator ? u"---" : i.text + u"=" + std::u16string(id.begin(), id.end());
  }
  return out;
}

// Texts and ids alternate, split at bars, commas, carets, tabs and line breaks. A run of these
// counts as one and leading ones are skipped, so `Open||1` still pairs up. A final text without an
// id is dropped. Text that begins with three dashes is a separator whatever follows, but it still
// uses up the id after it: in `----x|5|Y|7` the 5 goes with the separator and Y gets 7.
TEST(PopupItems, ItemStringsGiveTheirMenus) {
  struct Case {
    const char16_t* items;
    const char16_t* menu;
  } cases[] = {
      {u"Open|1|Save|2|---|0|Exit|99", u"Open=1 Save=2 --- Exit=99"},
      {u"A,0x10^B,-3", u"A=16 B=-3"},
      {u"C|-0x10", u"C=16"},
      {u"Open||1", u"Open=1"},
      {u"|^Open\t\n1,", u"Open=1"},
      {u"Odd|1|Last", u"Odd=1"},
      {u"", u""},
      {u"----x|5|Y|7", u"--- Y=7"},
      {u"X| 42abc|Y|+7|Z|zz", u"X=42 Y=7 Z=0"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(parsePopupItems(c.items)), c.menu);
}

// Leading white space is skipped and reading stops at the first character that is no digit. A sign
// counts for decimal numbers but is ignored before 0x, so `-0x10` is 16. Values wrap at 32 bits,
// which turns 4294967295 into -1.
TEST(PopupItems, IdsReadLikeTheDeviceReadsThem) {
  struct Case {
    const char16_t* token;
    int32_t id;
  } cases[] = {{u"12", 12},     {u"  -12", -12}, {u"+3", 3},          {u"0x1F", 31},  {u"0XaB", 171},
               {u"-0x10", 16},  {u"0x", 0},      {u"0xg", 0},         {u"7up", 7},    {u"", 0},
               {u"-", 0},       {u"\r 9", 9},    {u"4294967295", -1}, {u"0x80000000", INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(parseItemId(c.token), c.id) << c.id;
}

class MenuBuiltins : public ::testing::Test {
 protected:
  void SetUp() override { ui::controls::registerControlClasses(); }
  Harness h;
};

TEST_F(MenuBuiltins, PopupsShowTheItemsAndGiveTheChosenId) {
  // Used up by the first menu. The later ones find no answer left and report 0, nothing chosen.
  h.host.answers = {99};
  EXPECT_EQ(h.callInt("popupat", {S(u"Open|1|Save|2|---|0|Exit|99"), I(20), I(30)}), 99);
  ASSERT_EQ(h.host.menus.size(), 1u);
  // Refers into `menus`, which grows with each pop-up and may move its elements, so it must not be
  // used after the next `popupat` call.
  const auto& items = h.host.menus[0];
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].text, u"Open");
  EXPECT_EQ(items[1].id, 2u);
  EXPECT_EQ(items[2].text, u"");  // the separator
  EXPECT_EQ(items[3].text, u"Exit");
  EXPECT_EQ(h.host.menuRect.left, 20);
  EXPECT_EQ(h.host.menuRect.top, 30);
  // Nothing chosen, and an empty menu.
  EXPECT_EQ(h.callInt("popupat", {S(u"Open|1"), I(0), I(0)}), 0);
  EXPECT_EQ(h.callInt("popupat2", {S(u""), I(0), I(0)}), 0);
  // The empty menu was still opened, since the host recorded it.
  EXPECT_TRUE(h.host.menus.back().empty());
}

TEST_F(MenuBuiltins, APopupAtThePenUsesTheLastPenPositionAndNegativeCoordinatesWrap) {
  // Set directly in the last-event state, where `popupatpen` finds the position without any event
  // being read.
  h.host.queue.last().penX = 12;
  h.host.queue.last().penY = 40;
  h.host.answers = {5};
  EXPECT_EQ(h.callInt("popupatpen", {S(u"A|5")}), 5);
  EXPECT_EQ(h.host.menuRect.left, 12);
  EXPECT_EQ(h.host.menuRect.top, 40);
  // x -5 is x 65531, which the screen keeps at its right edge.
  h.callInt("popupat", {S(u"A|5"), I(-5), I(10)});
  EXPECT_EQ(h.host.menuRect.right, ui::GetSystemMetrics(ui::SM_CXSCREEN));
}

TEST_F(MenuBuiltins, WithoutAMenuBarOrShellTheyFailQuietly) {
  EXPECT_EQ(h.callInt("menuinsert", {I(0), I(0), I(0), I(500), S(u"New")}), 0);
  EXPECT_EQ(h.callInt("menudelete", {I(0), I(0), I(0)}), 0);
  EXPECT_EQ(h.callInt("menubarshow"), 0);
  EXPECT_EQ(h.callInt("menubarhide"), 0);
  // The one call here whose failure value is -1 instead of 0.
  EXPECT_EQ(h.callInt("sipflags"), -1);
  EXPECT_EQ(h.callInt("sipshow", {I(1)}), 0);
}

TEST_F(MenuBuiltins, KeyEventsUseTheLowByteAndTheHardwareKeyboardCanBeSwitchedOff) {
  // Only the low bytes count: 0x141 presses key 0x41.
  h.call("keyevent", {vm::Value::ofChar(0x141), vm::Value::ofChar(0x130), I(0), I(0)});
  // The top bit of the state means that the key is down, so a negative value is a pressed key.
  EXPECT_LT(ui::GetAsyncKeyState(0x41), 0);
  h.call("keyevent", {vm::Value::ofChar(0x141), vm::Value::ofChar(0x130), I(2 /* KEYEVENTF_KEYUP */), I(0)});
  EXPECT_GE(ui::GetAsyncKeyState(0x41), 0);

  EXPECT_EQ(h.callInt("hwkeyboard", {I(0)}), 1);
  ui::input::keyDown(0x42);
  EXPECT_GE(ui::GetAsyncKeyState(0x42), 0);  // the keyboard's keys go nowhere
  h.call("keyevent", {vm::Value::ofChar(0x42), vm::Value::ofChar(0), I(0), I(0)});
  EXPECT_LT(ui::GetAsyncKeyState(0x42), 0);  // synthesized ones still do
  // Switched on again before the key-up below, which comes from the keyboard itself and must get
  // through to release the 0x42 that the synthesized press left down.
  EXPECT_EQ(h.callInt("hwkeyboard", {I(1)}), 1);
  ui::input::keyUp(0x42);
  EXPECT_GE(ui::GetAsyncKeyState(0x42), 0);
}

}  // namespace
