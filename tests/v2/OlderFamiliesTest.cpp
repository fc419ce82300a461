// The older runtime's differences inside the shared families, on their fake host:
// ctlcreate reserves no ids and reports no failure, the id lookup has no case for
// 1, pop-up item ids are decimal only, and the input dialog's edit box is 1.
#include <gtest/gtest.h>

#include "tests/builtins/interaction/FakeHost.h"

#include "builtins/interaction/Dialect.h"
#include "platform/ui/controls/Controls.h"
#include "v2/TableBuiltins.h"

using namespace testing_host;
namespace ui = platform::ui;

namespace {

constexpr int32_t kVisibleChild = 0x50000000;  // WS_CHILD | WS_VISIBLE

class V2Families : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::controls::registerControlClasses();
    v2::addV2Differences(h.table);
    h.runtime.state<interaction::Dialect>() = interaction::Dialect::older();
  }
  int32_t create(const char16_t* cls, int32_t id, const char16_t* text = u"") {
    return h.callInt("ctlcreate", {S(cls), S(text), I(kVisibleChild), I(0), I(5), I(5), I(100), I(60), I(id)});
  }
  platform::HWND handle(int32_t id) { return platform::HWND(h.callInt("ctlhandle", {I(id)})); }

  Harness h;
};

TEST_F(V2Families, CtlcreateReservesNoIdsAndReportsNoFailure) {
  EXPECT_EQ(create(u"EDIT", 0, u"zero"), 0);  // no window has id 0 here
  const platform::HWND zero = handle(0);
  ASSERT_TRUE(zero);
  EXPECT_EQ(ui::GetParent(zero), h.host.window);
  EXPECT_EQ(ui::windowText(zero), u"zero");
  EXPECT_EQ(create(u"BUTTON", 0), -1);  // in use
  EXPECT_EQ(create(u"EDIT", 1), -1);    // the main window has id 1 and the lookup finds it
  EXPECT_EQ(create(u"NoSuchClass", 9), 9);
  EXPECT_EQ(handle(9), 0u);
  EXPECT_TRUE(h.host.boxes.empty());
  EXPECT_EQ(h.host.subclassed, (std::vector<platform::HWND>{zero}));  // only what was made
}

TEST_F(V2Families, IdOneIsAChildOfTheMainWindowBeforeTheMainWindow) {
  EXPECT_EQ(handle(1), h.host.window);  // found by the scan of the top-level windows
  const platform::HWND child = ui::CreateWindowExW(0, u"STATIC", u"", ui::WS_CHILD, 0, 0, 10, 10, h.host.window,
                                                   platform::HMENU(1), 0, 0);
  ASSERT_TRUE(child);
  EXPECT_EQ(handle(1), child);
  h.runtime.state<interaction::Dialect>() = interaction::Dialect();
  EXPECT_EQ(handle(1), h.host.window);  // the newer lookup
}

TEST_F(V2Families, PopupItemIdsAreDecimalOnly) {
  h.host.answers = {0};
  EXPECT_EQ(h.callInt("popupat", {S(u"A,0x10^B,-3^C, 12z"), I(10), I(40)}), 0);
  h.host.answers = {0};
  EXPECT_EQ(h.callInt("popupatpen", {S(u"D|0x7")}), 0);
  ASSERT_EQ(h.host.menus.size(), 2u);
  std::vector<uint32_t> ids;
  for (const auto& menu : h.host.menus)
    for (const ui::MenuChoice& item : menu) ids.push_back(item.id);
  EXPECT_EQ(ids, (std::vector<uint32_t>{0, uint32_t(-3), 12, 0}));
}

TEST_F(V2Families, TheInputDialogsEditBoxIsOne) {
  // The hooks of the fake host answer the dialog; what it shows is looked at here.
  struct Look : ui::ModalHooks {
    ui::ModalTicket opened(ui::ModalRequest r) override {
      editOne = ui::GetDlgItem(r.window, 1) != 0;
      ui::ModalTicket t;
      t.answer = ui::ModalAnswer{};
      t.answer->text = u"typed";
      return t;
    }
    void closed(int, const ui::ModalAnswer&) override {}
    bool editOne = false;
  } look;
  ui::setModalHooks(&look);
  EXPECT_EQ(std::u16string(h.call("inputline", {S(u"Name?")}).text()), u"typed");
  ui::setModalHooks(&h.host);
  EXPECT_TRUE(look.editOne);
}

}  // namespace
