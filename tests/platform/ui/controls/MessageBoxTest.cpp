// Message boxes: button sets, keyboard and pen answers, the disabled owner, and the
// automation's hooks.
#include "tests/platform/ui/UiTestSupport.h"

#include <atomic>
#include <thread>

#include "platform/ui/Modal.h"
#include "platform/threads/Thread.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/MessageBox.h"

namespace uitest {
namespace {

class MessageBoxTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    controls::registerControlClasses();
    main = top(WS_VISIBLE, u"VelmarCrt");
    pump();
  }

  // Shows a box from another thread, as the applet thread does, lets `act` answer it
  // while this thread keeps the main window's messages flowing, and gives the answer.
  int showAndAnswer(UINT type, const std::function<void(HWND box)>& act) {
    std::atomic<int> answer{-1};
    std::thread applet([&] { answer = controls::MessageBoxW(main, u"Text", u"Caption", type); });
    HWND box = 0;
    while (!(box = FindWindowW(u"MessageBox", u"Caption"))) pump(), threads::Sleep(1);
    while (GetForegroundWindow() != box) pump(), threads::Sleep(1);
    EXPECT_FALSE(IsWindowEnabled(main));
    act(box);
    while (answer == -1) pump(), threads::Sleep(1);
    applet.join();
    pump();
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_FALSE(IsWindow(box));
    return answer;
  }
  static void key(BYTE vk) {
    input::keyDown(vk);
    input::keyUp(vk);
  }
  HWND main = 0;
};

TEST_F(MessageBoxTest, KeysAnswerWithTheDefaultOrTheCancelButton) {
  struct Case {
    UINT type;
    std::vector<BYTE> keys;
    int answer;
  } cases[] = {
      {MB_OK, {VK_RETURN}, IDOK},
      {MB_OK, {VK_ESCAPE}, IDOK},
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_YESNO, {VK_ESCAPE, VK_RETURN}, IDYES},  // Yes/No has no cancel: Escape does nothing
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_OKCANCEL | MB_ICONEXCLAMATION, {VK_RETURN}, IDOK},
  };
  for (const Case& c : cases) {
    int got = showAndAnswer(c.type, [&](HWND) {
      for (BYTE k : c.keys) key(k);
    });
    EXPECT_EQ(got, c.answer) << c.type;
  }
}

TEST_F(MessageBoxTest, TappingAButtonAnswersWithIt) {
  int got = showAndAnswer(MB_YESNO | MB_ICONQUESTION, [&](HWND box) {
    // The box is shown before its buttons are made in it: a tap before then would
    // land on the box itself.
    while (!GetDlgItem(box, IDNO)) pump(), threads::Sleep(1);
    RECT client;
    GetClientRect(box, &client);
    POINT second{(client.right - (2 * 56 + 6)) / 2 + 56 + 6 + 10, client.bottom - 8 - 11};
    ClientToScreen(box, &second);
    input::penDown(second.x, second.y);
    input::penUp(second.x, second.y);
  });
  EXPECT_EQ(got, IDNO);
}

TEST_F(MessageBoxTest, ClosingTheBoxCancelsIt) {
  EXPECT_EQ(showAndAnswer(MB_OKCANCEL, [](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); }), IDCANCEL);
}

class AnsweringHooks : public ui::ModalHooks {
 public:
  ui::ModalTicket opened(ui::ModalRequest request) override {
    seen = request;
    ui::ModalTicket t;
    t.id = 5;
    if (answerAtOnce) {
      t.answer = ui::ModalAnswer{};
      t.answer->button = IDNO;
    } else {
      request.finish(ui::ModalAnswer{IDCANCEL, {}, false});  // as if from the script thread
    }
    return t;
  }
  void closed(int ticket, const ui::ModalAnswer& answer) override {
    closedTicket = ticket;
    closedAnswer = answer.button;
  }
  bool answerAtOnce = true;
  ui::ModalRequest seen;
  int closedTicket = 0, closedAnswer = 0;
};

TEST_F(MessageBoxTest, TheHooksSeeEveryBoxAndMayAnswerIt) {
  AnsweringHooks hooks;
  ui::setModalHooks(&hooks);
  EXPECT_EQ(controls::MessageBoxW(main, u"Sure?", u"CONFIRM", MB_YESNO), IDNO);
  EXPECT_EQ(hooks.seen.kind, ui::ModalKind::messageBox);
  EXPECT_EQ(hooks.seen.caption, u"CONFIRM");
  EXPECT_EQ(hooks.seen.text, u"Sure?");
  EXPECT_EQ(hooks.seen.style, UINT(MB_YESNO));
  EXPECT_EQ(hooks.closedTicket, 5);
  EXPECT_EQ(hooks.closedAnswer, IDNO);
  hooks.answerAtOnce = false;
  EXPECT_EQ(controls::MessageBoxW(0, u"x", nullptr, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(hooks.seen.caption, u"Error");  // no caption
  ui::setModalHooks(nullptr);
  EXPECT_TRUE(IsWindowEnabled(main));
}

}  // namespace
}  // namespace uitest
