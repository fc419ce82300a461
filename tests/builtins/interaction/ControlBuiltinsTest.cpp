// The control builtins through the table, with the fake host's main window: creation
// and its errors, the window-id lookup, destruction, focus, text and checks, the list
// and combo box builtins, and `ctlsend` with every pair of parameter types.
#include <gtest/gtest.h>

#include <climits>

#include "FakeHost.h"
#include "platform/ui/controls/Controls.h"

using namespace testing_host;
namespace ui = platform::ui;

namespace {

constexpr int32_t kVisibleChild = 0x50000000;  // WS_CHILD | WS_VISIBLE

vm::Value C(uint16_t c) { return vm::Value::ofChar(c); }
vm::Value F(double f) { return vm::Value::ofFloat(f); }

class ControlBuiltins : public ::testing::Test {
 protected:
  // The fixture's Harness member is built before SetUp runs, and the FakeHost inside it resets the
  // window system as it is constructed. The control classes are registered after that reset, so it
  // cannot undo them, and every test can create controls by class name.
  void SetUp() override { ui::controls::registerControlClasses(); }

  // Creates a control at 5,5 with size 100 by 60 through `ctlcreate`, whose last argument is the
  // new window id. The tests read the result as that id on success and -1 on failure.
  int32_t create(const char16_t* cls, int32_t id, int32_t style = kVisibleChild, const char16_t* text = u"") {
    return h.callInt("ctlcreate", {S(cls), S(text), I(style), I(0), I(5), I(5), I(100), I(60), I(id)});
  }
  // The handle travels through the script's signed int and is cast back. 0 means that the lookup
  // found no window.
  platform::HWND handle(int32_t id) { return platform::HWND(h.callInt("ctlhandle", {I(id)})); }
  // Copies the text out because `call` returns a reference to the harness's single result value,
  // which the next builtin overwrites.
  std::u16string text(const char* name, std::vector<vm::Value> args) { return std::u16string(h.call(name, args).text()); }

  Harness h;
};

TEST_F(ControlBuiltins, CreationRefusesReservedAndUsedIdsAndUnknownClasses) {
  EXPECT_EQ(create(u"EDIT", 1), -1);
  EXPECT_EQ(create(u"EDIT", 0), -1);
  // One box for each reserved id, both raised before any window exists.
  ASSERT_EQ(h.host.boxes.size(), 2u);
  EXPECT_EQ(h.host.boxes[0].text, u"Window ID 0 and 1 are reserved for MainWindow and Console WIndow");
  EXPECT_EQ(h.host.boxes[0].caption, u"Error CreateCtrl");

  EXPECT_EQ(create(u"EDIT", 2, kVisibleChild, u"console"), 2);
  EXPECT_EQ(create(u"BUTTON", 2), -1);  // in use: no box
  EXPECT_EQ(h.host.boxes.size(), 2u);

  EXPECT_EQ(create(u"NoSuchClass", 9), -1);
  EXPECT_EQ(create(std::u16string(300, u'B').c_str(), 9), -1);  // cut to 255 characters: no such class either
  ASSERT_EQ(h.host.boxes.size(), 4u);
  EXPECT_EQ(h.host.boxes[2].text, u"Failed to Create Control");
  EXPECT_EQ(h.host.boxes[2].caption, u"Error");

  EXPECT_EQ(create(u"button", 10, kVisibleChild, u"Go"), 10);
  platform::HWND b = handle(10);
  ASSERT_TRUE(b);
  // `ctlcreate` takes no parent, so the control hangs directly under the main window.
  EXPECT_EQ(ui::GetParent(b), h.host.window);
  EXPECT_EQ(ui::GetWindowLongW(b, ui::GWL_ID), 10);
  EXPECT_EQ(ui::windowText(b), u"Go");
  // Only the two creations that succeeded reach the host, in order of creation. The refused ids
  // and unknown classes leave no entry.
  EXPECT_EQ(h.host.subclassed, (std::vector<platform::HWND>{handle(2), b}));  // the host picks the classes
  // Id 1 is refused for new controls, yet the lookup resolves it to the main window itself.
  EXPECT_EQ(handle(1), h.host.window);
  EXPECT_EQ(handle(77), 0u);
}

TEST_F(ControlBuiltins, ControlsInsideAControlAreNotFoundByTheLookup) {
  ASSERT_EQ(create(u"STATIC", 20), 20);
  // The tenth argument is the id of the parent control: 20 is the static made above, 21 the id of
  // the new button.
  EXPECT_EQ(h.callInt("ctlcreatein", {S(u"BUTTON"), S(u"in"), I(kVisibleChild), I(0), I(1), I(1), I(20), I(10), I(21), I(20)}),
            21);
  // Asking the static directly proves that the button exists, so the 0 from `ctlhandle` below
  // comes from where the lookup searches and not from a failed creation.
  platform::HWND inner = ui::GetDlgItem(handle(20), 21);
  ASSERT_TRUE(inner);
  EXPECT_EQ(handle(21), 0u);
  // A parent id that names nothing: the child cannot be made.
  EXPECT_EQ(h.callInt("ctlcreatein", {S(u"BUTTON"), S(u""), I(kVisibleChild), I(0), I(1), I(1), I(20), I(10), I(22), I(99)}),
            -1);
}

TEST_F(ControlBuiltins, DestroyingOneOrARangeOfControls) {
  // Four neighbouring ids show where a range ends, and 40 lies apart from them to be caught by the
  // wide range later.
  for (int32_t id : {30, 31, 32, 33, 40}) ASSERT_EQ(create(u"STATIC", id), id);
  EXPECT_EQ(h.callInt("ctldestroy", {I(30)}), 1);
  EXPECT_EQ(handle(30), 0u);
  EXPECT_EQ(h.callInt("ctldestroy", {I(30)}), 1);  // no window: 1 as well
  EXPECT_EQ(h.callInt("ctldestroyrange", {I(33), I(31)}), 0);  // first after last: nothing
  EXPECT_NE(handle(31), 0u);
  // Both ends belong to the range: 31 and 32 go, 33 stays. The result is 0 here as it was for the
  // reversed range, so only the handles tell the two outcomes apart.
  EXPECT_EQ(h.callInt("ctldestroyrange", {I(31), I(32)}), 0);
  EXPECT_EQ(handle(31), 0u);
  EXPECT_EQ(handle(32), 0u);
  EXPECT_NE(handle(33), 0u);
  // Ends at the largest int, where a counter stepped once past the last id would overflow. The
  // range starts above the main window's id 1, which has to survive.
  EXPECT_EQ(h.callInt("ctldestroyrange", {I(3), I(INT_MAX)}), 0);  // wide ranges cost nothing more
  EXPECT_EQ(handle(33), 0u);
  EXPECT_EQ(handle(40), 0u);
  EXPECT_TRUE(ui::IsWindow(h.host.window));
}

TEST_F(ControlBuiltins, TextChecksPlacementAndFocus) {
  ASSERT_EQ(create(u"EDIT", 50, kVisibleChild, u"first"), 50);
  ASSERT_EQ(create(u"BUTTON", 51, kVisibleChild | 3 /* BS_AUTOCHECKBOX */), 51);
  EXPECT_EQ(text("ctlgettext", {I(50)}), u"first");
  EXPECT_EQ(h.callInt("ctlsettext", {I(50), S(u"second")}), 1);
  EXPECT_EQ(text("ctlgettext", {I(50)}), u"second");
  EXPECT_EQ(text("ctlgettext", {I(99)}), u"");
  EXPECT_EQ(h.callInt("ctlsettext", {I(99), S(u"x")}), 0);

  // The result is 0 even though the check is set, so the state has to be read back to see the
  // effect.
  EXPECT_EQ(h.callInt("ctlsetcheck", {I(51), I(1)}), 0);
  EXPECT_EQ(h.callInt("ctlgetcheck", {I(51)}), 1);
  // A missing window reads the same as an unchecked box.
  EXPECT_EQ(h.callInt("ctlgetcheck", {I(99)}), 0);

  EXPECT_NE(h.callInt("ctlshow", {I(51), I(0)}), 0);  // was visible
  EXPECT_FALSE(ui::IsWindowVisible(handle(51)));
  EXPECT_EQ(h.callInt("ctlmove", {I(51), I(7), I(8), I(30), I(20)}), 1);
  platform::RECT r;
  ui::GetWindowRect(handle(51), &r);
  EXPECT_EQ(r.right - r.left, 30);

  // Puts the focus somewhere else first, so that the 50 read below must come from `ctlsetfocus`.
  ui::SetFocus(h.host.window);
  EXPECT_EQ(h.callInt("ctlsetfocus", {I(50)}), 1);
  EXPECT_EQ(h.callInt("ctlgetfocus"), 50);
  // A failed change leaves the focus with the control that had it.
  EXPECT_EQ(h.callInt("ctlsetfocus", {I(99)}), -1);
  EXPECT_EQ(h.callInt("ctlgetfocus"), 50);
}

TEST_F(ControlBuiltins, ListAndComboBoxBuiltinsSendTheirMessages) {
  ASSERT_EQ(create(u"LISTBOX", 60), 60);
  ASSERT_EQ(create(u"COMBOBOX", 61, kVisibleChild | 3 /* CBS_DROPDOWNLIST */), 61);
  // Both families must give the same results for the same steps, so one loop runs them with only
  // the name prefix and the control id exchanged.
  struct Family {
    const char* prefix;
    int32_t id;
  } families[] = {{"lb", 60}, {"cb", 61}};
  for (const Family& f : families) {
    auto name = [&](const char* n) { return (std::string(f.prefix) + n); };
    auto call = [&](const char* n, std::vector<vm::Value> args) {
      // `args` is this lambda's own copy, so putting the control id in front does not touch the
      // caller's list.
      args.insert(args.begin(), I(f.id));
      return h.callInt(name(n).c_str(), args);
    };
    auto itemText = [&](int32_t index) { return text(name("gettext").c_str(), {I(f.id), I(index)}); };
    EXPECT_EQ(call("add", {S(u"alpha")}), 0);
    EXPECT_EQ(call("add", {S(u"beta")}), 1);
    // The new item pushes the others down: zero, alpha, beta at 0, 1 and 2.
    EXPECT_EQ(call("insert", {I(0), S(u"zero")}), 0);
    EXPECT_EQ(call("count", {}), 3);
    EXPECT_EQ(itemText(2), u"beta");
    EXPECT_EQ(itemText(3), u"");  // past the end
    // Start -1 searches from the first item. The match ignores case and needs only the beginning
    // of the text, so BE finds beta.
    EXPECT_EQ(call("find", {I(-1), S(u"BE")}), 2);
    EXPECT_EQ(call("find", {I(2), S(u"z")}), 0);  // from after start, round to the top
    EXPECT_EQ(call("setsel", {I(1)}), 1);
    EXPECT_EQ(call("getsel", {}), 1);
    // Gives the number of items left, 3 - 1 = 2, not the deleted index.
    EXPECT_EQ(call("delete", {I(0)}), 2);
    EXPECT_EQ(call("clear", {}), 0);
    EXPECT_EQ(call("count", {}), 0);
    EXPECT_EQ(h.callInt(name("count").c_str(), {I(99)}), 0);  // no such window
    EXPECT_EQ(text(name("gettext").c_str(), {I(99), I(0)}), u"");
  }
  h.callInt("cbadd", {I(61), S(u"Red")});
  h.callInt("cbadd", {I(61), S(u"Green")});
  // The combo box was cleared in the loop, so Red is 0 and Green is 1. The match is also selected,
  // which the control's own text shows.
  EXPECT_EQ(h.callInt("cbselect", {I(61), I(-1), S(u"gr")}), 1);
  EXPECT_EQ(text("ctlgettext", {I(61)}), u"Green");
}

// A window that answers 7 and keeps what it was sent, a string parameter read back
// as the text behind its token.
struct Received {
  uint32_t msg = 0;
  std::u16string wParam, lParam;
};
Received received;

// Tries the value as a string token first and falls back to its decimal digits. A token for an
// empty string would therefore be shown as a number.
std::u16string describe(uint32_t value) {
  std::u16string_view text = ui::paramText(value);
  if (!text.empty()) return u"s:" + std::u16string(text);
  std::string n = std::to_string(value);
  return u"n:" + std::u16string(n.begin(), n.end());
}

platform::LRESULT recordingProc(platform::HWND w, platform::UINT m, platform::WPARAM wp, platform::LPARAM lp) {
  // Only the test's own message is recorded. Creation and other window messages go to the default
  // procedure, so they neither overwrite the record nor get the answer 7.
  if (m == 0x8001) {
    received = {m, describe(wp), describe(uint32_t(lp))};
    return 7;
  }
  return ui::DefWindowProcW(w, m, wp, lp);
}

TEST_F(ControlBuiltins, CtlsendPassesIntsCharsAndStringsAndRefusesOtherTypes) {
  ui::WNDCLASSW wc;
  wc.lpfnWndProc = recordingProc;
  wc.lpszClassName = u"Receiver";
  ui::RegisterClassW(&wc);
  ASSERT_EQ(create(u"Receiver", 70), 70);
  // Each kind with the form in which the window should see it: -2 arrives as the unsigned 32-bit
  // value 2^32 - 2 = 4294967294, a character as its code, and a string as a token that leads back
  // to its text.
  struct Kind {
    vm::Value value;
    std::u16string seen;
  } kinds[] = {{I(-2), u"n:4294967294"}, {C(u'A'), u"n:65"}, {S(u"text"), u"s:text"}};
  for (const Kind& w : kinds)
    for (const Kind& l : kinds) {
      // Cleared before each of the nine pairs, so values left by the previous pair cannot satisfy
      // the checks.
      received = {};
      EXPECT_EQ(h.callInt("ctlsend", {I(70), I(0x8001), w.value, l.value}), 7);
      EXPECT_EQ(received.wParam, w.seen);
      EXPECT_EQ(received.lParam, l.seen);
    }
  received = {};
  EXPECT_EQ(h.callInt("ctlsend", {I(70), I(0x8001), I(1), F(2.5)}), 0);
  // A float is refused in either position, even when it holds a whole number. The 0 differs from
  // the receiver's 7.
  EXPECT_EQ(h.callInt("ctlsend", {I(70), I(0x8001), F(1), I(1)}), 0);
  EXPECT_EQ(received.msg, 0u);  // nothing was sent
  EXPECT_EQ(h.callInt("ctlsend", {I(99), I(0x8001), I(1), I(1)}), 0);
}

}  // namespace
