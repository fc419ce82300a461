// The EDIT control: its editing rules, and the message protocol that the console and
// applets use.
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/display/WindowSystemBridge.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/EditModel.h"
#include "platform/threads/Thread.h"

#include <atomic>
#include <thread>

namespace uitest {
namespace {

using controls::EditModel;
using Typed = EditModel::Typed;

TEST(EditModel, SetSelCutsToTheTextAndMinusOneKeepsTheCaret) {
  struct Case {
    int32_t start, end;
    size_t anchor, caret;
  } cases[] = {{0, -1, 0, 5}, {2, 4, 2, 4}, {4, 2, 4, 2}, {10, 20, 5, 5}, {-1, 3, 2, 2}};
  for (const Case& c : cases) {
    EditModel m(ES_MULTILINE);
    m.setText(u"hello");
    m.setSel(4, 2);  // caret at 2, for the -1 case
    m.setSel(c.start, c.end);
    EXPECT_EQ(m.anchor(), c.anchor) << c.start << "," << c.end;
    EXPECT_EQ(m.caret(), c.caret) << c.start << "," << c.end;
  }
}

TEST(EditModel, ReplaceSelHonoursTheLimitAndSingleLineCutsAtTheBreak) {
  EditModel m(ES_MULTILINE);
  EXPECT_EQ(m.limit(), EditModel::kDefaultLimit);
  m.setLimit(5);
  m.setText(u"abc");
  m.setSel(-1, -1);
  m.setSel(3, 3);
  EXPECT_FALSE(m.replaceSel(u"defg"));
  EXPECT_EQ(m.text(), u"abcde");
  EXPECT_EQ(m.caret(), 5u);
  m.setSel(0, 1);
  EXPECT_TRUE(m.replaceSel(u"X"));  // replacing keeps the length within the limit
  EXPECT_EQ(m.text(), u"Xbcde");
  m.setLimit(0);
  EXPECT_EQ(m.limit(), EditModel::kMaxLimit);

  EditModel single(0);
  single.replaceSel(u"one\r\ntwo");
  EXPECT_EQ(single.text(), u"one");
}

TEST(EditModel, TypingFollowsTheStyles) {
  struct Case {
    DWORD style;
    const char16_t* before;
    char16_t ch;
    Typed result;
    const char16_t* after;
  } cases[] = {
      {0, u"ab", u'c', Typed::changed, u"abc"},
      {0, u"ab", u'\r', Typed::ignored, u"ab"},
      {ES_MULTILINE, u"ab", u'\r', Typed::changed, u"ab\r\n"},
      {ES_MULTILINE, u"ab\r\n", 8, Typed::changed, u"ab"},  // backspace takes the whole break
      {0, u"", 8, Typed::ignored, u""},
      {0, u"ab", u'\t', Typed::ignored, u"ab"},
      {ES_NUMBER, u"1", u'a', Typed::ignored, u"1"},
      {ES_NUMBER, u"1", u'2', Typed::changed, u"12"},
      {ES_UPPERCASE, u"", u'q', Typed::changed, u"Q"},
      {ES_LOWERCASE, u"", u'Q', Typed::changed, u"q"},
      {ES_READONLY, u"ab", u'c', Typed::ignored, u"ab"},
      {0, u"ab", 3, Typed::ignored, u"ab"},  // control characters
  };
  for (const Case& c : cases) {
    EditModel m(c.style);
    m.setText(c.before);
    m.setSel(0, -1);
    m.setSel(-1, -1);
    m.move(EditModel::Move::textEnd, false);
    EXPECT_EQ(m.type(c.ch), c.result) << int(c.ch);
    EXPECT_EQ(m.text(), c.after) << int(c.ch);
  }
  EditModel full(0);
  full.setLimit(2);
  full.setText(u"ab");
  full.move(EditModel::Move::textEnd, false);
  EXPECT_EQ(full.type(u'c'), Typed::full);
  EXPECT_EQ(full.text(), u"ab");
}

TEST(EditModel, LinesAndCaretMoves) {
  EditModel m(ES_MULTILINE);
  m.setText(u"ab\r\ncde\r\nf");
  EXPECT_EQ(m.lineCount(), 3u);
  EXPECT_EQ(m.lineIndex(1), 4);
  EXPECT_EQ(m.lineIndex(2), 9);
  EXPECT_EQ(m.lineIndex(3), -1);
  EXPECT_EQ(m.lineFromChar(5), 1u);
  EXPECT_EQ(m.lineLength(5), 3u);
  EXPECT_EQ(m.line(2), u"f");
  using Move = EditModel::Move;
  m.setSel(6, 6);  // "cd|e"
  m.move(Move::up, false);
  EXPECT_EQ(m.caret(), 2u);  // the first line is shorter: its end
  m.move(Move::right, false);
  EXPECT_EQ(m.caret(), 4u);  // over the whole break
  m.move(Move::left, true);
  EXPECT_EQ(m.selStart(), 2u);
  EXPECT_EQ(m.selEnd(), 4u);
  m.move(Move::down, false);
  m.move(Move::end, false);
  EXPECT_EQ(m.caret(), 7u);
  m.scrollLines(10);
  EXPECT_EQ(m.firstVisibleLine(), 2u);
  m.scrollToCaret(1);
  EXPECT_EQ(m.firstVisibleLine(), 1u);
}

TEST(EditModel, MultiLineWithoutAutoScrollWrapsAtWords) {
  EditModel m(ES_MULTILINE);
  m.setText(u"hello world again\r\nabcdefghijklmnop");
  m.setWrap(60, [](std::u16string_view t) { return int(t.size()) * 6; });  // ten characters a line
  EXPECT_EQ(m.lineCount(), 5u);
  EXPECT_EQ(m.line(0), u"hello ");
  EXPECT_EQ(m.line(1), u"world ");
  EXPECT_EQ(m.line(2), u"again");
  EXPECT_EQ(m.line(3), u"abcdefghij");  // a word too long for a line is cut
  EXPECT_EQ(m.line(4), u"klmnop");
  EXPECT_EQ(m.lineIndex(1), 6);
  EXPECT_EQ(m.lineFromChar(6), 1u);
  m.setStyle(ES_MULTILINE | ES_AUTOHSCROLL);
  EXPECT_EQ(m.lineCount(), 2u);
}

// Edits after the lines were counted break only what follows the change into lines
// again; the lines must be those of the whole text broken afresh.
TEST(EditModel, LinesAfterAnEditAreThoseOfTheWholeText) {
  struct Edit {
    int32_t from, to;
    std::u16string_view text;
  };
  const Edit edits[] = {
      {-1, -1, u"one\r\ntwo"},     // append after the end
      {-1, -1, u" more words\r\n"},  // append that ends in a break
      {-1, -1, u"\r"},              // a lone CR, then the LF that makes it a break
      {-1, -1, u"\nx"},
      {2, 7, u""},                   // delete across a break
      {0, 0, u"head\r\n"},           // insert at the start
      {4, 4, u"\n"},                // a lone LF in the middle of a line
  };
  for (DWORD style : {DWORD(ES_MULTILINE | ES_AUTOHSCROLL), DWORD(ES_MULTILINE)}) {
    EditModel m(style);
    auto measure = [](std::u16string_view t) { return int(t.size()) * 6; };
    m.setWrap(60, measure);
    m.setText(u"start line\r\n");
    for (const Edit& e : edits) {
      m.lineCount();  // the lines are known before the edit
      m.setSel(e.from, e.to);
      m.replaceSel(e.text);
      EditModel fresh(style);
      fresh.setWrap(60, measure);
      fresh.setText(m.text());
      ASSERT_EQ(m.lineCount(), fresh.lineCount()) << "after inserting " << e.text.size() << " characters";
      for (size_t i = 0; i < fresh.lineCount(); ++i) EXPECT_EQ(m.line(i), fresh.line(i)) << "line " << i;
    }
  }
}

class EditTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    controls::registerControlClasses();
    main = top();
    pump();
    rec.take();
  }
  HWND edit(DWORD style, const char16_t* text = u"", int id = 2) {
    HWND e = CreateWindowExW(0, u"edit", text, WS_CHILD | WS_VISIBLE | style, 0, 33, 240, 201, main, HMENU(id), 0, 0);
    pump();
    return e;
  }
  // The notification codes that the main window received from edits.
  std::vector<WORD> notifications() {
    std::vector<WORD> out;
    for (const Logged& l : rec.take())
      if (l.msg == WM_COMMAND && l.hwnd == main) out.push_back(HIWORD(l.wParam));
    return out;
  }
  LRESULT send(HWND e, UINT msg, WPARAM w, std::u16string_view text) {
    PointerParam p(text);
    return SendMessageW(e, msg, w, p.value());
  }
  HWND main = 0;
};

// The console: a read-only multi-line edit that text is appended to with EM_SETSEL
// (-1, -1) and EM_REPLACESEL, and emptied with WM_SETTEXT.
TEST_F(EditTest, ConsoleAppendingAndClearing) {
  HWND console = edit(kConsoleStyle);
  rec.take();
  auto append = [&](std::u16string_view t) {
    SendMessageW(console, EM_SETSEL, WPARAM(-1), -1);
    send(console, EM_REPLACESEL, 0, t);
  };
  append(u"Hello");
  append(u"\r\n");
  append(u"");
  append(u"World");
  EXPECT_EQ(windowText(console), u"Hello\r\nWorld");
  EXPECT_EQ(SendMessageW(console, EM_GETLINECOUNT, 0, 0), 2);
  SendMessageW(console, WM_CHAR, u'x', 0);  // the user cannot type into it
  EXPECT_EQ(windowText(console), u"Hello\r\nWorld");
  // Writing to the console must not feed events back to the applet.
  EXPECT_TRUE(notifications().empty());
  SendMessageW(console, WM_SETTEXT, 0, 0);
  EXPECT_EQ(windowText(console), u"");
  append(u"again");
  EXPECT_EQ(windowText(console), u"again");
  // Only "\r\n" breaks a line: a lone "\n" or "\r" stays in its line as written.
  append(u" a\nb\rc\r\nd");
  EXPECT_EQ(windowText(console), u"again a\nb\rc\r\nd");
  EXPECT_EQ(SendMessageW(console, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(console, EM_LINELENGTH, 0, 0), 11);
  append(u"\ne");  // appended after a lone "\n": still the same line
  append(u"f");
  EXPECT_EQ(SendMessageW(console, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(console, EM_LINELENGTH, 14, 0), 4);
}

// The font's line height decides how many lines show, and so where appending scrolls
// to: a font set later is measured afresh.
TEST_F(EditTest, AppendingScrollsByTheLinesOfTheFontSetLast) {
  gdi::configureScreen({240, 320, 16});
  display::connectWindowSystem();  // fonts are measured on the screen
  HWND console = edit(0x40B009C4 & ~WS_VISIBLE);
  auto append = [&](std::u16string_view t) {
    SendMessageW(console, EM_SETSEL, WPARAM(-1), -1);
    send(console, EM_REPLACESEL, 0, t);
  };
  for (int i = 0; i < 60; ++i) append(u"line\r\n");
  LRESULT withDefault = SendMessageW(console, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(withDefault, 30);
  gdi::LOGFONTW large;
  large.lfHeight = 50;
  HFONT font = gdi::CreateFontIndirectW(&large);
  ASSERT_NE(font, 0u);
  SendMessageW(console, WM_SETFONT, WPARAM(font), 0);
  append(u"last");
  // Inside its border the console holds three lines of 50: the last and two before it.
  EXPECT_EQ(SendMessageW(console, EM_GETFIRSTVISIBLELINE, 0, 0), 58);
  DestroyWindow(console);
  gdi::DeleteObject(font);
  display::disconnectWindowSystem();
}

TEST_F(EditTest, TextBeyondTheDefaultLimitIsNotAdded) {
  HWND console = edit(ES_MULTILINE | ES_READONLY);
  EXPECT_EQ(SendMessageW(console, EM_GETLIMITTEXT, 0, 0), 30000);
  std::u16string block(29990, u'a');
  send(console, EM_REPLACESEL, 0, block);
  rec.take();
  SendMessageW(console, EM_SETSEL, WPARAM(-1), -1);
  send(console, EM_REPLACESEL, 0, u"0123456789abc");
  EXPECT_EQ(GetWindowTextLengthW(console), 30000);
  EXPECT_EQ(windowText(console).substr(29990), u"0123456789");
  EXPECT_TRUE(notifications().empty());  // nothing is reported
  SendMessageW(console, EM_SETLIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessageW(console, EM_GETLIMITTEXT, 0, 0), 5);
}

TEST_F(EditTest, TypingThroughInputWithTheFocus) {
  HWND e = edit(0, u"", 7);
  input::penDown(10, 40);  // a tap gives it the focus
  input::penUp(10, 40);
  pump();
  EXPECT_EQ(GetFocus(), e);
  for (char16_t c : std::u16string(u"h\u00e9llo")) input::character(c);
  keybd_event(VK_BACK, 0, 0, 0);  // translated into a backspace character
  keybd_event(VK_BACK, 0, KEYEVENTF_KEYUP, 0);
  pump();
  EXPECT_EQ(windowText(e), u"h\u00e9ll");
  auto codes = notifications();  // the user's edits are announced
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 6);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_SETFOCUS), 1);
  SendMessageW(e, EM_SETLIMITTEXT, 4, 0);
  input::character(u'z');
  pump();
  EXPECT_EQ(notifications(), std::vector<WORD>{EN_MAXTEXT});
  keybd_event(VK_HOME, 0, 0, 0);
  keybd_event(VK_SHIFT, 0, 0, 0);
  keybd_event(VK_RIGHT, 0, 0, 0);
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  pump();
  DWORD start = 9, end = 9;
  PointerParam ps(&start), pe(&end);
  LRESULT r = SendMessageW(e, EM_GETSEL, ps.wparam(), pe.value());
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 1u);
  EXPECT_EQ(r, LRESULT(MAKELONG(0, 1)));
  input::character(u'H');
  pump();
  EXPECT_EQ(windowText(e), u"H\u00e9ll");
  EXPECT_TRUE(SendMessageW(e, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, TapPlacesTheCaretAndSetTextPutsItAtTheStart) {
  HWND e = edit(0, u"hello");
  // Without a drawing context characters are 6 pixels wide, after a 1-pixel margin.
  input::penDown(13, 40);
  input::penUp(13, 40);
  pump();
  EXPECT_EQ(LOWORD(uint32_t(SendMessageW(e, EM_GETSEL, 0, 0))), 2);
  SetWindowTextW(e, u"other");
  EXPECT_EQ(SendMessageW(e, EM_GETSEL, 0, 0), 0);
}

TEST_F(EditTest, LineQueriesAndGetLine) {
  HWND e = edit(ES_MULTILINE, u"first\r\nsecond");
  EXPECT_EQ(SendMessageW(e, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessageW(e, EM_LINELENGTH, 8, 0), 6);
  EXPECT_EQ(SendMessageW(e, EM_LINEFROMCHAR, 8, 0), 1);
  char16_t buffer[4] = {3, 0, 0, 0};  // room for three characters
  PointerParam p(buffer, 4);
  EXPECT_EQ(SendMessageW(e, EM_GETLINE, 1, p.value()), 3);
  EXPECT_EQ(std::u16string(buffer, 3), u"sec");
  EXPECT_EQ(SendMessageW(e, EM_GETLINE, 5, p.value()), 0);
  EXPECT_EQ(SendMessageW(e, EM_GETLINE, 1, 0x1234), 0);  // no buffer
  EXPECT_EQ(SendMessageW(e, EM_LINESCROLL, 0, 1), 1);
  EXPECT_EQ(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  // Narrowed to ten 6-pixel characters (and a margin), the text wraps and the line
  // messages count the wrapped lines.
  SetWindowTextW(e, u"hello world again");
  MoveWindow(e, 0, 33, 62, 100, 0);
  EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(e, EM_LINEINDEX, 2, 0), 12);
}

TEST_F(EditTest, AppendingFromAnotherThreadAsTheAppletDoes) {
  HWND console = edit(ES_MULTILINE | ES_READONLY);
  std::atomic<bool> done{false};
  std::thread applet([&] {
    for (int i = 0; i < 50; ++i) {
      SendMessageW(console, EM_SETSEL, WPARAM(-1), -1);
      PointerParam p(u"x");
      SendMessageW(console, EM_REPLACESEL, 0, p.value());
    }
    done = true;
  });
  MSG m;
  while (!done) {
    while (PeekMessageW(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    threads::Sleep(0);
  }
  applet.join();
  EXPECT_EQ(windowText(console), std::u16string(50, u'x'));
}

// Applets can send any message with any parameters to a control (ctlsend): nothing
// they send may crash it or touch memory through a made-up pointer.
TEST_F(EditTest, AnyMessageWithAnyParametersIsSafe) {
  const uint32_t params[] = {0, 1, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x7E000000, 0x7E000001, 12345};
  for (DWORD style : {DWORD(0), DWORD(ES_MULTILINE | ES_READONLY)}) {
    HWND e = edit(style, u"some\r\ntext");
    for (UINT msg = 0; msg < 0x220; ++msg) {
      if (msg == WM_NCDESTROY || msg == WM_DESTROY || msg == WM_CREATE) continue;
      for (uint32_t w : params)
        for (uint32_t l : {params[0], params[2], params[5], params[7]}) {
          if (!IsWindow(e)) e = edit(style, u"again");
          SendMessageW(e, msg, w, LPARAM(l));
        }
    }
    pump();
    if (IsWindow(e)) DestroyWindow(e);
  }
}

}  // namespace
}  // namespace uitest
