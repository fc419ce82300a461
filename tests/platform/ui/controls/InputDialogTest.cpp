// The input dialog: the prompt as its caption, inside the work area; what was typed
// comes back however it is closed, cut to 1023 characters; the hooks may answer it.
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/EditConstants.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Modal.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Dialog.h"
#include "platform/ui/controls/InputDialog.h"

namespace uitest {
namespace {

// Looks at the dialog when it opens, then acts as the user (`user`) or answers.
class DialogHooks : public ui::ModalHooks {
 public:
  ui::ModalTicket opened(ui::ModalRequest request) override {
    kind = request.kind;
    caption = request.caption;
    char16_t title[64] = {};
    GetWindowTextW(request.window, title, 64);
    shownTitle = title;
    GetWindowRect(request.window, &rect);
    ui::ModalTicket t;
    t.id = 3;
    if (user) user(request.window);
    else t.answer = answer;
    return t;
  }
  void closed(int ticket, const ui::ModalAnswer& a) override {
    closedTicket = ticket;
    closedText = a.text;
  }
  std::function<void(HWND)> user;
  ui::ModalAnswer answer;
  ui::ModalKind kind = ui::ModalKind::messageBox;
  std::u16string caption, shownTitle, closedText;
  RECT rect{};
  int closedTicket = 0;
};

class InputDialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    controls::registerControlClasses();
    main = top();
    ui::setModalHooks(&hooks);
  }
  void TearDown() override {
    ui::setModalHooks(nullptr);
    UiTest::TearDown();
  }
  HWND main = 0;
  DialogHooks hooks;
};

TEST_F(InputDialogTest, ClosingGivesWhatWasTypedAndTheCaptionStaysInTheWorkArea) {
  struct Case {
    const char* name;
    std::function<void(HWND)> user;
    std::u16string expected;
  };
  const std::u16string longText(1500, u'x');
  const Case cases[] = {
      {"OK in the caption", [](HWND d) {
         controls::SetDlgItemTextW(d, 200, u"typed");
         PostMessageW(d, WM_COMMAND, IDOK, 0);
       }, u"typed"},
      {"closed", [](HWND d) {
         controls::SetDlgItemTextW(d, 200, u"kept");
         PostMessageW(d, WM_CLOSE, 0, 0);
       }, u"kept"},
      {"empty box", [](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); }, u""},
      {"too long", [&](HWND d) {
         controls::SetDlgItemTextW(d, 200, longText.c_str());
         PostMessageW(d, WM_CLOSE, 0, 0);
       }, longText.substr(0, 1023)},
  };
  // The start-up placement of a 240 by 320 screen: y 16 lies under the task bar.
  const RECT placement{0, 16, 240, 60};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hooks.user = c.user;
    EXPECT_EQ(controls::InputDialog(main, u"Your name?", placement), c.expected);
    EXPECT_EQ(hooks.kind, ui::ModalKind::inputDialog);
    EXPECT_EQ(hooks.caption, u"Your name?");
    EXPECT_EQ(hooks.shownTitle, u"Your name?");
    EXPECT_EQ(hooks.closedText, c.expected);
    EXPECT_EQ(hooks.rect.top, workArea().top);
    EXPECT_EQ(hooks.rect.bottom - hooks.rect.top, 60);
    EXPECT_TRUE(IsWindowEnabled(main));
  }
}

// The older runtime's dialog gives its edit box the id of OK: the box's own
// notifications do not end it, OK does.
TEST_F(InputDialogTest, AnEditBoxWithTheIdOfOk) {
  hooks.user = [](HWND d) {
    HWND edit = GetDlgItem(d, 1);
    ASSERT_TRUE(edit);
    SendMessageW(d, WM_COMMAND, MAKELONG(1, EN_SETFOCUS), LPARAM(edit));  // would end it with nothing typed
    controls::SetDlgItemTextW(d, 1, u"one");
    PostMessageW(d, WM_COMMAND, IDOK, 0);
  };
  EXPECT_EQ(controls::InputDialog(main, u"Id?", RECT{0, 40, 240, 60}, 1), u"one");
}

TEST_F(InputDialogTest, TheHooksMayAnswerAtOnce) {
  hooks.answer.text = std::u16string(1200, u'a');
  EXPECT_EQ(controls::InputDialog(main, u"Prompt", RECT{0, 40, 240, 60}), std::u16string(1023, u'a'));
  EXPECT_EQ(hooks.rect.top, 40);  // inside the work area already: where it was asked
  EXPECT_EQ(hooks.closedTicket, 3);
}

}  // namespace
}  // namespace uitest
