/*
 * Builds a menu bar from a registered resource and checks its window, its File drop-down and the
 * commands that arrive at its owner. The fixture registers the resource and an owner window whose
 * procedure records command ids; each test then creates a bar and drives it by pen taps or by item
 * texts. A drop-down needs its answer queued through the modal hooks before the tap, and pump()
 * has to run before the recorded commands are compared.
 */
#include "platform/shell/MenuBar.h"

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "platform/automation/ModalAnswers.h"
#include "platform/shell/Chrome.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Menu.h"

namespace platform::shell {
namespace {

using testing::near;
using testing::pump;
using testing::screenPixel;

constexpr HINSTANCE kInstance = 7;
constexpr UINT kResource = 203;

// A window procedure is a plain function without an object, so the ids go to a static list. It
// outlives each test, which is why SetUp clears it.
struct Owner {
  static inline std::vector<UINT> commands;
  static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == ui::WM_COMMAND) commands.push_back(LOWORD(wp));
    return ui::DefWindowProcW(h, msg, wp, lp);
  }
};

struct MenuBarTest : testing::ShellTest {
  HWND owner = 0;
  automation::Activity activity;
  // Takes activity in its constructor, so activity has to be declared first.
  automation::ModalAnswers answers{activity, [](const std::string&) {}};

  void SetUp() override {
    ShellTest::SetUp();
    ui::controls::registerControlClasses();
    Owner::commands.clear();
    MenuBarResource r;
    r.menu = {menuPopup(u"File", {menuItem(u"About", 40002), menuItem(u"Console", 40003), menuSeparator(),
                                  menuItem(u"Exit", 40001)})};
    MenuBarButtonTemplate file;
    // The button's own id is the key by which SHCMBM_GETSUBMENU finds its drop-down; the items
    // carry ids of their own. popupIndex 0 ties the button to the first popup in r.menu.
    file.command = 40008;
    file.text = u"File";
    file.popupIndex = 0;
    r.buttons = {file};
    // The bar finds the resource by this pair of instance and id, so create() has to pass the same
    // two values.
    registerMenuBarResource(kInstance, kResource, r);
    ui::WNDCLASSW wc;
    wc.lpfnWndProc = &Owner::proc;
    wc.lpszClassName = u"MenuBarOwner";
    ui::RegisterClassW(&wc);
    owner = ui::CreateWindowExW(0, u"MenuBarOwner", u"Owner", ui::WS_VISIBLE, ui::CW_USEDEFAULT, ui::CW_USEDEFAULT,
                                ui::CW_USEDEFAULT, ui::CW_USEDEFAULT, 0, 0, kInstance, 0);
    ui::SetForegroundWindow(owner);
    // The hooks are kept outside the fixture as a pointer to its member, so TearDown takes them
    // away before the fixture is destroyed.
    automation::setModalHooks(&answers);
  }
  void TearDown() override {
    automation::setModalHooks(nullptr);
    ShellTest::TearDown();
  }
  HWND create(DWORD flags) {
    SHMENUBARINFO mb;
    mb.hwndParent = owner;
    mb.dwFlags = flags;
    mb.nToolBarId = kResource;
    mb.hInstRes = kInstance;
    if (!SHCreateMenuBar(&mb)) return 0;
    return mb.hwndMB;
  }
  HMENU fileMenu(HWND bar) { return HMENU(ui::SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 40008)); }
  // Taps the File button; the drop-down is answered with the item of that text.
  void chooseFromDropDown(const char16_t* item) {
    // The answer has to be waiting before the tap, because the menu the tap opens asks for it at
    // once. The point (10, 310) lies on the File button, inside the bar's rows 294 to 319.
    answers.provide(automation::AnswerKind::menu, {0, item, false});
    ui::input::penDown(10, 310);
    ui::input::penUp(10, 310);
    pump();
  }
};

TEST_F(MenuBarTest, CreationFromTheResource) {
  SHMENUBARINFO bad;
  bad.hwndParent = owner;
  bad.nToolBarId = kResource;
  bad.hInstRes = kInstance;
  // From here one field at a time is wrong and is put right before the next, so each refusal has a
  // single cause: the size, an unregistered resource, then a parent that is no window.
  bad.cbSize = 28;
  EXPECT_EQ(SHCreateMenuBar(&bad), 0);
  bad.cbSize = sizeof(SHMENUBARINFO);
  bad.nToolBarId = 999;
  EXPECT_EQ(SHCreateMenuBar(&bad), 0);
  bad.nToolBarId = kResource;
  bad.hwndParent = 12345;
  EXPECT_EQ(SHCreateMenuBar(&bad), 0);
  EXPECT_EQ(SHCreateMenuBar(nullptr), 0);

  HWND bar = create(0);
  ASSERT_TRUE(bar);
  RECT r;
  ui::GetWindowRect(bar, &r);
  // The bar takes the full width and the lowest 26 rows of the 240 x 320 screen.
  EXPECT_TRUE((r == RECT{0, 294, 240, 320}));
  EXPECT_TRUE(ui::IsWindowVisible(bar));
  EXPECT_EQ(menuBarOf(owner), bar);
  auto buttons = menuBarButtons(bar);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].text, u"File");
  EXPECT_EQ(fileMenu(bar), buttons[0].menu);
  EXPECT_EQ(ui::controls::GetMenuItemCount(fileMenu(bar)), 4);
  // No button has this id, so there is no menu to return.
  EXPECT_EQ(ui::SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 40009), 0);
  EXPECT_TRUE(near(screenPixel(150, 310), chrome::kBarColor));

  HWND hidden = create(SHCMBF_HIDDEN);
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(ui::IsWindowVisible(hidden));
  // The owner already had a visible bar; the one created last counts as its bar even though it is
  // hidden.
  EXPECT_EQ(menuBarOf(owner), hidden);
}

TEST_F(MenuBarTest, DropDownShowsItemsInsertedAndNotThoseDeleted) {
  HWND bar = create(0);
  ASSERT_TRUE(bar);
  chooseFromDropDown(u"Console");
  EXPECT_EQ(Owner::commands, (std::vector<UINT>{40003}));

  // The handle refers to the bar's live menu, not to a copy, so the insertion and deletion below
  // show in the next drop-down.
  HMENU menu = fileMenu(bar);
  ASSERT_TRUE(ui::controls::InsertMenuW(menu, 0, ui::MF_BYPOSITION | ui::MF_STRING, 500, u"Extra"));
  chooseFromDropDown(u"Extra");
  EXPECT_EQ(Owner::commands, (std::vector<UINT>{40003, 500}));

  ASSERT_TRUE(ui::controls::DeleteMenu(menu, 500, ui::MF_BYCOMMAND));
  chooseFromDropDown(u"Extra");  // gone: nothing chosen
  // The list still ends with the 500 of the earlier choice; a second 500 would mean the deleted
  // item was still offered.
  EXPECT_EQ(Owner::commands, (std::vector<UINT>{40003, 500}));

  // A new bar is built from the resource again: the inserted item is lost.
  ASSERT_TRUE(ui::controls::InsertMenuW(menu, 0, ui::MF_BYPOSITION | ui::MF_STRING, 501, u"Lost"));
  ui::DestroyWindow(bar);
  HWND again = create(0);
  // Four entries are the three items and the separator of the resource; with the inserted item it
  // would be five.
  EXPECT_EQ(ui::controls::GetMenuItemCount(fileMenu(again)), 4);
}

TEST_F(MenuBarTest, PickByTexts) {
  create(0);
  // Texts match without regard to case or to the & that marks a shortcut letter.
  EXPECT_TRUE(pickMenuBarItem({u"file", u"&Console"}));
  EXPECT_FALSE(pickMenuBarItem({u"File", u"Nothing"}));
  EXPECT_FALSE(pickMenuBarItem({u"Edit", u"Console"}));
  EXPECT_FALSE(pickMenuBarItem({u"File"}));  // a drop-down button is no command
  pump();
  // One id for four picks: the refused ones must not have sent anything.
  EXPECT_EQ(Owner::commands, (std::vector<UINT>{40003}));
}

// No user reaches a hidden bar, and neither does a script, until it is shown.
TEST_F(MenuBarTest, AHiddenBarTakesNoCommands) {
  HWND bar = create(SHCMBF_HIDDEN);
  EXPECT_FALSE(pickMenuBarItem({u"File", u"Console"}));
  // Shows the bar without activating it, so the owner keeps its place as the active window.
  ui::ShowWindow(bar, ui::SW_SHOWNOACTIVATE);
  EXPECT_TRUE(pickMenuBarItem({u"File", u"Console"}));
  ui::ShowWindow(bar, ui::SW_HIDE);
  EXPECT_FALSE(pickMenuBarItem({u"File", u"Exit"}));
  pump();
  EXPECT_EQ(Owner::commands, (std::vector<UINT>{40003}));
}

}  // namespace
}  // namespace platform::shell
