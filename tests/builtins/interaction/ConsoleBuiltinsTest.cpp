/*
 * Calls the console, dialog and program-ending builtins by name on a fake host, which records the
 * text, commands and boxes that reach it and answers dialogs with prepared values. Each test
 * checks a builtin's result, the host's record or the machine's stop flag. Every Harness starts
 * afresh, but within a test its state adds up, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include "FakeHost.h"
#include "builtins/interaction/ConsoleBuiltins.h"

using namespace testing_host;

TEST(ConsoleBuiltins, WriteAppendsAndWritelnAddsLineBreak) {
  Harness h;
  h.call("conwrite", {S(u"")});
  EXPECT_EQ(h.host.console, u"");
  h.call("conwriteln", {S(u"")});
  h.call("conwrite", {S(u"a")});
  h.call("conwriteln", {S(u"b")});
  EXPECT_EQ(h.host.console, u"\r\nab\r\n");
  h.call("conclear");
  EXPECT_EQ(h.host.console, u"");
}

TEST(ConsoleBuiltins, ConsoleCommandSentOnlyWhenStateChanges) {
  Harness h;
  h.call("conhide");
  h.call("conshow");
  h.call("conshowalt");
  h.call("conhidealt");
  h.call("conhide");
  // The console starts hidden, so only conshow and conhidealt change anything. Both send the same
  // command, which works as a toggle; sending it without a change would flip the console the wrong
  // way.
  EXPECT_EQ(h.host.commands, (std::vector<uint16_t>{40003, 40003}));
  h.call("showabout");
  EXPECT_EQ(h.host.commands.back(), 40002);
}

TEST(ConsoleBuiltins, MessageBoxStylesAndAnswers) {
  struct Case {
    int icon, buttons, answer;
    uint32_t style;
    int32_t result;
  } cases[] = {
      {0, 0, 1, 0x00, 1},  {1, 1, 2, 0x41, -1}, {2, 2, 7, 0x44, 0}, {3, 3, 6, 0x13, 1},
      {4, 4, 1, 0x00, 1},  {3, 2, 99, 0x14, 0}, {-1, 9, 2, 0x00, -1},
  };
  // The style is the sum of icon and button bits: icon 3 and buttons 3 give 0x10 + 0x03 = 0x13,
  // and numbers out of range add nothing. Answers 1 and 6 become 1, answer 2 becomes -1, and
  // others such as 7 and 99 become 0.
  for (const Case& c : cases) {
    Harness h;
    h.host.answers = {c.answer};
    vm::Value r = h.call("messagebox", {S(u"text"), S(u"cap"), I(c.icon), I(c.buttons)});
    ASSERT_EQ(h.host.boxes.size(), 1u);
    EXPECT_EQ(h.host.boxes[0].style, c.style) << c.icon << "," << c.buttons;
    EXPECT_EQ(h.host.boxes[0].caption, u"cap");
    EXPECT_EQ(r.type(), vm::vtInt);
    EXPECT_EQ(r.asInt(), c.result) << c.icon << "," << c.buttons << " answer " << c.answer;
  }
}

TEST(ConsoleBuiltins, AlertAndConfirmBoxes) {
  Harness h;
  h.call("alertbox", {S(u"careful")});
  h.host.answers = {1, 2};
  EXPECT_EQ(h.callInt("confirmbox", {S(u"sure?")}), 1);
  // Cancel gives 0 here, not the -1 of messagebox.
  EXPECT_EQ(h.callInt("confirmbox", {S(u"sure?")}), 0);
  ASSERT_EQ(h.host.boxes.size(), 3u);
  EXPECT_EQ(h.host.boxes[0].caption, u"ALERT");
  EXPECT_EQ(h.host.boxes[0].style, 0x30u);
  EXPECT_EQ(h.host.boxes[1].caption, u"CONFIRM");
  EXPECT_EQ(h.host.boxes[1].style, 0x1u);
}

TEST(ConsoleBuiltins, InputLineReturnsTypedText) {
  Harness h;
  h.host.input = u"typed";
  vm::Value r = h.call("inputline", {S(u"Name?")});
  EXPECT_EQ(r.type(), vm::vtString);
  EXPECT_EQ(r.text(), u"typed");
  EXPECT_EQ(h.host.lastPrompt, u"Name?");
}

TEST(ConsoleBuiltins, TheInputDialogSitsWhereTheScreenSizeSays) {
  platform::ui::resetForTests();  // a 240 by 320 screen
  platform::RECT in = interaction::inputDialogPlacement();
  EXPECT_EQ(in.left, 0);
  EXPECT_EQ(in.top, 16);  // trunc((268 - 201) / 2) / 2
  EXPECT_EQ(in.right, 240);
  EXPECT_EQ(in.bottom, 60);  // trunc(0.3 * 201)
}

TEST(ConsoleBuiltins, ClaimTitleSetsOwnTitleOrEndsWhenAnotherHasIt) {
  Harness h;
  h.host.otherTitle = u"Taken";
  h.call("claimtitle", {S(u"Mine")});
  EXPECT_EQ(h.host.title, u"Mine");
  EXPECT_FALSE(h.machine.stopped);
  h.call("claimtitle", {S(u"Taken")});
  // The refused claim leaves the title as it was and ends the program instead.
  EXPECT_EQ(h.host.title, u"Mine");
  EXPECT_TRUE(h.machine.stopped);
  EXPECT_TRUE(h.host.closeAfter);
}

TEST(ConsoleBuiltins, AppExitStopsAndClosesAfterRunWithoutResult) {
  Harness h;
  h.result.setInt(5);
  h.call("appexit");
  EXPECT_TRUE(h.machine.stopped);
  EXPECT_TRUE(h.host.closeAfter);
  EXPECT_EQ(h.result.asInt(), 5);  // no result of its own
}

TEST(ConsoleBuiltins, WithoutHostNothingHappens) {
  Harness h;
  h.runtime.host = nullptr;
  h.call("conwrite", {S(u"x")});
  EXPECT_EQ(h.callInt("messagebox", {S(u"t"), S(u"c"), I(0), I(0)}), 0);
  EXPECT_EQ(h.call("inputline", {S(u"p")}).text(), u"");
  EXPECT_EQ(h.callInt("nextevent", {I(1)}), 0);  // must not block
}
