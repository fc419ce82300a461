// Menus: building and editing items, and tracking a pop-up menu modally.
#include "tests/platform/ui/UiTestSupport.h"

#include <atomic>
#include <thread>

#include "platform/ui/Modal.h"
#include "platform/threads/Thread.h"
#include "platform/ui/controls/Menu.h"

namespace uitest {
namespace {

using namespace controls;

// Builds menus, edits and queries them directly, then tracks them as pop-ups whose answer comes
// from simulated input or from hooks. The pop-up tests share one menu layout, and the tap
// positions depend on its order: two items, a separator, one item. Tracking blocks the calling
// thread, so a second thread waits for the pop-up window and acts on it, while the owner window's
// log shows which commands arrived.
HMENU buildMenu() {  // Open 1, Save 2, a separator, Exit 99
  HMENU m = CreatePopupMenu();
  InsertMenuW(m, 0, MF_BYPOSITION | MF_STRING, 1, u"&Open");
  InsertMenuW(m, 1, MF_BYPOSITION | MF_STRING, 2, u"Save");
  InsertMenuW(m, 2, MF_BYPOSITION | MF_SEPARATOR, 0, u"---");
  InsertMenuW(m, 3, MF_BYPOSITION | MF_STRING, 99, u"Exit");
  return m;
}

TEST(Menu, ItemsByPositionAndByCommand) {
  HMENU m = buildMenu();
  ASSERT_EQ(GetMenuItemCount(m), 4);
  EXPECT_EQ(GetMenuItemID(m, 3), 99u);
  EXPECT_EQ(menuItems(m)[2].flags & MF_SEPARATOR, MF_SEPARATOR);
  // The text passed for the separator is not kept.
  EXPECT_TRUE(menuItems(m)[2].text.empty());

  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 40, u"Deep");
  EXPECT_TRUE(InsertMenuW(m, 99, MF_BYCOMMAND | MF_POPUP, sub, u"More"));  // before Exit
  EXPECT_EQ(GetSubMenu(m, 3), sub);
  EXPECT_EQ(GetMenuItemID(m, 3), UINT(-1));
  // Command 40 exists only in the submenu, so the new item lands there, which the count of 2
  // confirms.
  EXPECT_TRUE(InsertMenuW(m, 40, MF_BYCOMMAND, 41, u"Deeper"));  // commands are found in submenus
  EXPECT_EQ(GetMenuItemCount(sub), 2);
  EXPECT_FALSE(InsertMenuW(m, 1234, MF_BYCOMMAND, 5, u"x"));
  EXPECT_TRUE(InsertMenuW(m, 100, MF_BYPOSITION, 7, u"Last"));  // past the end appends
  EXPECT_EQ(GetMenuItemID(m, GetMenuItemCount(m) - 1), 7u);

  // The call returns the previous state: 0 here for enabled, then MF_GRAYED below, which proves
  // that this call took effect.
  EXPECT_EQ(EnableMenuItem(m, 2, MF_BYCOMMAND | MF_GRAYED), 0u);
  EXPECT_EQ(EnableMenuItem(m, 2, MF_BYCOMMAND | MF_ENABLED), DWORD(MF_GRAYED));
  EXPECT_EQ(CheckMenuItem(m, 77, MF_BYCOMMAND | MF_CHECKED), DWORD(-1));

  char16_t text[] = u"Save As";
  MENUITEMINFOW info;
  info.fMask = MIIM_TYPE;
  info.dwTypeData = text;
  EXPECT_TRUE(SetMenuItemInfoW(m, 2, 0, &info));
  char16_t out[5];
  MENUITEMINFOW get;
  get.fMask = MIIM_TYPE | MIIM_ID;
  get.dwTypeData = out;
  get.cch = 5;
  // The third argument selects by position, so this reads the item that was renamed by its command
  // 2 above. Five characters hold "Save" and its terminator, while cch comes back as 7, the full
  // length of "Save As".
  EXPECT_TRUE(GetMenuItemInfoW(m, 1, 1, &get));
  EXPECT_EQ(std::u16string(out), u"Save");  // cut to the buffer
  EXPECT_EQ(get.cch, 7u);
  EXPECT_EQ(get.wID, 2u);

  EXPECT_TRUE(DeleteMenu(m, 41, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(sub), 1);
  EXPECT_TRUE(DeleteMenu(m, 3, MF_BYPOSITION));  // the submenu goes with its item
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(DestroyMenu(m));
  EXPECT_EQ(GetMenuItemCount(m), -1);
  EXPECT_FALSE(AppendMenuW(0xBAD, MF_STRING, 1, u"x"));
}

class PopupTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    main = top(WS_VISIBLE, u"", 0, 26, 240, 268);
    pump();
    // Drops what was logged during creation, so that the tests see only messages from their own
    // tracking.
    rec.take();
  }
  // Tracks `menu` on this thread while another thread, once the pop-up shows, acts.
  int track(HMENU menu, UINT flags, const std::function<void(HWND popup)>& act) {
    // The lambda holds references to this call's arguments, which is sound only because the thread
    // is joined before track returns.
    std::thread user([&] {
      HWND popup = 0;
      // Input before the pop-up shows would go to the window beneath it.
      while (!(popup = FindWindowW(u"MenuPopup", nullptr)) || !IsWindowVisible(popup)) threads::Sleep(1);
      act(popup);
    });
    int result = TrackPopupMenuEx(menu, flags, 20, 60, main, nullptr);
    user.join();
    return result;
  }
  // Items are 20 pixels high, separators 7.
  static void tapItem(HWND popup, int index) {
    // Rows fill 0 to 20, 20 to 40, 40 to 47 for the separator and 47 to 67, which gives these
    // middles. The table fits only buildMenu's layout, with an index from 0 to 3.
    static const int middles[] = {10, 30, 43, 57};
    RECT r;
    GetWindowRect(popup, &r);
    int y = r.top + 1 + middles[index];
    input::penDown(r.left + 10, y);
    input::penUp(r.left + 10, y);
  }
  HWND main = 0;
};

TEST_F(PopupTest, ChoosingReturnsTheIdAndTappingOutsideReturnsZero) {
  HMENU m = buildMenu();
  EXPECT_EQ(track(m, TPM_RETURNCMD | TPM_NONOTIFY, [](HWND p) { tapItem(p, 1); }), 2);
  EXPECT_EQ(track(m, TPM_RETURNCMD | TPM_NONOTIFY,
                  [](HWND) {
                    // The pop-up opens at y 60 and its rows take 67 pixels, so y 300 is far below
                    // it.
                    input::penDown(230, 300);
                    input::penUp(230, 300);
                  }),
            0);
  EXPECT_EQ(track(m, TPM_RETURNCMD | TPM_NONOTIFY,
                  [](HWND) {
                    // Three presses go to Open, Save and Exit; if the separator took a step,
                    // Return would not give 99.
                    for (BYTE k : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) input::keyDown(k);  // skips the separator
                  }),
            99);
  EXPECT_FALSE(IsWindow(FindWindowW(u"MenuPopup", nullptr)));
  pump();
  for (const Logged& l : rec.take()) EXPECT_NE(l.msg, WM_COMMAND);  // TPM_NONOTIFY
  DestroyMenu(m);
}

TEST_F(PopupTest, WithoutReturnCmdTheChoiceGoesToTheOwner) {
  HMENU m = buildMenu();
  EnableMenuItem(m, 1, MF_BYCOMMAND | MF_GRAYED);
  // A tap on a greyed item chooses nothing; Escape then dismisses.
  EXPECT_EQ(track(m, 0,
                  [](HWND p) {
                    tapItem(p, 0);
                    input::keyDown(VK_ESCAPE);
                  }),
            0);
  // Without TPM_RETURNCMD the result is just 1 for success, and the chosen id 99 travels in
  // WM_COMMAND.
  EXPECT_EQ(track(m, 0, [](HWND p) { tapItem(p, 3); }), 1);
  pump();
  std::vector<WPARAM> commands;
  for (const Logged& l : rec.take())
    if (l.msg == WM_COMMAND) commands.push_back(l.wParam);
  // The log was not emptied between the two trackings, so a single entry also shows that the
  // greyed tap and Escape sent no command.
  EXPECT_EQ(commands, std::vector<WPARAM>{99});
  DestroyMenu(m);
}

class MenuHooks : public ui::ModalHooks {
 public:
  ui::ModalTicket opened(ui::ModalRequest request) override {
    seen = request.items;
    ui::ModalTicket t;
    // An answer already in the ticket settles the menu at once, with no input needed.
    t.answer = ui::ModalAnswer{99, {}, false};
    return t;
  }
  void closed(int, const ui::ModalAnswer&) override {}
  std::vector<ui::MenuChoice> seen;
};

TEST_F(PopupTest, TheHooksSeeTheItemsAndMayChoose) {
  MenuHooks hooks;
  ui::setModalHooks(&hooks);
  HMENU m = buildMenu();
  // Called directly, without track's second thread, because the hooks supply the choice.
  EXPECT_EQ(TrackPopupMenuEx(m, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, main, nullptr), 99);
  // The hooks object is local, so it is unregistered before the ASSERT below can leave the test
  // early.
  ui::setModalHooks(nullptr);
  ASSERT_EQ(hooks.seen.size(), 4u);
  EXPECT_EQ(hooks.seen[0].text, u"&Open");
  EXPECT_EQ(hooks.seen[2].text, u"");
  EXPECT_EQ(hooks.seen[3].id, 99u);
  DestroyMenu(m);
}

}  // namespace
}  // namespace uitest
