// Dialogs from templates in memory: creation, WM_INITDIALOG, the dialog keys, the
// caption's OK button, EndDialog, and malformed templates.
#include "tests/platform/ui/UiTestSupport.h"

#include <atomic>
#include <thread>

#include "platform/threads/Thread.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Dialog.h"

namespace uitest {
namespace {

using namespace controls;

// The runtime's input dialog: a caption with an OK button and one edit box.
DialogTemplate inputTemplate() {
  // Position and size are in dialog units, not pixels; the dialog procedure in runInput() later
  // sets pixel sizes itself.
  DialogTemplate t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, WS_EX_CAPTIONOKBTN, 0, 0, 186, 58, u"", 8, u"System");
  t.addItem(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | WS_VISIBLE, 0, 7, 7, 172, 44, 200, kEditAtom, u"");
  return t;
}

class DialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    controls::registerControlClasses();
    main = top(WS_VISIBLE, u"", 0, 26, 240, 268);
    pump();
  }

  // Runs the input dialog on this thread while another thread acts once it shows.
  int runInput(const std::function<void(HWND dialog)>& act, std::u16string* typed) {
    // DialogBoxIndirectParamW keeps this thread in its own message loop until the dialog ends, so
    // the input has to come from a second thread.
    std::thread user([&] {
      HWND d = 0;
      while (!(d = FindWindowW(u"Dialog", u"Your name?"))) threads::Sleep(1);
      // Taps before the dialog shows would reach the window beneath it.
      while (GetForegroundWindow() != d || !IsWindowVisible(d)) threads::Sleep(1);
      act(d);
    });
    // The procedure runs on the thread that called the dialog and writes `*typed` there, so the
    // caller can read it once runInput() returns.
    auto proc = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) -> BOOL {
      switch (msg) {
        case WM_INITDIALOG: {
          MoveWindow(hwnd, 0, 33, 240, 80, 0);
          RECT client;
          GetClientRect(hwnd, &client);
          HWND edit = GetDlgItem(hwnd, 200);
          MoveWindow(edit, 0, 0, client.right, client.bottom, 0);
          // The focus set here stays because the handler returns 0; returning 1 would let the
          // dialog choose the first tab stop instead.
          SetFocus(edit);
          // Comes last because the other thread searches for this title: once it is found, the
          // layout and the focus are already in place.
          SetWindowTextW(hwnd, u"Your name?");
          return 0;
        }
        case WM_COMMAND:
          // The whole wParam is compared, so the high word must be 0. The edit box's own
          // notifications carry a code there and are ignored.
          if (wParam != IDOK) return 0;
          [[fallthrough]];
        case WM_CLOSE:
          *typed = windowText(GetDlgItem(hwnd, 200));
          // The text is read before this call, while the edit box surely exists. The 1 becomes the
          // result of DialogBoxIndirectParamW.
          EndDialog(hwnd, 1);
          return 1;
      }
      return 0;
    };
    DialogTemplate t = inputTemplate();
    int result = DialogBoxIndirectParamW(0, t.bytes(), main, proc, 0);
    // Joined before returning, because the thread uses `act` and other locals by reference.
    user.join();
    // The owner, disabled while the dialog ran, must accept input again.
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_FALSE(IsWindow(FindWindowW(u"Dialog", nullptr)));
    return result;
  }
  HWND main = 0;
};

TEST_F(DialogTest, TypingThenEnterEndsTheInputDialog) {
  std::u16string typed;
  EXPECT_EQ(runInput(
                [](HWND) {
                  for (char16_t c : std::u16string(u"Ann")) input::character(c);
                  // The template has no button at all, so Enter has no default to click and
                  // arrives as WM_COMMAND with IDOK.
                  input::keyDown(VK_RETURN);
                },
                &typed),
            1);
  EXPECT_EQ(typed, u"Ann");
}

TEST_F(DialogTest, TheCaptionOkButtonAndClosingEndItToo) {
  std::u16string typed;
  EXPECT_EQ(runInput(
                [](HWND d) {
                  input::character(u'x');
                  // The rectangle is in the dialog's client coordinates, so its centre is
                  // converted to screen coordinates for the pen.
                  RECT b = captionButtonRect(d);
                  POINT p{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
                  ClientToScreen(d, &p);
                  input::penDown(p.x, p.y);
                  input::penUp(p.x, p.y);
                },
                &typed),
            1);
  EXPECT_EQ(typed, u"x");
  // The same string is passed again: nothing is typed this time, so the "x" from the first run
  // must be overwritten with an empty text.
  EXPECT_EQ(runInput([](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); }, &typed), 1);
  EXPECT_EQ(typed, u"");
}

TEST_F(DialogTest, InitDialogSeesTheParameterAndTabMovesBetweenControls) {
  DialogTemplate t(WS_POPUP | WS_CAPTION, 0, 10, 10, 100, 60, u"Two", 0);
  // One item names its class by atom and the next by string; both must give an edit box.
  t.addItem(WS_TABSTOP | WS_VISIBLE, 0, 5, 5, 80, 12, 10, kEditAtom, u"first");
  t.addItem(WS_TABSTOP | WS_VISIBLE, 0, 5, 25, 80, 12, 11, u"edit", u"second");
  LPARAM seenParam = 0;
  WPARAM seenFocus = 0;
  std::vector<int> focusOrder;
  std::thread user([] {
    HWND d = 0;
    while (!(d = FindWindowW(u"Dialog", u"Two"))) threads::Sleep(1);
    while (GetForegroundWindow() != d || !IsWindowVisible(d)) threads::Sleep(1);
    input::keyDown(VK_TAB);
    input::keyDown(VK_TAB);
    input::keyDown(VK_ESCAPE);
  });
  auto proc = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> BOOL {
    if (msg == WM_INITDIALOG) {
      seenParam = lParam;
      seenFocus = wParam;
      return 1;  // focus to the first tab stop
    }
    // Escape arrives as IDCANCEL although no control has that id. The 42 shows that EndDialog's
    // value is passed through unchanged.
    if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
      EndDialog(hwnd, 42);
      return 1;
    }
    // Each edit box reports gaining the focus with its id in the low word, which records the path
    // of the Tab key.
    if (msg == WM_COMMAND && HIWORD(wParam) == EN_SETFOCUS) focusOrder.push_back(LOWORD(wParam));
    return 0;
  };
  EXPECT_EQ(DialogBoxIndirectParamW(0, t.bytes(), main, proc, 777), 42);
  user.join();
  EXPECT_EQ(seenParam, 777);
  // WM_INITDIALOG's wParam is the control due to receive the focus.
  EXPECT_NE(seenFocus, 0u);
  // Returning 1 puts the focus on 10, the first Tab moves to 11, and the second wraps round to 10.
  EXPECT_EQ(focusOrder, (std::vector<int>{10, 11, 10}));
}

TEST_F(DialogTest, EnterClicksThePushButtonWithTheFocusElseTheDefault) {
  DialogTemplate t(WS_POPUP | WS_CAPTION, 0, 10, 10, 100, 60, u"Buttons", 0);
  t.addItem(WS_TABSTOP | WS_VISIBLE, 0, 5, 5, 80, 12, 10, kEditAtom, u"");
  t.addItem(WS_TABSTOP | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 5, 25, 40, 12, IDOK, kButtonAtom, u"OK");
  t.addItem(WS_TABSTOP | WS_VISIBLE, 0, 50, 25, 40, 12, IDCANCEL, kButtonAtom, u"Cancel");
  std::vector<int> commands;
  // A modeless dialog runs no loop of its own, so the test can hand each key message to
  // IsDialogMessageW directly.
  HWND d = CreateDialogIndirectParamW(
      0, t.bytes(), main,
      [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> BOOL {
        if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) commands.push_back(LOWORD(wParam));
        return msg == WM_COMMAND;
      },
      0);
  ASSERT_TRUE(d);
  MSG enter{};
  enter.message = WM_KEYDOWN;
  enter.wParam = VK_RETURN;
  // The edit box (10) is no button, so Enter clicks the default OK. Cancel clicks itself although
  // OK is the default, and OK clicks itself: hence IDOK, IDCANCEL, IDOK.
  for (int focus : {10, IDCANCEL, IDOK}) {
    SetFocus(GetDlgItem(d, focus));
    enter.hwnd = GetFocus();
    EXPECT_TRUE(IsDialogMessageW(d, &enter));
  }
  EXPECT_EQ(commands, (std::vector<int>{IDOK, IDCANCEL, IDOK}));
  DestroyWindow(d);
}

TEST_F(DialogTest, MalformedTemplatesAndUnknownClassesFail) {
  DialogTemplate good = inputTemplate();
  std::vector<BYTE> bytes(good.bytes().begin(), good.bytes().end());
  // The cuts run from an empty template, through ones that stop near the start, to one that lacks
  // just the last three bytes. Each must fail with -1 instead of reading past the span.
  for (size_t cut : {size_t(0), size_t(3), size_t(17), bytes.size() - 3}) {
    std::span<const BYTE> part(bytes.data(), cut);
    EXPECT_EQ(DialogBoxIndirectParamW(0, part, main, nullptr, 0), -1) << cut;
  }
  // This template is well formed; only the class of its item cannot be found, and that alone must
  // make the whole dialog fail.
  DialogTemplate unknown(WS_POPUP, 0, 0, 0, 50, 50, u"U");
  unknown.addItem(WS_VISIBLE, 0, 0, 0, 10, 10, 1, u"NoSuchControl", u"");
  EXPECT_EQ(DialogBoxIndirectParamW(0, unknown.bytes(), main, nullptr, 0), -1);
  // A failed dialog must not leave its owner disabled or, as checked next, a half-built window
  // behind.
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(FindWindowW(u"Dialog", nullptr), 0u);
}

TEST_F(DialogTest, DialogUnitsBecomePixelsFromTheBaseUnits) {
  DialogTemplate t(WS_POPUP, 0, 0, 0, 40, 16, u"Units");
  t.addItem(WS_VISIBLE, 0, 4, 8, 40, 16, 5, kEditAtom, u"");
  HWND d = CreateDialogIndirectParamW(0, t.bytes(), main, nullptr, 0);
  ASSERT_NE(d, 0u);
  LONG units = GetDialogBaseUnits();
  // The low word is the horizontal base unit and the high word the vertical one: 4 dialog units
  // make one `bx`, 8 make one `by`.
  int bx = LOWORD(uint32_t(units)), by = HIWORD(uint32_t(units));
  RECT r;
  GetWindowRect(GetDlgItem(d, 5), &r);
  // GetWindowRect answers in screen coordinates, so the dialog's client origin is subtracted to
  // get the item's place within it.
  POINT origin{0, 0};
  ClientToScreen(d, &origin);
  EXPECT_EQ(r.left - origin.x, 4 * bx / 4);
  EXPECT_EQ(r.top - origin.y, 8 * by / 8);
  // The width is the difference between the two converted edges: with `bx` 6 the edges are at 66
  // and 6, so the width is 60.
  EXPECT_EQ(r.right - r.left, (4 + 40) * bx / 4 - 4 * bx / 4);
  RECT dlu{0, 0, 8, 8};
  EXPECT_TRUE(MapDialogRect(d, &dlu));
  // 8 horizontal units are 8 * bx / 4 = 2 * bx, while 8 vertical units are exactly one `by`.
  EXPECT_EQ(dlu.right, 2 * bx);
  EXPECT_EQ(dlu.bottom, by);
  EXPECT_EQ(SendDlgItemMessageW(d, 5, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_TRUE(SetDlgItemTextW(d, 5, u"abc"));
  EXPECT_EQ(SendDlgItemMessageW(d, 5, WM_GETTEXTLENGTH, 0, 0), 3);
  DestroyWindow(d);
}

}  // namespace
}  // namespace uitest
